#!/usr/bin/env bash
# Sets up a fresh machine, builds everything, gives the program folder the sample catalogue
# of both editions and starts the program (edition VR unless another is named).
# Usage: scripts/run.sh [VR|ZL]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
edition="${1:-VR}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

bin="$root/build/bin"
# The program folder is the executable's folder: it holds the catalogue ("Dados/<edition>").
for e in VR ZL; do
    if [ ! -f "$bin/Dados/$e/PRODUTO.FDS" ]; then
        "$bin/vorpex-dist" sample --edition "$e" --products 5000 --out "$bin" 2>/dev/null
    fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<MSG
There is no display to show the program on. Run it under a virtual one, for example:

    xvfb-run -a -s "-screen 0 1366x768x24" scripts/run.sh $edition

(xvfb-run comes with the xvfb package the setup installed), and look at it with
    DISPLAY=:99 /usr/bin/import -window root shot.png
when Xvfb runs on display :99.
MSG
    exit 1
fi

# Demo ERP services: two simulators on loopback serve as the primary and the secondary service,
# unless the program folder names servers of its own in Servidores.ini. They record what they
# receive in build/erp/ and stop with the program.
erp="$root/build/erp"
servers="$bin/Servidores.ini"
pids=()
if [ ! -f "$servers" ] || grep -q '^; demo services of scripts/run.sh' "$servers"; then
    mkdir -p "$erp"
    first="${VORPEX_ERP_PORT1:-18081}"
    second="${VORPEX_ERP_PORT2:-18082}"
    # VORPEX_ERP_FAIL1/VORPEX_ERP_FAIL2 make one of them misbehave (--fail, e.g. "hang").
    for role in primario:$first:${VORPEX_ERP_FAIL1:-} secundario:$second:${VORPEX_ERP_FAIL2:-}; do
        IFS=: read -r name port fail <<<"$role"
        "$bin/vorpex-dist" erp --address 127.0.0.1 --port "$port" --record "$erp/$name.jsonl" \
            --catalogue "$bin" --edition "$edition" --version "1.0.0.0" ${fail:+--fail "$fail"} \
            </dev/null >"$erp/$name.log" 2>&1 &
        pids+=($!)
    done
    cat >"$servers" <<INI
; demo services of scripts/run.sh: rewritten at every run; delete this line to keep your own
[Servidores]
PrimeiroEndereco=http://127.0.0.1:$first/
SegundoEndereco=http://127.0.0.1:$second/
INI
    trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
fi

# The program wants the day/month/year short date format of a Brazilian locale.
env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$bin/Vorpex" "$edition"
