#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) and a private D-Bus session holding an
# unlocked keyring daemon; everything it starts is stopped again afterwards.
set -euo pipefail
tmp=$(mktemp -d)
cleanup() {
  [ -n "${keyring_pid:-}" ] && kill "$keyring_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
    break
  done
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ "${ZUNT_PRIVATE_DBUS:-1}" = 1 ]; then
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
fi

"$@"
