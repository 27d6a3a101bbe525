#!/bin/sh
# Runs a Windows program of the build under Wine: CMake's emulator for the
# cross build (cmake/toolchain-mingw64.cmake), so that ctest runs the tests as
# it does on Linux. The Wine prefix is the build folder's own, made on first
# use, so that a run touches nothing of the user's.
#
# The locale is the tests' (Brazilian): Wine takes the Windows locale from
# LANG, which gives code page 1252 for the PDV's files and the Brazilian date
# and time formats, as on a Brazilian till. No display is needed: the
# prefix's graphics driver is Wine's null one, with which the hidden windows
# a program makes (the one that hears of the session's end) work without X.
set -e

build_folder=${TEF_WINE_BUILD_FOLDER:-$(pwd)}
# ctest runs each test in its own folder of the build; the prefix belongs to
# the top of it, marked by its cache.
while [ ! -f "$build_folder/CMakeCache.txt" ] && [ "$build_folder" != / ]; do
    build_folder=$(dirname "$build_folder")
done
[ -f "$build_folder/CMakeCache.txt" ] || build_folder=$(pwd)

export WINEPREFIX="$build_folder/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no .NET nor Gecko installer dialogs
export LANG=pt_BR.UTF-8
export LC_ALL=pt_BR.UTF-8
export TZ=${TZ:-UTC}
unset DISPLAY WAYLAND_DISPLAY

# Debian's wine64 itself: the "wine" launcher also looks for the 32-bit Wine,
# which 64-bit programs do not need, and says so at each run.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo true)
ready="$WINEPREFIX/.teftarvik-pronto"
if [ ! -f "$ready" ]; then
    # Two tests starting at once would make it twice.
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1
            "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
            # Until the server has written the prefix's registry out.
            "$wineserver" -w 2>/dev/null || true
            touch "$ready"
        fi
    ) 9>"$build_folder/wineprefix.lock"
fi

exec "$wine" "$@"
