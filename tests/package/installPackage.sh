#!/usr/bin/env bash
# The Debian package as a shop gets it: built by CPack from this build,
# installed with dpkg on this machine, used by a PDV user who only belongs
# to the package's group (a print test and a simulated payment), then
# purged. Usage: installPackage.sh <build folder> <work folder>.
# Exits 77 (skipped) when it cannot install packages here, saying why.
set -euo pipefail
build="$1"
work="$2"
skip() {
    echo "SKIP: $1"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "é preciso ser root para instalar o pacote com dpkg"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-dev (dpkg-shlibdeps) não está instalado"
[ -n "${TEF_TEST_RAW_QUEUE:-}" ] || skip "sem o spooler de teste: ${TEF_TEST_SPOOLER_UNAVAILABLE:-não iniciado}"
if dpkg-query -W -f='${Status}' teftarvik 2>/dev/null | grep -q 'install ok installed'; then
    skip "o pacote teftarvik já está instalado nesta máquina; o teste não mexe numa instalação de verdade"
fi

user=teftarvik-pdv-teste
cleanup() {
    userdel "$user" >/dev/null 2>&1 || true
    dpkg --purge teftarvik >/dev/null 2>&1 || true
}
trap cleanup EXIT
fail() {
    echo "FALHA: $1" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) || {
    cat "$work/cpack.log"
    fail "o CPack não fez o pacote"
}
package=$(ls "$work"/teftarvik_*.deb)
echo "pacote: $(basename "$package"), $(du -k "$package" | cut -f1) KiB"
dpkg-deb --field "$package" Depends | grep -q libqt6widgets6 || fail "as dependências não foram calculadas"
dpkg -i "$package" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log"
    fail "o dpkg não instalou o pacote"
}

base=/opt/teftarvik
[ "$(readlink /usr/bin/teftarvik)" = "$base/bin/teftarvik" ] || fail "/usr/bin/teftarvik não aponta para o programa"
for folder in Configura Logs Temp Dados SQL Estrutura; do
    [ "$(stat -c '%G %a' "$base/$folder")" = "teftarvik 2775" ] || fail "$base/$folder: $(stat -c '%G %a' "$base/$folder")"
done
[ -f "$base/Imagens/icon_cancel.png" ] && [ -f "$base/Sons/info.wav" ] || fail "faltam as imagens ou os sons"

# The PDV's user: a member of the group, nothing more.
useradd --system --no-create-home --user-group --groups teftarvik "$user"
runtime="$work/runtime"
mkdir -p "$runtime"
chown "$user" "$runtime"
chmod 0700 "$runtime"
run() {
    runuser -u "$user" -- env QT_QPA_PLATFORM=offscreen LC_ALL=pt_BR.UTF-8 XDG_RUNTIME_DIR="$runtime" \
        CUPS_SERVER="$CUPS_SERVER" teftarvik "$@"
}
config() {
    printf "$2" | runuser -u "$user" -- tee "$base/Configura/$1" >/dev/null
}

config cupom_teftarvik.ini "[cupom]\r\nprintername=$TEF_TEST_RAW_QUEUE\r\nstyle=csTextRaw\r\npaperwidth=40\r\npagecut=cpcNone\r\n"
: >"$TEF_TEST_RAW_CAPTURE"
run PRINTTEST || fail "PRINTTEST terminou com erro"
for attempt in $(seq 1 50); do
    grep -q "Segunda via" "$TEF_TEST_RAW_CAPTURE" 2>/dev/null && break
    sleep 0.1
done
grep -q "Segunda via" "$TEF_TEST_RAW_CAPTURE" || fail "o teste de impressão não chegou à impressora"

config teftarvik.ini "[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\nviacliente=0\r\n"
config teftarvik_implantacao.ini "[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncenario=cenario.json\r\n"
config cenario.json '{ "operator": [ { "key": "Enter" } ] }'
run DEBITO 1500 || fail "o pagamento terminou com erro"
tr -d '\r' <"$base/Configura/teftarvik_retorno.ini" | grep -qx "sucesso=sim" || {
    cat "$base/Configura/teftarvik_retorno.ini"
    fail "o pagamento simulado não foi aprovado"
}
[ "$(stat -c '%G' "$base/Configura/teftarvik_retorno.ini")" = teftarvik ] || fail "o resultado não ficou no grupo"

userdel "$user"
dpkg --purge teftarvik >"$work/purge.log" 2>&1 || {
    cat "$work/purge.log"
    fail "o dpkg não removeu o pacote"
}
[ ! -e /usr/bin/teftarvik ] && [ ! -e "$base" ] || fail "a remoção deixou arquivos para trás"
echo "pacote instalado, usado pelo usuário do PDV e removido"
