#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev libqt6sql6-sqlite qt6-svg-dev
    libsqlite3-dev sqlite3 zlib1g-dev libzip-dev libqrencode-dev
    libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libxlsxwriter-dev
    fonts-dejavu-core xvfb xauth imagemagick poppler-utils zbar-tools vsftpd
    python3-pyftpdlib
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
