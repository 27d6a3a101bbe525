#!/usr/bin/env bash
# Builds the program, installs it into a demo base folder and runs it with the
# given command line, as a PDV would:  ./scripts/run.sh [COMMAND ARGS...]
# Without arguments it runs a credit payment of R$ 15,00 in 3 instalments.
#
# On first use the demo base gets a configuration (sample tax numbers,
# terminal 1, the sample key of the payment simulator). Receipts print on the
# machine's printer; a machine without one gets a PDF printer whose files land
# in the demo base. With a display a person answers the windows; without one
# the program runs on a virtual display and a scripted operator confirms the
# receipt.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build="$PROJECT_ROOT/build-run"
demo="$build/demo"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEF_BUILD_TESTS=OFF -DTEF_BUILD_BENCHMARKS=OFF
cmake --install "$build" --prefix "$demo" >/dev/null
config="$demo/Configura"
receipts="$demo/Recibos"
mkdir -p "$config" "$receipts"

[ $# -eq 0 ] && set -- CREDITO 1500 1 3

# The receipt printer: the machine's default printer, or a PDF printer of our
# own on the local spooler (started when it is not running).
unset CUPS_SERVER PRINTER LPDEST
if ! lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
    as_root /usr/sbin/cupsd
    for _ in $(seq 1 50); do
        lpstat -r 2>/dev/null | grep -q 'scheduler is running' && break
        sleep 0.1
    done
fi
printer=$(lpstat -d 2>/dev/null | sed -n 's/^.*: *//p')
[ -z "$printer" ] && printer=$(lpstat -e 2>/dev/null | head -n 1)
if [ -z "$printer" ] || [ "$printer" = TEF_PDF ]; then
    printer=TEF_PDF
    # cups-pdf reads cups-pdf-<name>.conf for the device cups-pdf:/<name>.
    as_root tee /etc/cups/cups-pdf-teftarvik.conf >/dev/null <<EOT
Out $receipts
AnonDirName $receipts
Label 1
Grp root
EOT
    chmod 0777 "$receipts"
    lpstat -e 2>/dev/null | grep -qx TEF_PDF ||
        as_root lpadmin -p TEF_PDF -E -v cups-pdf:/teftarvik -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd \
            -o printer-is-shared=false
    receipt_note="Os recibos em PDF ficam em $receipts"
else
    receipt_note="Os recibos foram para a impressora \"$printer\""
fi

if [ ! -f "$config/teftarvik.ini" ]; then
    printf '[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\nviacliente=1\r\n' \
        >"$config/teftarvik.ini"
    printf '[cupom]\r\nprintername=%s\r\nstyle=csVisual\r\npaperwidth=80\r\npagebreak=0\r\n' "$printer" \
        >"$config/cupom_teftarvik.ini"
    echo "Configuração de demonstração gravada em $config"
fi

# Without a display the scripted operator confirms the two receipts' print
# dialogs and then the payment.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    scenario=""
    runner=()
else
    scenario="demo.json"
    cat >"$config/$scenario" <<'EOT'
{
  "operator": [
    { "target": "modal", "key": "Enter" },
    { "target": "modal", "key": "Enter" },
    { "target": "modal", "key": "Enter" }
  ]
}
EOT
    runner=(xvfb-run -a -s "-screen 0 1024x768x24")
    echo "Sem tela: o programa roda numa tela virtual e um operador roteirizado confirma o pagamento."
fi
printf '[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncliente=simulador\r\ncenario=%s\r\n' "$scenario" \
    >"$config/teftarvik_implantacao.ini"

rm -f "$config/teftarvik_retorno.ini" "$config/teftarvik_retorno_mensagem.txt"
echo "Executando: teftarvik $*"
status=0
XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}" "${runner[@]}" "$demo/bin/teftarvik" "$@" || status=$?

echo
echo "== $config/teftarvik_retorno.ini"
cat "$config/teftarvik_retorno.ini" 2>/dev/null | tr -d '\r' || echo "(não gravado)"
echo "== $config/teftarvik_retorno_mensagem.txt"
iconv -f WINDOWS-1252 -t UTF-8 "$config/teftarvik_retorno_mensagem.txt" 2>/dev/null | tr -d '\r' || echo "(não gravado)"
echo
echo "$receipt_note"
exit "$status"
