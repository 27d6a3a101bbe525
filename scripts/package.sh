#!/usr/bin/env bash
# Makes the Debian package for shops:  ./scripts/package.sh [BUILD_FOLDER]
# Installs what building needs when it is missing, then builds the program
# alone (Release, no tests, no benchmarks) on every core, in a build folder of
# its own (build-package by default), and has CPack make the package there.
# The package's path is the only line on the standard output (the build's
# progress goes to the standard error), so that a script can take it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build="${1:-$PROJECT_ROOT/build-package}"
{
    ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    configure "$build" -DCMAKE_BUILD_TYPE=Release -DTEF_BUILD_TESTS=OFF -DTEF_BUILD_BENCHMARKS=OFF
    # An earlier version's package would otherwise be taken for this one.
    rm -f "$build"/teftarvik_*.deb
    cmake --build "$build" --target package -j "$(nproc)"
} >&2
ls "$build"/teftarvik_*.deb
