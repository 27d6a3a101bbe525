#!/usr/bin/env bash
# The terminal's start-up beside a bare Qt program's, in one run of hyperfine,
# offscreen: wall and CPU time of a run with nothing to do (a reprint of
# neither receipt: the start-up, the main window and the authentication, to
# the exit), peak memory of that and of a simulated debit approval with
# printing, and the approval's time against the idle run's. Prints ratios;
# the absolute times depend on the machine and its load.
#
#   tests/bench/startup/startup.sh [BUILD_FOLDER]    (default: build)
#
# The approval runs on the payment simulator with a scripted operator and
# prints its receipts as PDF on a private spooler. The terminal shows each of
# the provider's messages for 500 ms; those pauses are taken off its time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../../scripts/setup.sh"
source "$PROJECT_ROOT/scripts/spooler.sh"
ensure_packages hyperfine

build="$(cd "${1:-$PROJECT_ROOT/build}" && pwd)"
runs="${TEF_BENCH_RUNS:-30}"
work="$(mktemp -d /tmp/tef-startup-XXXXXX)"
trap 'spooler_stop; rm -rf "$work"' EXIT
spooler_start >/dev/null || { echo "sem spooler: ${TEF_TEST_SPOOLER_UNAVAILABLE:-}" >&2; exit 1; }

# shellcheck disable=SC2046 # pkg-config prints separate flags
g++ -O2 -fPIC -o "$work/bareWindow" "$here/bareWindow.cpp" $(pkg-config --cflags --libs Qt6Widgets)

base="$work/base"
cmake --install "$build" --prefix "$base" >/dev/null
mkdir -p "$base/Configura"
printf '[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\nviacliente=1\r\n' \
    >"$base/Configura/teftarvik.ini"
printf '[cupom]\r\nprintername=%s\r\nstyle=csVisual\r\npaperwidth=80\r\npagebreak=0\r\n' "$TEF_TEST_PDF_QUEUE" \
    >"$base/Configura/cupom_teftarvik.ini"
printf '[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncliente=simulador\r\ncenario=robo.json\r\n' \
    >"$base/Configura/teftarvik_implantacao.ini"
# The approval's windows (the receipts' print dialogs, the question) want
# Enter; steps running out would answer them with Escape.
enter='{ "target": "modal", "key": "Enter" }'
echo "{ \"operator\": [ $enter, $enter, $enter, $enter, $enter, $enter ] }" >"$base/Configura/robo.json"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
bare="$work/bareWindow"
terminal="$base/bin/teftarvik"

# One approval first, to count the provider's messages (each a pause).
rm -rf "$base/Logs"
"$terminal" DEBITO 1500 >/dev/null 2>&1
grep -q '^sucesso=sim' "$base/Configura/teftarvik_retorno.ini" || { echo "a aprovação simulada falhou" >&2; exit 1; }
messages=$(grep -c '"message"' "$base/Logs/teftarvik_cliente.log")

hyperfine --shell=none --warmup 3 --runs "$runs" --style basic --export-json "$work/times.json" \
    -n bare "$bare" -n idle "$terminal REIMPRIME VAZIO 0 0" -n approval "$terminal DEBITO 1500" >&2

peak_bare=$(python3 "$here/peakMemory.py" 10 "$bare")
peak_idle=$(python3 "$here/peakMemory.py" 10 "$terminal" REIMPRIME VAZIO 0 0)
peak_approval=$(python3 "$here/peakMemory.py" 5 "$terminal" DEBITO 1500)

python3 - "$work/times.json" "$messages" "$peak_bare" "$peak_idle" "$peak_approval" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
messages = int(sys.argv[2])
peak_bare, peak_idle, peak_approval = (int(v) for v in sys.argv[3:6])
bare, idle, approval = times["bare"], times["idle"], times["approval"]
cpu = lambda r: r["user"] + r["system"]
approval_wall = approval["mean"] - 0.5 * messages
print(f"{'':44}{'teftarvik':>12}{'bare Qt':>12}{'ratio':>8}")
print(f"{'nothing to do, wall (s)':44}{idle['mean']:12.3f}{bare['mean']:12.3f}{idle['mean'] / bare['mean']:8.2f}")
print(f"{'nothing to do, CPU (s)':44}{cpu(idle):12.3f}{cpu(bare):12.3f}{cpu(idle) / cpu(bare):8.2f}")
print(f"{'peak memory, nothing to do (MiB)':44}{peak_idle / 1024:12.1f}{peak_bare / 1024:12.1f}{peak_idle / peak_bare:8.2f}")
print(f"{'peak memory, approval with printing (MiB)':44}{peak_approval / 1024:12.1f}{peak_bare / 1024:12.1f}{peak_approval / peak_bare:8.2f}")
print(f"{'approval without its %d pauses, wall (s)' % messages:44}{approval_wall:12.3f}{'':>12}")
print(f"{'  against the run with nothing to do':44}{'':24}{approval_wall / idle['mean']:8.2f}")
PY
