#!/usr/bin/env bash
# Checks what scripts/setup.sh leaves on a machine: no package that brings a system service
# (one that would start now and at every boot), and the locale scripts/run.sh asks for.
# Usage: check_setup.sh services|locale
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

case "${1:-}" in
services)
    status=0
    # The package list of setup.sh, as written there.
    for p in $(sed -n '/^packages=(/,/^)/p' "$root/scripts/setup.sh" | sed -e 's/#.*//' -e '/packages=(/d' -e '/^)/d'); do
        # Packages named by setup.sh are installed by it; look at the files each one ships.
        files="$(dpkg -L "$p" 2>/dev/null)" || { echo "not installed: $p (run scripts/setup.sh)"; status=1; continue; }
        services="$(grep -E '^(/usr)?/lib/systemd/system/[^/]+\.(service|socket)$|^/etc/init\.d/[^/]+$' <<<"$files")"
        if [ -n "$services" ]; then
            echo "setup.sh installs $p, which brings a system service:"
            echo "$services"
            status=1
        fi
    done
    exit $status
    ;;
locale)
    if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
        echo "pt_BR.UTF-8 is not generated (scripts/setup.sh generates it)"
        exit 1
    fi
    # What the program sees under scripts/run.sh: the Brazilian short date and sorting.
    day="$(LC_ALL=pt_BR.UTF-8 date -d 2026-03-05 +%x 2>&1)"
    if [ "$day" != "05/03/2026" ]; then
        echo "pt_BR.UTF-8 short date is '$day', expected 05/03/2026"
        exit 1
    fi
    sorted="$(printf 'Zebra\nárvore\nÁgua\nabacaxi\n' | LC_ALL=pt_BR.UTF-8 sort | tr '\n' ' ')"
    if [ "$sorted" != "abacaxi Água árvore Zebra " ]; then
        echo "pt_BR.UTF-8 sorts as '$sorted'"
        exit 1
    fi
    echo "pt_BR.UTF-8: $day; $sorted"
    ;;
*)
    echo "usage: $0 services|locale" >&2
    exit 2
    ;;
esac
