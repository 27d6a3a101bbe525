# A private print spooler for the test run; sourced, not run.
#
# spooler_start starts a CUPS scheduler of our own (its own configuration,
# spool and socket under one folder, so the machine's own scheduler and
# printers are left alone) and creates the queues the printing tests use:
#   tefraw   raw queue whose job bytes a small backend appends to a file
#            (a raw queue on a file: device writes nothing: raw queues run no
#            filter, and only a filter writes the file); shared, so that it
#            also has a network path
#   tefpdf   PDF printer (cups-pdf) writing its files into a folder; default
#   teffile  raw queue on a local device file, not shared: its port is the
#            file's path, the target of the direct text style
#   tefoffice an office printer on A4 paper: the PPD of a generic PDF printer
#            (cups-filters) made A4, with unprintable margins and no custom
#            paper sizes; the capture backend keeps what the printer gets
#   teffalha raw queue on a printer that fails when told to: its falha
#            backend takes, for each job, the first line of the plan file
#            plano of its folder (ok or falha; none left means ok) and keeps
#            the job's bytes as trabalhos/<sequence, 4 digits>-ok or -falha;
#            a failed job is aborted and the next one prints, as a printer
#            switched off and on again (printer-error-policy=abort-job)
#   teffalha1 to teffalha6, in out/falha1 to out/falha6: the same, one for
#            each run of the certification kit that may run at once (a
#            plan and its jobs are one run's)
# It exports what the tests read (CUPS_SERVER and TEF_TEST_*). When no
# scheduler can be started it exports TEF_TEST_SPOOLER_UNAVAILABLE with the
# reason, and the tests that need a spooler skip with it.
# spooler_stop stops the scheduler and removes what spooler_start created.

SPOOLER_PACKAGES=(cups cups-client cups-bsd cups-filters printer-driver-cups-pdf libcups2-dev libzint-dev
    poppler-utils fonts-dejavu-core ghostscript)

_spooler_fail() {
    echo "Spooler de teste indisponível: $1" >&2
    export TEF_TEST_SPOOLER_UNAVAILABLE="$1"
    spooler_stop
    return 1
}

spooler_start() {
    unset TEF_TEST_SPOOLER_UNAVAILABLE
    if [ ! -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null; then
        _spooler_fail "CUPS não está instalado (pacotes ${SPOOLER_PACKAGES[*]})"
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        _spooler_fail "é preciso ser root para iniciar o spooler de teste"
        return 1
    fi

    SPOOLER_DIR="$(mktemp -d /tmp/tef-spooler-XXXXXX)"
    chmod 0755 "$SPOOLER_DIR"
    local etc="$SPOOLER_DIR/etc" bin="$SPOOLER_DIR/lib" out="$SPOOLER_DIR/out"
    mkdir -p "$etc/ppd" "$SPOOLER_DIR/spool/tmp" "$SPOOLER_DIR/cache" "$SPOOLER_DIR/state" "$SPOOLER_DIR/log" \
        "$out/pdf" "$SPOOLER_DIR/pdf-spool"
    local fault
    for fault in falha falha1 falha2 falha3 falha4 falha5 falha6; do
        mkdir -p "$out/$fault/trabalhos"
        chmod 0777 "$out/$fault" "$out/$fault/trabalhos"
    done
    chmod 0777 "$out" "$out/pdf"

    # The scheduler runs backends, filters and helpers from its ServerBin:
    # the system's, plus the capture backend. Backends owned by root with
    # mode 0700 run as root, which lets both write into our folder.
    local folder
    mkdir -p "$bin/backend"
    for folder in cgi-bin daemon driver filter monitor notifier; do
        if [ -d "/usr/lib/cups/$folder" ]; then ln -s "/usr/lib/cups/$folder" "$bin/$folder"; fi
    done
    if [ -e /usr/lib/cups/backend/cups-pdf ]; then ln -s /usr/lib/cups/backend/cups-pdf "$bin/backend/cups-pdf"; fi
    cat >"$bin/backend/capture" <<'EOF'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file capture "Unknown" "Capture job bytes"'; exit 0; }
out="${DEVICE_URI#capture:}"
if [ $# -ge 6 ] && [ -n "$6" ]; then cat "$6" >>"$out"; else cat >>"$out"; fi
EOF
    chmod 0700 "$bin/backend/capture"
    # One job at a time takes its line of the plan and its sequence number,
    # under the lock that the kit also takes to write a new plan. The bytes
    # get their final name only once whole, so that a reader never sees a
    # job half kept. Status 1 is the failure the queue's error policy turns
    # into an aborted job.
    cat >"$bin/backend/falha" <<'EOF'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file falha "Unknown" "Printer that fails on plan"'; exit 0; }
folder="${DEVICE_URI#falha:}"
mkdir -p "$folder/trabalhos" || exit 1
exec 9>>"$folder/trava"
flock 9 || exit 1
outcome=ok
if [ -s "$folder/plano" ]; then
    [ "$(head -n 1 "$folder/plano" | tr -d ' \t\r')" = falha ] && outcome=falha
    tail -n +2 "$folder/plano" >"$folder/plano.resto" && mv -f "$folder/plano.resto" "$folder/plano"
fi
sequence=$(( $(cat "$folder/sequencia" 2>/dev/null || echo 0) + 1 ))
echo "$sequence" >"$folder/sequencia"
name=$(printf '%04d-%s' "$sequence" "$outcome")
if [ $# -ge 6 ] && [ -n "$6" ]; then cat "$6"; else cat; fi >"$folder/trabalhos/.$name"
chmod 0644 "$folder/trabalhos/.$name"
mv -f "$folder/trabalhos/.$name" "$folder/trabalhos/$name"
if [ "$outcome" = falha ]; then
    echo "ERROR: impressora desligada (plano de falhas)" >&2
    exit 1
fi
exit 0
EOF
    chmod 0700 "$bin/backend/falha"

    cat >"$etc/cups-files.conf" <<EOF
ServerRoot $etc
RequestRoot $SPOOLER_DIR/spool
TempDir $SPOOLER_DIR/spool/tmp
CacheDir $SPOOLER_DIR/cache
StateDir $SPOOLER_DIR/state
ServerBin $bin
AccessLog $SPOOLER_DIR/log/access_log
ErrorLog $SPOOLER_DIR/log/error_log
PageLog $SPOOLER_DIR/log/page_log
Printcap $SPOOLER_DIR/printcap
FileDevice Yes
SystemGroup root lpadmin
User lp
Group lp
EOF
    cat >"$etc/cupsd.conf" <<EOF
Listen $SPOOLER_DIR/state/cups.sock
Browsing Off
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel warn
MaxJobs 0
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

    # cups-pdf reads cups-pdf-<name>.conf for the device cups-pdf:/<name>,
    # always from the system's configuration folder.
    SPOOLER_PDF_CONF="/etc/cups/cups-pdf-tef$$.conf"
    cat >"$SPOOLER_PDF_CONF" <<EOF
Out $out/pdf
AnonDirName $out/pdf
Spool $SPOOLER_DIR/pdf-spool
Label 0
Grp root
Log $SPOOLER_DIR/log
EOF

    /usr/sbin/cupsd -f -c "$etc/cupsd.conf" -s "$etc/cups-files.conf" \
        >"$SPOOLER_DIR/log/cupsd.out" 2>&1 &
    SPOOLER_PID=$!
    export CUPS_SERVER="$SPOOLER_DIR/state/cups.sock"

    local tries
    for tries in $(seq 1 100); do
        lpstat -r 2>/dev/null | grep -q 'scheduler is running' && break
        kill -0 "$SPOOLER_PID" 2>/dev/null || break
        sleep 0.1
    done
    if ! lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
        _spooler_fail "o cupsd não iniciou ($(tail -n 3 "$SPOOLER_DIR/log/cupsd.out" "$SPOOLER_DIR/log/error_log" 2>/dev/null | tr '\n' ' '))"
        return 1
    fi

    lpadmin -p tefraw -E -v "capture:$out/raw.out" -m raw -o printer-is-shared=true 2>>"$SPOOLER_DIR/log/lpadmin.out" \
        || { _spooler_fail "a fila tefraw não foi criada"; return 1; }
    lpadmin -p teffile -E -v "file://$out/direct.out" -m raw -o printer-is-shared=false 2>>"$SPOOLER_DIR/log/lpadmin.out" \
        || { _spooler_fail "a fila teffile não foi criada"; return 1; }
    lpadmin -p tefoffice -E -v "capture:$out/office.out" -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd \
        -o PageSize=A4 -o printer-is-shared=false 2>>"$SPOOLER_DIR/log/lpadmin.out" \
        || { _spooler_fail "a fila tefoffice não foi criada (cups-filters)"; return 1; }
    for fault in falha falha1 falha2 falha3 falha4 falha5 falha6; do
        lpadmin -p "tef$fault" -E -v "falha:$out/$fault" -m raw -o printer-is-shared=false \
            -o printer-error-policy=abort-job 2>>"$SPOOLER_DIR/log/lpadmin.out" \
            || { _spooler_fail "a fila tef$fault não foi criada"; return 1; }
    done
    if [ -e "$bin/backend/cups-pdf" ]; then
        lpadmin -p tefpdf -E -v "cups-pdf:/tef$$" -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd \
            -o printer-is-shared=false 2>>"$SPOOLER_DIR/log/lpadmin.out" || { _spooler_fail "a fila tefpdf não foi criada"; return 1; }
        lpadmin -d tefpdf
    else
        _spooler_fail "o backend cups-pdf não está instalado (printer-driver-cups-pdf)"
        return 1
    fi
    # Nothing of the caller's own choice of printer may leak into the tests.
    unset PRINTER LPDEST

    export TEF_TEST_SPOOLER_DIR="$SPOOLER_DIR"
    export TEF_TEST_RAW_QUEUE=tefraw TEF_TEST_RAW_CAPTURE="$out/raw.out"
    export TEF_TEST_FILE_QUEUE=teffile TEF_TEST_FILE_CAPTURE="$out/direct.out"
    export TEF_TEST_PDF_QUEUE=tefpdf TEF_TEST_PDF_FOLDER="$out/pdf"
    export TEF_TEST_OFFICE_QUEUE=tefoffice TEF_TEST_OFFICE_CAPTURE="$out/office.out"
    export TEF_TEST_FAULT_QUEUE=teffalha TEF_TEST_FAULT_DIR="$out/falha"
    echo "Spooler de teste em $CUPS_SERVER: filas $(lpstat -e | tr '\n' ' ')"
}

spooler_stop() {
    if [ -n "${SPOOLER_PID:-}" ]; then
        kill "$SPOOLER_PID" 2>/dev/null || true
        wait "$SPOOLER_PID" 2>/dev/null || true
        SPOOLER_PID=
    fi
    if [ -n "${SPOOLER_PDF_CONF:-}" ]; then rm -f "$SPOOLER_PDF_CONF"; fi
    SPOOLER_PDF_CONF=
    if [ -n "${SPOOLER_DIR:-}" ]; then rm -rf "$SPOOLER_DIR"; fi
    SPOOLER_DIR=
    unset CUPS_SERVER TEF_TEST_SPOOLER_DIR TEF_TEST_RAW_QUEUE TEF_TEST_RAW_CAPTURE TEF_TEST_FILE_QUEUE \
        TEF_TEST_FILE_CAPTURE TEF_TEST_PDF_QUEUE TEF_TEST_PDF_FOLDER TEF_TEST_OFFICE_QUEUE TEF_TEST_OFFICE_CAPTURE \
        TEF_TEST_FAULT_QUEUE TEF_TEST_FAULT_DIR
    return 0
}
