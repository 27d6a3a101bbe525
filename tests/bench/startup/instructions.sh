#!/usr/bin/env bash
# Two whole operations beside a bare Qt program, counted in instructions by
# callgrind in one run, offscreen: a debit refused at once (the main window,
# one message, the refusal, the result written) and a debit approved on the
# payment simulator with its receipts printed raw on a private spooler and
# SIM answered by the scripted operator. Instruction counts hold steady on a
# busy machine where times do not. Prints each run's count and its ratio to
# the bare program's; the goals are at most 2.5 for the refusal and 4 for
# the approval.
#
#   tests/bench/startup/instructions.sh [BUILD_FOLDER]    (default: build)
#
# With TEF_BENCH_CALLGRIND_DIR set, the callgrind files are kept there
# (bare.out, refused.out, approved.out) for callgrind_annotate.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../../scripts/setup.sh"
source "$PROJECT_ROOT/scripts/spooler.sh"
ensure_packages valgrind

build="$(cd "${1:-$PROJECT_ROOT/build}" && pwd)"
work="$(mktemp -d /tmp/tef-instructions-XXXXXX)"
trap 'spooler_stop; rm -rf "$work"' EXIT
spooler_start >/dev/null || { echo "sem spooler: ${TEF_TEST_SPOOLER_UNAVAILABLE:-}" >&2; exit 1; }
kept="${TEF_BENCH_CALLGRIND_DIR:-$work}"
mkdir -p "$kept"

# shellcheck disable=SC2046 # pkg-config prints separate flags
g++ -O2 -fPIC -o "$work/bareWindow" "$here/bareWindow.cpp" $(pkg-config --cflags --libs Qt6Widgets)

base="$work/base"
cmake --install "$build" --prefix "$base" >/dev/null
configura="$base/Configura"
mkdir -p "$configura"
printf '[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\nviacliente=1\r\n' \
    >"$configura/teftarvik.ini"
printf '[cupom]\r\nprintername=%s\r\nstyle=csTextRaw\r\n' "$TEF_TEST_RAW_QUEUE" >"$configura/cupom_teftarvik.ini"
# Code 6 is the acquirer's refusal; the robot answers whatever window opens
# with Escape, as no step is left.
echo '{ "codes": { "PayDebit": 6 }, "operator": [] }' >"$configura/recusa.json"
# Raw receipts open no print dialog: the approval question is the only window.
echo '{ "operator": [ { "target": "modal", "key": "Enter" } ] }' >"$configura/aprovacao.json"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

scenario() {
    printf '[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncliente=simulador\r\ncenario=%s\r\n' "$1" \
        >"$configura/teftarvik_implantacao.ini"
}

# Counts one run's instructions into NAME.out and checks its outcome.
count() {
    local name="$1" outcome="$2"
    shift 2
    valgrind --tool=callgrind --callgrind-out-file="$kept/$name.out" "$@" >"$work/$name.log" 2>&1
    if [ -n "$outcome" ] && ! grep -q "^sucesso=$outcome" "$configura/teftarvik_retorno.ini"; then
        echo "$name: o resultado não foi sucesso=$outcome" >&2
        exit 1
    fi
    sed -n 's/^summary: //p' "$kept/$name.out"
}

bare=$(count bare "" "$work/bareWindow")
scenario recusa.json
refused=$(count refused nao "$base/bin/teftarvik" DEBITO 1000)
scenario aprovacao.json
approved=$(count approved sim "$base/bin/teftarvik" DEBITO 1000)
[ -s "$TEF_TEST_RAW_CAPTURE" ] || { echo "approved: nada foi impresso" >&2; exit 1; }

python3 - "$bare" "$refused" "$approved" <<'PY'
import sys
bare, refused, approved = (int(v) for v in sys.argv[1:4])
print(f"{'':44}{'instructions (M)':>18}{'ratio':>8}{'goal':>8}")
print(f"{'bare Qt window':44}{bare / 1e6:18.1f}{1:8.2f}{'':>8}")
print(f"{'DEBITO 1000 refused at once':44}{refused / 1e6:18.1f}{refused / bare:8.2f}{2.5:8.2f}")
print(f"{'DEBITO 1000 approved, raw receipts, SIM':44}{approved / 1e6:18.1f}{approved / bare:8.2f}{4:8.2f}")
PY
