#!/usr/bin/env bash
# Runs the whole test suite: the tests, the core's tests built for Windows and
# run under Wine, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of every fuzz target.
# Exits non-zero on any failure.  FUZZ_SECONDS sets each fuzz run's length.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/spooler.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_locale pt_BR.UTF-8

# Both test runs print on one private spooler; without it the printing tests
# skip, saying why.
trap spooler_stop EXIT
spooler_start || echo "AVISO: testes de impressão sem spooler: ${TEF_TEST_SPOOLER_UNAVAILABLE:-}" >&2

jobs=$(nproc)
fuzz_seconds="${FUZZ_SECONDS:-30}"

echo "== Testes"
configure_and_build "$PROJECT_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEF_WARNINGS_AS_ERRORS=ON
ctest --test-dir "$PROJECT_ROOT/build" --output-on-failure -j "$jobs"

echo "== Testes no Windows (MinGW-w64 e Wine)"
ensure_packages "${WINDOWS_PACKAGES[@]}"
windows_start=$SECONDS
windows_build="$PROJECT_ROOT/build-windows"
configure_and_build "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$PROJECT_ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEF_WARNINGS_AS_ERRORS=ON
ctest --test-dir "$windows_build" --output-on-failure -j "$jobs" | tee "$windows_build/ctest.log"
echo "-- No Windows: $(grep -E 'tests passed' "$windows_build/ctest.log"), em $((SECONDS - windows_start)) s"

echo "== Testes com AddressSanitizer e UndefinedBehaviorSanitizer"
configure_and_build "$PROJECT_ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTEF_SANITIZE=ON -DTEF_WARNINGS_AS_ERRORS=ON \
    -DTEF_BUILD_BENCHMARKS=OFF
# The leak checker passes over leaks of third-party libraries, each named
# with its reason in the suppressions file.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PROJECT_ROOT/cmake/sanitizer/leaks.supp" \
    ctest --test-dir "$PROJECT_ROOT/build-sanitize" --output-on-failure -j "$jobs"

echo "== Fuzzing (${fuzz_seconds}s por alvo)"
fuzz_targets=(fuzz_inifile fuzz_decrypt fuzz_text fuzz_arguments)
CC=clang CXX=clang++ configure "$PROJECT_ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEF_WARNINGS_AS_ERRORS=ON \
    -DTEF_BUILD_FUZZERS=ON -DTEF_BUILD_TESTS=OFF -DTEF_BUILD_BENCHMARKS=OFF
cmake --build "$PROJECT_ROOT/build-fuzz" --target "${fuzz_targets[@]}"
fuzz_work="$PROJECT_ROOT/build-fuzz/runs"
mkdir -p "$fuzz_work"
for target in "${fuzz_targets[@]}"; do
    corpus="$fuzz_work/$target"
    log="$fuzz_work/$target.log"
    mkdir -p "$corpus"
    if ! (cd "$fuzz_work" && LC_ALL=pt_BR.UTF-8 "$PROJECT_ROOT/build-fuzz/tests/fuzz/$target" \
        -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$fuzz_work/$target-" "$corpus" "$PROJECT_ROOT/tests/fuzz/corpus/$target" >"$log" 2>&1); then
        tail -n 60 "$log"
        echo "Falha no fuzzing: $target (entrada em $fuzz_work/$target-*)"
        exit 1
    fi
    echo "-- $target: $(grep -E '^Done' "$log" || echo concluído)"
done
echo "== Tudo certo"
