#!/usr/bin/env bash
# Installs what is needed, builds the client and starts it. With no arguments and no game
# data files in data/, it first writes the bundled sample data there, in the data-file layout of
# the protocol stored in data/zunt.cfg; at every start the sample's data file follows that
# protocol again (a data file that is not the sample's is left alone).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNT_TESTS=OFF -DZUNT_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target zunt zunt_sample_data
data="${ZUNT_DATA_DIR:-$root/data}"
mkdir -p "$data"
if [ ! -f "$data/Lumeth.dat" ] || [ ! -f "$data/Lumeth.spr" ] || [ ! -f "$data/Lumeth.pic" ]; then
  echo "No game data files in $data: writing the sample data there."
  "$build/zunt_sample_data" "$data"
fi
"$build/zunt_sample_data" --follow "$data"
cp "$build/zunt" "$data/zunt"
cd "$data"
exec ./zunt "$@"
