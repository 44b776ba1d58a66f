#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) and a private D-Bus session holding an
# unlocked keyring daemon; everything it starts is stopped again afterwards. The test binaries
# that use the display or the keyring start their own for each test process
# (tests/support/private_session.h), so that they run side by side; these serve the rest (the
# secret store tests of the modes, the OpenGL benchmark) and keep the user's own out of reach.
set -euo pipefail
tmp=$(mktemp -d)
cleanup() {
  [ -n "${keyring_pid:-}" ] && kill "$keyring_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Always a private X server, so tests never touch the user's screen or clipboard.
# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n 1 "$tmp/display")"

# Always a private session bus and home, so the user's own keyring is never touched.
export HOME="$tmp/home"; mkdir -p "$HOME"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
# The daemon creates the login keyring in the private home and unlocks it with this
# throw-away password; it leaves the session when the private bus goes away.
keyring_out=$(printf 'zunt-test\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null || true)
eval "$(printf '%s\n' "$keyring_out" | grep -E '^[A-Z_]+=' | sed 's/^/export /')"
keyring_pid=${GNOME_KEYRING_PID:-}

"$@"
