#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and the sample catalogue, and runs it.
# Usage: scripts/run.sh [VR|ZL]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
edition="${1:-VR}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

bin="$root/build/bin"
# The program folder is the executable's folder: give it the bundled sample catalogue once.
for e in VR ZL; do
    if [ ! -f "$bin/Dados/$e/PRODUTO.FDS" ]; then
        "$bin/vorpex-dist" sample --edition "$e" --products 5000 --out "$bin"
    fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: set DISPLAY (or QT_QPA_PLATFORM=offscreen) to see the program's windows." >&2
fi
exec "$bin/Vorpex" "$edition"
