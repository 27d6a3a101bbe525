# Shared set-up of the project commands; sourced, not run.
# Installs the Debian packages a command needs when they are missing, so that
# every command works on a fresh Debian 12 machine.

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "É preciso ser root (ou ter sudo) para instalar: $*" >&2
        return 1
    fi
}

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Instalando pacotes: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The tests and the program's dates, names and amounts follow the user's
# locale; the tests run under the Brazilian one.
ensure_locale() {
    local wanted="$1" # e.g. pt_BR.UTF-8
    local short
    short=$(echo "$wanted" | sed 's/UTF-8/utf8/')
    locale -a 2>/dev/null | grep -qx "$short" && return 0
    ensure_packages locales
    as_root sed -i "s/^# *${wanted} UTF-8/${wanted} UTF-8/" /etc/locale.gen
    grep -q "^${wanted} UTF-8" /etc/locale.gen || echo "${wanted} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
}

# Packages that building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ ccache pkg-config qt6-base-dev qt6-multimedia-dev sox libcups2-dev libzint-dev)
# JSON (the journal, the scenarios, the stores) without the window library,
# so that the core builds for every system.
BUILD_PACKAGES+=(nlohmann-json3-dev)
# A window that takes the keyboard back asks the X server's time through
# Qt's platform interface, whose header is among Qt's private ones.
BUILD_PACKAGES+=(qt6-base-private-dev)
# E-mail is sent over SMTP with libcurl; reports are saved as XLSX with
# libxlsxwriter.
BUILD_PACKAGES+=(libcurl4-openssl-dev libxlsxwriter-dev)
# The helper for 32-bit interactive TEF libraries and the 32-bit stand-in are
# built for i386 by the multilib compiler, which brings the 32-bit C library
# to run them and, for the sanitized build, the 32-bit sanitizer runtimes.
if [[ "$(dpkg --print-architecture 2>/dev/null)" == amd64 ]]; then
    BUILD_PACKAGES+=(g++-multilib)
fi

# Packages that making the Debian package needs on top: CPack finds the
# programs among the installed files with file, and dpkg-shlibdeps (dpkg-dev)
# computes the libraries they depend on.
PACKAGE_PACKAGES=(dpkg-dev file)

# Packages the demo run needs on top: a spooler with a PDF printer for the
# receipts, and a virtual display for machines without one.
RUN_PACKAGES=(cups cups-client cups-bsd printer-driver-cups-pdf ghostscript fonts-dejavu-core xvfb xauth)
# Qt's own dialogs (print, save) in the user's language.
RUN_PACKAGES+=(qt6-translations-l10n)
# The system's trusted authorities, against which the e-mail server's
# certificate is verified.
RUN_PACKAGES+=(ca-certificates)

# Packages that building and running the tests needs on top.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev locales)
# The crash tests kill the program at each of its file operations (strace's
# fault injection), in a process namespace of their own (unshare).
TEST_PACKAGES+=(strace util-linux)
TEST_PACKAGES+=(qt6-translations-l10n)
# The Debian package is made and installed by a test.
TEST_PACKAGES+=("${PACKAGE_PACKAGES[@]}")
# The printing tests print on a spooler of their own (scripts/spooler.sh).
TEST_PACKAGES+=(cups cups-client cups-bsd printer-driver-cups-pdf ghostscript poppler-utils fonts-dejavu-core)
# One test queue is an office printer on A4 paper, with the generic PDF
# printer's PPD of cups-filters.
TEST_PACKAGES+=(cups-filters)
# The e-mail tests send to an SMTP server of their own (aiosmtpd, run by
# Debian's python3) with STARTTLS and implicit TLS, on certificates of a test
# authority made with openssl.
TEST_PACKAGES+=(python3-aiosmtpd openssl)
# What a cashier sees is also tested on a real X desktop: a virtual X server
# with a session bus (dbus-daemon) under three standard window managers,
# driven by real X input events (XTest); xfwm4 reads its settings from
# xfconf's daemon, and xprop tells when the manager has taken the screen.
TEST_PACKAGES+=(xvfb xauth dbus-daemon openbox metacity xfwm4 xfconf x11-utils libx11-dev libxtst-dev)
# Saved reports are opened by the readers other programs use: pdfinfo and
# pdftotext (poppler-utils), unrtf, xlrd for XLS, unzip for XLSX.
TEST_PACKAGES+=(unrtf python3-xlrd unzip)
# The certification kit's HTML report is checked in a real browser, headless
# Chromium, as the certifier opens it from the disk.
TEST_PACKAGES+=(chromium)

# Packages that the Windows stage of the tests needs on top: the MinGW-w64
# cross compiler of the posix thread model (the one whose C++ library has
# std::thread and std::mutex), Wine to run what it builds (64-bit programs
# only, so none of the 32-bit Wine that wine recommends), GoogleTest's
# sources to build it with that compiler, and the header-only JSON library.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 googletest nlohmann-json3-dev)

# Configures a build folder; extra arguments go to cmake. A folder configured
# before takes the arguments too, so that a setting the scripts add reaches
# it (cmake then only checks what changed).
configure() {
    local folder="$1"
    shift
    cmake -S "$PROJECT_ROOT" -B "$folder" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}

# Configures and builds a build folder; extra arguments go to cmake.
configure_and_build() {
    configure "$@"
    cmake --build "$1"
}

PROJECT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
