#!/usr/bin/env bash
# The Debian package as a shop gets it: built by CPack from this build,
# installed with dpkg on this machine, used by two PDV users who only belong
# to the package's group, each under a umask of their own (a print test and
# simulated payments, sharing the files the other made, and a payment through
# a payment manager run by the other in the package's TEF Dial folders),
# refused to a user outside the group, installed again over an installation
# with the modes of earlier packages, removed keeping the shop's files, then
# purged. Usage: installPackage.sh <build folder> <work folder>. Exits 77
# (skipped) when it cannot install packages here, saying why.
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
# The other tests that print on the shared raw queue wait while this one
# empties its capture, prints on it and reads what reached it, as the
# tests' own CapturedReceipts do.
exec 9>"$TEF_TEST_SPOOLER_DIR/tests.lock"
flock 9

# Two PDV users of the shop, and a user of the machine who is not one.
first=teftarvik-pdv-teste
second=teftarvik-pdv2-teste
outsider=teftarvik-fora-teste
manager=
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    for user in "$first" "$second" "$outsider"; do
        userdel "$user" >/dev/null 2>&1 || true
    done
    dpkg --purge teftarvik >/dev/null 2>&1 || true
    if [ -n "${kit:-}" ]; then rm -rf "$kit"; fi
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
install_package() {
    dpkg -i "$package" >"$work/dpkg.log" 2>&1 || {
        cat "$work/dpkg.log"
        fail "o dpkg não instalou o pacote"
    }
}
install_package

base=/opt/teftarvik
folders=("$base/Configura" "$base/Logs" "$base/Temp" "$base/Dados" "$base/SQL" "$base/Estrutura"
    "$base/TEF_DIAL" "$base/TEF_DIAL/REQ" "$base/TEF_DIAL/RESP")
[ "$(readlink /usr/bin/teftarvik)" = "$base/bin/teftarvik" ] || fail "/usr/bin/teftarvik não aponta para o programa"
[ -f "$base/Imagens/icon_cancel.png" ] && [ -f "$base/Sons/info.wav" ] || fail "faltam as imagens ou os sons"

# Every folder the program writes is root's and open to the group alone,
# passing the group on (2770); every file in them is the group's to read and
# write, and nobody else's (0660).
check_modes() {
    local folder wrong
    for folder in "${folders[@]}"; do
        [ "$(stat -c '%U %G %a' "$folder")" = "root teftarvik 2770" ] || fail "$1: $folder: $(stat -c '%U %G %a' "$folder")"
    done
    wrong=$(find "${folders[@]}" \( -type d -o -type f \) -printf '%y %m %g %p\n' |
        awk '!(($1 == "d" && $2 == "2770" || $1 == "f" && $2 == "660") && $3 == "teftarvik")')
    [ -z "$wrong" ] || fail "$1: modos fora da regra:"$'\n'"$wrong"
}
check_modes "instalado"

useradd --system --no-create-home --user-group --groups teftarvik "$first"
useradd --system --no-create-home --user-group --groups teftarvik "$second"
useradd --system --no-create-home --user-group "$outsider"
for user in "$first" "$second" "$outsider"; do
    mkdir -p "$work/runtime-$user"
    chown "$user" "$work/runtime-$user"
    chmod 0700 "$work/runtime-$user"
done
# Runs teftarvik as the user under the umask, in the locale of $locale
# (Brazilian by default).
run() {
    local user="$1" mask="$2"
    shift 2
    runuser -u "$user" -- env QT_QPA_PLATFORM=offscreen LC_ALL="${locale:-pt_BR.UTF-8}" \
        XDG_RUNTIME_DIR="$work/runtime-$user" \
        CUPS_SERVER="$CUPS_SERVER" sh -c 'umask "$1"; shift; exec teftarvik "$@"' sh "$mask" "$@"
}
# Written by the administrator as the README says: 0660, for every member.
config() {
    printf "$2" >"$base/Configura/$1"
    chmod 0660 "$base/Configura/$1"
}
pay() {
    run "$1" "$2" DEBITO "$3" || fail "o pagamento de $1 terminou com erro"
    tr -d '\r' <"$base/Configura/teftarvik_retorno.ini" | grep -qx "sucesso=sim" || {
        cat "$base/Configura/teftarvik_retorno.ini" "$base/Configura/teftarvik_retorno_mensagem.txt" 2>/dev/null
        fail "o pagamento de $1 não foi aprovado"
    }
}

config cupom_teftarvik.ini "[cupom]\r\nprintername=$TEF_TEST_RAW_QUEUE\r\nstyle=csTextRaw\r\npaperwidth=40\r\npagecut=cpcNone\r\n"
: >"$TEF_TEST_RAW_CAPTURE"
run "$first" 077 PRINTTEST || fail "PRINTTEST terminou com erro"
for attempt in $(seq 1 50); do
    grep -q "Segunda via" "$TEF_TEST_RAW_CAPTURE" 2>/dev/null && break
    sleep 0.1
done
grep -q "Segunda via" "$TEF_TEST_RAW_CAPTURE" || fail "o teste de impressão não chegou à impressora"

config teftarvik.ini "[tarvik]\r\ncnpj_estabelecimento=11222333000181\r\ncnpj_adquirente=11444777000161\r\npdv=1\r\nviacliente=0\r\n"
config teftarvik_implantacao.ini "[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncenario=cenario.json\r\n"
config cenario.json '{ "operator": [ { "key": "Enter" } ] }'
# The first user's umask would keep the group out of the files the program
# makes; the second user rewrites and appends to them all the same.
pay "$first" 077 1500
pay "$second" 022 2500
[ "$(grep -c '"call":"PayDebit"' "$base/Logs/teftarvik_cliente.log")" -eq 2 ] || fail "o diário não tem os dois pagamentos"
grep -q 0123456789ABCDEF "$base/Configura/teftarvik_implantacao.ini" && fail "a chave ficou em claro"

# A deployment with a payment manager in the default folders, which the
# package made: the second user runs the stand-in manager, the first pays
# through it.
config teftarvik_implantacao.ini "[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncliente=tefdial\r\ncenario=cenario.json\r\n"
setpriv --reuid="$second" --regid="$second" --init-groups env QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$work/runtime-$second" sh -c 'umask 077; exec "$0" "$@"' \
    "$base/bin/teftarvik_gerenciador" "$base/TEF_DIAL/REQ" "$base/TEF_DIAL/RESP" >"$work/manager.log" 2>&1 &
manager=$!
pay "$first" 022 4500
kill "$manager"
wait "$manager" || true
manager=
config teftarvik_implantacao.ini "[implantacao]\r\nchave=0123456789ABCDEF0123456789ABCDEF\r\ncenario=cenario.json\r\n"
check_modes "depois dos pagamentos"

# The package's certification kit, run by a PDV user as a software house
# runs it, takes a case of its own scripts through the simulator, printing on
# a queue that fails on demand, and leaves its report; the base is untouched.
# The build's folder may be closed to the user (a clone under a private
# temporary folder): the report goes to a folder of the user's own.
kit=$(mktemp -d /tmp/teftarvik-kit-XXXXXX)
chown "$first" "$kit"
# The queue's plan and its lock are the user's to write: left by an earlier
# run, they would be another user's.
rm -f "$TEF_TEST_SPOOLER_DIR/out/falha6/trava" "$TEF_TEST_SPOOLER_DIR/out/falha6/plano"
runuser -u "$first" -- env LC_ALL=pt_BR.UTF-8 XDG_RUNTIME_DIR="$kit" CUPS_SERVER="$CUPS_SERVER" \
    "$base/bin/teftarvik_certifica" --caso 01 --saida "$kit/relatorio" \
    --impressora "teffalha6:$TEF_TEST_SPOOLER_DIR/out/falha6" >"$work/kit.log" 2>&1 ||
    { cat "$work/kit.log"; fail "o kit de homologação do pacote não aprovou o débito"; }
grep -q '"veredito": "aprovado"' "$kit/relatorio/resultado.json" && [ -f "$kit/relatorio/relatorio.html" ] ||
    { cat "$work/kit.log"; fail "o kit de homologação não deixou o relatório"; }
rm -rf "$kit"
check_modes "depois do kit de homologação"

# A user outside the group reads nothing in the folders, and the program
# started by them says why and changes nothing.
while IFS= read -r -d '' file; do
    runuser -u "$outsider" -- cat "$file" >/dev/null 2>&1 && fail "$outsider leu $file"
done < <(find "${folders[@]}" -type f -print0)
for folder in "${folders[@]}"; do
    runuser -u "$outsider" -- ls "$folder" >/dev/null 2>&1 && fail "$outsider listou $folder"
done
snapshot() {
    find "$base" -printf '%p %y %m %u %g %s %T@\n' | sort
}
snapshot >"$work/before-outsider"
# The reason is told in Portuguese also where the C library speaks English.
for command in DEBITO PRINTTEST CONFIGURA; do
    status=0
    locale=C.UTF-8 run "$outsider" 022 $command 1500 2>"$work/outsider.err" || status=$?
    [ "$status" -eq 4 ] || {
        cat "$work/outsider.err"
        fail "$command de $outsider terminou com $status, não 4"
    }
    grep -q 'não tem acesso às pastas do terminal, que são do grupo "teftarvik"; nada foi feito' "$work/outsider.err" &&
        grep -q "Não foi possível usar a pasta \"$base/Configura/\": Permissão negada" "$work/outsider.err" &&
        grep -q 'Inclua o usuário no grupo "teftarvik"' "$work/outsider.err" || {
        cat "$work/outsider.err"
        fail "$command de $outsider não disse por que não fez nada"
    }
done
snapshot | diff "$work/before-outsider" - || fail "o programa de $outsider mexeu nos arquivos"

# An installation as earlier packages left it: folders 2775, files as the
# users' umasks made them, a folder of the shop's own with a file, and a
# link that a member put in to have root change another file. The same
# package installed again runs the maintainer scripts just as an upgrade
# from an earlier version does.
chmod 2775 "${folders[@]}"
find "$base/Configura" -type f -exec chmod 0644 {} +
find "$base/Logs" -type f -exec chmod 0664 {} +
mkdir "$base/Dados/antigos"
echo venda >"$base/Dados/antigos/vendas.txt"
chown -R "$second:$second" "$base/Dados/antigos"
chmod 0755 "$base/Dados/antigos"
chmod 0644 "$base/Dados/antigos/vendas.txt"
echo segredo >"$work/alvo"
chmod 0600 "$work/alvo"
runuser -u "$first" -- ln -s "$work/alvo" "$base/Temp/atalho"
install_package
check_modes "reinstalado sobre os modos antigos"
[ "$(stat -c '%U %G %a' "$work/alvo")" = "root root 600" ] || fail "a atualização seguiu o link: $(stat -c '%U %G %a' "$work/alvo")"
[ -L "$base/Temp/atalho" ] || fail "a atualização mexeu no link"
# The first user rewrites what the second left 0644 before the upgrade.
pay "$first" 077 3500

# A member swaps the manager's response folder for a link to a folder of
# root's: the upgrade neither follows the link nor puts a folder in its
# place, and the purge takes the link alone.
mkdir "$work/pasta-alvo"
echo segredo >"$work/pasta-alvo/arquivo"
chmod 0700 "$work/pasta-alvo"
runuser -u "$first" -- sh -c 'rm -rf "$1" && ln -s "$2" "$1"' sh "$base/TEF_DIAL/RESP" "$work/pasta-alvo"
install_package
[ -L "$base/TEF_DIAL/RESP" ] || fail "a atualização mexeu no link da pasta de respostas"
[ "$(stat -c '%U %G %a' "$work/pasta-alvo")" = "root root 700" ] || fail "a atualização seguiu o link da pasta de respostas"

userdel "$first"
userdel "$second"
userdel "$outsider"
# Removing keeps the settings, the results and the logs, and nothing else.
dpkg --remove teftarvik >"$work/remove.log" 2>&1 || {
    cat "$work/remove.log"
    fail "o dpkg não removeu o pacote"
}
[ ! -e /usr/bin/teftarvik ] && [ ! -e "$base/bin" ] && [ ! -e "$base/Imagens" ] || fail "a remoção deixou o programa"
[ -f "$base/Configura/teftarvik_retorno.ini" ] && [ -f "$base/Logs/teftarvik_cliente.log" ] ||
    fail "a remoção apagou as configurações, os resultados ou os registros"
# Purging takes everything: what the package, the program, the manager and
# the shop made.
echo requisicao >"$base/TEF_DIAL/REQ/IntPos.001"
mkdir "$base/Copias"
echo copia >"$base/Copias/teftarvik.ini"
dpkg --purge teftarvik >"$work/purge.log" 2>&1 || {
    cat "$work/purge.log"
    fail "o dpkg não expurgou o pacote"
}
[ ! -e "$base" ] || fail "a remoção completa deixou $base: $(find "$base" | head)"
grep "$base" "$work/purge.log" && fail "o dpkg reclamou de $base ao expurgar o pacote"
[ -f "$work/pasta-alvo/arquivo" ] || fail "a remoção completa seguiu o link da pasta de respostas"
getent group teftarvik >/dev/null && fail "a remoção deixou o grupo teftarvik"
echo "pacote instalado, usado por dois usuários do PDV e por um gerenciador de pagamento, recusado a quem não é do grupo, reinstalado sobre os modos antigos, removido e expurgado"
