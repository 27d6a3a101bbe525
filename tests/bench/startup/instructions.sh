#!/usr/bin/env bash
# Two whole operations beside a bare Qt program, counted in instructions by
# callgrind in one run, offscreen: a debit refused at once (the main window,
# one message, the refusal, the result written) and a debit approved on the
# payment simulator with its receipts printed raw on a private spooler and
# SIM answered by the scripted operator. Instruction counts hold steady on a
# busy machine where times do not, but for one thing: the print client
# reads the default printer's description a few bytes at a time, at a cost
# that depends on how much of it has arrived, which now and then adds some
# 15 M to an approval. Each operation is therefore counted a few times and
# its median kept. Prints each median, its ratio to the bare program's and
# the range; the goals are at most 2.5 for the refusal and 4 for the
# approval.
#
#   tests/bench/startup/instructions.sh [BUILD_FOLDER]    (default: build)
#
# TEF_BENCH_RUNS sets the count of each operation (default 3). With
# TEF_BENCH_CALLGRIND_DIR set, the callgrind files are kept there
# (bare.out, refused-1.out, approved-1.out, ...) for callgrind_annotate.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../../scripts/setup.sh"
source "$PROJECT_ROOT/scripts/spooler.sh"
ensure_packages valgrind

build="$(cd "${1:-$PROJECT_ROOT/build}" && pwd)"
work="$(mktemp -d /tmp/tef-instructions-XXXXXX)"
trap 'spooler_stop; rm -rf "$work"' EXIT
spooler_start >/dev/null || { echo "sem spooler: ${TEF_TEST_SPOOLER_UNAVAILABLE:-}" >&2; exit 1; }
runs="${TEF_BENCH_RUNS:-3}"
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

# Counts an operation the given number of times; prints the counts.
repeat() {
    local name="$1" outcome="$2" run
    shift 2
    for run in $(seq 1 "$runs"); do
        count "$name-$run" "$outcome" "$@"
    done
}

bare=$(count bare "" "$work/bareWindow")
scenario recusa.json
refused=$(repeat refused nao "$base/bin/teftarvik" DEBITO 1000)
scenario aprovacao.json
approved=$(repeat approved sim "$base/bin/teftarvik" DEBITO 1000)
[ -s "$TEF_TEST_RAW_CAPTURE" ] || { echo "approved: nada foi impresso" >&2; exit 1; }

python3 - "$bare" "$refused" "$approved" <<'PY'
import statistics, sys
bare = int(sys.argv[1])
runs = {name: [int(v) for v in text.split()] for name, text in (("refused", sys.argv[2]), ("approved", sys.argv[3]))}
print(f"{'':44}{'instructions (M)':>18}{'ratio':>8}{'goal':>8}{'range (M)':>16}")
print(f"{'bare Qt window':44}{bare / 1e6:18.1f}{1:8.2f}")
for name, label, goal in (("refused", "DEBITO 1000 refused at once", 2.5),
                          ("approved", "DEBITO 1000 approved, raw receipts, SIM", 4)):
    counts = runs[name]
    median = statistics.median(counts)
    spread = f"{min(counts) / 1e6:.1f}-{max(counts) / 1e6:.1f}"
    print(f"{label:44}{median / 1e6:18.1f}{median / bare:8.2f}{goal:8.2f}{spread:>16}")
PY
