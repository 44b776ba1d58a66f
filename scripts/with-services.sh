#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) and a private D-Bus session holding an
# unlocked keyring daemon; everything it starts is stopped again when it ends, also when it is
# interrupted or told to stop. The test binaries that use the display or the keyring start their
# own for each test process (tests/support/private_session.h), so that they run side by side; these
# serve the rest (the secret store tests of the modes, the OpenGL benchmark) and keep the user's own
# out of reach.
set -euo pipefail
tmp=$(mktemp -d)
command_pid="" keyring_pid="" bus_pid="" xvfb_pid=""
# Each started process is told to stop and waited for, the command first, the X server last.
cleanup() {
  local status=$?
  trap '' INT TERM HUP
  for pid in "$command_pid" "$keyring_pid" "$bus_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Always a private X server, so tests never touch the user's screen or clipboard. Xvfb picks a
# free display itself and writes its number once it accepts clients.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 60 display <"$tmp/display" || true
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$display"

# Always a private session bus and home, so the user's own keyring is never touched. The bus starts
# no service on demand: only the keyring below answers on it.
export HOME="$tmp/home"; mkdir -p "$HOME"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
cat >"$tmp/bus.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
mkfifo "$tmp/bus"
dbus-daemon --config-file="$tmp/bus.conf" --nofork --nopidfile --print-address=3 3>"$tmp/bus" \
  >"$tmp/bus.log" 2>&1 &
bus_pid=$!
address=""
read -r -t 60 address <"$tmp/bus" || true
if [ -z "$address" ]; then
  echo "dbus-daemon did not start:" >&2; cat "$tmp/bus.log" >&2; exit 1
fi
export DBUS_SESSION_BUS_ADDRESS="$address" DBUS_SESSION_BUS_PID="$bus_pid"

# The daemon creates the login keyring in the private home and unlocks it with this throw-away
# password; it takes its name on the bus once the keyring is open.
export GNOME_KEYRING_CONTROL="$XDG_RUNTIME_DIR/keyring"
printf 'zunt-test\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  --control-directory="$GNOME_KEYRING_CONTROL" >"$tmp/keyring.log" 2>&1 &
keyring_pid=$!
if ! gdbus wait --address "$address" --timeout 60 org.freedesktop.secrets >>"$tmp/keyring.log" 2>&1; then
  echo "gnome-keyring-daemon did not start:" >&2; cat "$tmp/keyring.log" >&2; exit 1
fi

# The command runs as a job of this shell, which waits for it, so a signal that ends the shell
# reaches the cleanup at once; its standard input stays the shell's.
"$@" <&0 &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
