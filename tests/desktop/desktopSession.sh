#!/usr/bin/env bash
# Runs a command on a real X desktop of its own, as a cashier's till has it:
# a virtual X server (Xvfb), a D-Bus session bus and a standard window
# manager.
#   desktopSession.sh WINDOW_MANAGER COMMAND [ARGUMENTS...]
# WINDOW_MANAGER is openbox, metacity, xfwm4, or none (a bare X server, as a
# kiosk till may have it). The command gets DISPLAY,
# DBUS_SESSION_BUS_ADDRESS and TEF_WINDOW_MANAGER; Qt programs it starts use
# the X11 platform. It starts once the window manager manages the screen.
# The server, the bus and the window manager end with the command, also when
# it fails or the session is interrupted; the command's status is returned.
# Without Xvfb, the bus or the window manager the session cannot be had:
# status 77 (a skip for CTest), saying what is missing.
set -euo pipefail

window_manager="$1"
shift

# The packages that give each window manager, and what it needs on top:
# xfwm4 reads its settings from xfconfd over the session bus and exits at
# once without them.
case "$window_manager" in
openbox | metacity | none) manager_needs=() ;;
xfwm4) manager_needs=(/usr/share/dbus-1/services/org.xfce.Xfconf.service:xfconf) ;;
*)
    echo "Gerenciador de janelas desconhecido: $window_manager" >&2
    exit 2
    ;;
esac

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xprop >/dev/null || missing+=(x11-utils)
command -v dbus-daemon >/dev/null || missing+=(dbus-daemon)
[ "$window_manager" = none ] || command -v "$window_manager" >/dev/null || missing+=("$window_manager")
for need in "${manager_needs[@]}"; do
    [ -e "${need%%:*}" ] || missing+=("${need##*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Sem área de trabalho X para o teste: falta instalar ${missing[*]}" >&2
    exit 77
fi

session="$(mktemp -d /tmp/tef-desktop-XXXXXX)"
# Every process of the session is a child of this script, in the order
# started; they end in the opposite order. None forks away, so that a runner
# that ends the script's process tree ends the session with it.
session_pids=()
finish() {
    local index
    for ((index = ${#session_pids[@]} - 1; index >= 0; index--)); do
        kill "${session_pids[index]}" 2>/dev/null || true
        wait "${session_pids[index]}" 2>/dev/null || true
    done
    rm -rf "$session"
}
trap finish EXIT
# Interrupted, the script still ends its session: the exit runs finish.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Fails the session with what its logs say.
fail() {
    local log
    for log in "$session"/*.log; do
        [ -s "$log" ] && { echo "== $(basename "$log"):"; cat "$log"; } >&2
    done
    echo "$1" >&2
    exit 1
}

# Waits up to 20 s for a condition, a command; fails the session with the
# reason otherwise.
await() {
    local reason="$1"
    shift
    local _
    for _ in $(seq 1 400); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$reason"
}

# Xvfb picks a free display itself and writes its number once it accepts
# connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$session/display" 2>"$session/xvfb.log" &
session_pids+=($!)
await "O Xvfb não iniciou" test -s "$session/display"
DISPLAY=":$(head -n 1 "$session/display")"
export DISPLAY

# The desktop's own programs (the bus, the services it starts, the window
# manager) keep their settings and caches in the session's folder, so that a
# session leaves the user's home as it was; GTK neither looks for an
# accessibility bus nor keeps settings in dconf.
mkdir -p "$session/config" "$session/cache" "$session/data"
desktop_environment=(env XDG_CONFIG_HOME="$session/config" XDG_CACHE_HOME="$session/cache"
    XDG_DATA_HOME="$session/data" XDG_RUNTIME_DIR="$session" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory)

# The session bus, listening in the session's folder; it writes its address
# once it accepts connections. Without one, libdbus would try to start a bus
# of its own for every program that asks.
"${desktop_environment[@]}" dbus-daemon --session --nofork --nosyslog --address="unix:path=$session/bus" \
    --print-address=3 3>"$session/bus-address" 2>"$session/bus.log" &
session_pids+=($!)
await "O barramento de sessão D-Bus não iniciou" test -s "$session/bus-address"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$session/bus-address")"
export DBUS_SESSION_BUS_ADDRESS

case "$window_manager" in
openbox) manager=(openbox --sm-disable) ;;
# Its settings live in memory: no desktop session, no dconf.
metacity) manager=(metacity --sm-disable --no-composite) ;;
# xfconfd is started by the bus when xfwm4 first asks it for its settings.
xfwm4) manager=(xfwm4 --sm-client-disable --compositor=off) ;;
none) manager=() ;;
esac
touch "$session/wm.log"
if [ ${#manager[@]} -gt 0 ]; then
    "${desktop_environment[@]}" "${manager[@]}" >"$session/wm.log" 2>&1 &
    manager_pid=$!
    session_pids+=("$manager_pid")
fi

# A window manager manages the screen once it has announced itself on the
# root window (EWMH): a window of its own that names it.
manager_announced() {
    kill -0 "$manager_pid" 2>/dev/null || fail "O gerenciador de janelas $window_manager terminou ao iniciar"
    local check
    check="$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null)" || return 1
    [[ "$check" =~ (0x[0-9a-f]+) ]] || return 1
    xprop -id "${BASH_REMATCH[1]}" -notype _NET_WM_NAME 2>/dev/null | grep -q '= "'
}
[ ${#manager[@]} -eq 0 ] || await "O gerenciador de janelas $window_manager não assumiu a tela" manager_announced

export TEF_WINDOW_MANAGER="$window_manager"
export XDG_RUNTIME_DIR="$session"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The command runs in the background so that an interruption reaches the
# traps at once instead of after the command ends.
"$@" &
command_pid=$!
session_pids+=("$command_pid")
status=0
wait "$command_pid" || status=$?
if [ "$status" -ne 0 ]; then
    echo "== $window_manager:" >&2
    cat "$session/wm.log" >&2
fi
exit "$status"
