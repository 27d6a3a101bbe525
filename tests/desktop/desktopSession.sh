#!/usr/bin/env bash
# Runs a command on a real X desktop of its own: a virtual X server (Xvfb)
# with a standard window manager, as a cashier's till has them.
#   desktopSession.sh WINDOW_MANAGER COMMAND [ARGUMENTS...]
# WINDOW_MANAGER is openbox or metacity. The command gets DISPLAY and
# TEF_WINDOW_MANAGER; Qt programs it starts use the X11 platform. The server
# and the window manager end with the command, whose status is returned.
# Without Xvfb or the window manager the session cannot be had: status 77
# (a skip for CTest), saying what is missing.
set -euo pipefail

window_manager="$1"
shift

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v "$window_manager" >/dev/null || missing+=("$window_manager")
if [ ${#missing[@]} -gt 0 ]; then
    echo "Sem área de trabalho X para o teste: falta instalar ${missing[*]}" >&2
    exit 77
fi

session="$(mktemp -d /tmp/tef-desktop-XXXXXX)"
server_pid=""
manager_pid=""
finish() {
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$session"
}
trap finish EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$session/display" 2>"$session/xvfb.log" &
server_pid=$!
for _ in $(seq 1 100); do
    [ -s "$session/display" ] && break
    sleep 0.05
done
if [ ! -s "$session/display" ]; then
    cat "$session/xvfb.log" >&2
    echo "O Xvfb não iniciou" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$session/display")"

case "$window_manager" in
openbox) openbox --sm-disable >"$session/wm.log" 2>&1 & ;;
# Its settings live in memory: no desktop session, no D-Bus, no dconf.
metacity) GSETTINGS_BACKEND=memory metacity --sm-disable --no-composite >"$session/wm.log" 2>&1 & ;;
*)
    echo "Gerenciador de janelas desconhecido: $window_manager" >&2
    exit 2
    ;;
esac
manager_pid=$!

export TEF_WINDOW_MANAGER="$window_manager"
export XDG_RUNTIME_DIR="$session"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "== $window_manager:" >&2
    cat "$session/wm.log" >&2
fi
exit "$status"
