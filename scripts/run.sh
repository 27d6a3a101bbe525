#!/usr/bin/env bash
# Builds the program, installs it into a demo base folder and runs it with the
# given command line:  ./scripts/run.sh [COMMAND ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}"

build="$PROJECT_ROOT/build"
demo="$build/demo"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --install "$build" --prefix "$demo" >/dev/null

echo "Base de demonstração: $demo"
exec "$demo/bin/teftarvik" "$@"
