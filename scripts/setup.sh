#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test, and the Brazilian
# Portuguese locale the program runs with. Installs no system service: test and demo servers
# are started by the tests and by scripts/run.sh as their own children.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev libqt6sql6-sqlite qt6-svg-dev
    libsqlite3-dev sqlite3 zlib1g-dev libzip-dev libqrencode-dev
    libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libxlsxwriter-dev libsodium-dev
    fonts-dejavu-core qt6-translations-l10n xvfb xauth imagemagick poppler-utils zbar-tools
    locales
    # test and demo FTP servers (run as children of the tests and the demo)
    python3-pyftpdlib
    # the Debian package and its checks (cmake --build build --target deb; tests/updates/tst_bundle)
    dpkg-dev lintian desktop-file-utils appstream
    # fuzzing of the file readers (tests/fuzz): clang with libFuzzer and the sanitizers
    clang libclang-rt-dev
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The program's dates, sorting and date-format check want what a Brazilian desktop has.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
    if grep -q '^[# ]*pt_BR\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        $sudo sed -i 's/^[# ]*\(pt_BR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    else
        echo 'pt_BR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen
fi
