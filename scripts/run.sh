#!/usr/bin/env bash
# Sets up a fresh machine, builds everything, gives the program folder the sample catalogue
# of both editions and starts the program (edition VR unless another is named).
# Usage: scripts/run.sh [VR|ZL]
# With VORPEX_DEMO_UPDATE=1 it shows a real self-update instead (see the end of this file).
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
            --catalogue "$bin" --edition "$edition" --version "$("$bin/Vorpex" --version)" ${fail:+--fail "$fail"} \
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
run_program() {
    env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$@"
}

if [ "${VORPEX_DEMO_UPDATE:-0}" != 1 ]; then
    run_program "$bin/Vorpex" "$edition"
    exit
fi

# VORPEX_DEMO_UPDATE=1: a real self-update. A newer build of the program (build/next/Vorpex,
# one build number up) is published with "vorpex-dist publish" on two local FTP hosts and on
# the demo services; the program starts from a program folder of its own (build/demo/, sharing
# the catalogue of build/bin/), finds the newer version, downloads it, replaces itself and
# restarts. The replacement's own run is in build/demo/BAT_LOG.log.
if [ "${#pids[@]}" -eq 0 ]; then
    echo "VORPEX_DEMO_UPDATE needs the demo services, but $servers is your own" >&2
    exit 1
fi
cmake --build "$root/build" --target Vorpex-next >/dev/null
demo="$root/build/demo"
ftp="$root/build/demo-ftp"
rm -rf "$demo" "$ftp"
mkdir -p "$demo" "$ftp/tree/catalogo/newVorpex/Desktop/EXEs"
cp "$bin/Vorpex" "$demo/Vorpex"
for item in Dados Fotos Anuncios Cabecalhos atualizacao.fds; do
    if [ -e "$bin/$item" ]; then ln -s "$bin/$item" "$demo/$item"; fi
done
# Two accounts made up for this run: downloads (1) and uploads (2).
secret() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'; }
pass1="$(secret)"
pass2="$(secret)"
(umask 077 && printf 'demo-leitura:%s\ndemo-envio:%s\n' "$pass1" "$pass2" >"$ftp/users")
for name in primario secundario; do
    /usr/bin/python3 "$bin/ftpserver.py" --root "$ftp/tree" --users "$ftp/users" \
        --port-file "$ftp/$name.port" --parent-pid $$ </dev/null >"$ftp/$name.log" 2>&1 &
    pids+=($!)
done
for name in primario secundario; do
    for _ in $(seq 100); do
        if [ -s "$ftp/$name.port" ]; then break; fi
        sleep 0.1
    done
    if [ ! -s "$ftp/$name.port" ]; then
        echo "the demo FTP host $name did not start: see $ftp/$name.log" >&2
        exit 1
    fi
done
port1="$(cat "$ftp/primario.port")"
port2="$(cat "$ftp/secundario.port")"
"$bin/vorpex-dist" publish --executable "$root/build/next/Vorpex" --name Vorpex \
    --ftp "127.0.0.1:$port1" --ftp "127.0.0.1:$port2" --ftp-user demo-envio --ftp-password "$pass2" \
    --service "http://127.0.0.1:$first/" --service "http://127.0.0.1:$second/"
(umask 077 && cat >"$demo/Servidores.ini" <<INI
[Servidores]
PrimeiroEndereco=http://127.0.0.1:$first/
SegundoEndereco=http://127.0.0.1:$second/
FTPPrimario=127.0.0.1
FTPPortaPrimario=$port1
FTPSecundario=127.0.0.1
FTPPortaSecundario=$port2
FTPUsuario1=demo-leitura
FTPSenha1=$pass1
FTPUsuario2=demo-envio
FTPSenha2=$pass2
INI
)
echo "Vorpex $("$demo/Vorpex" --version) starts in $demo; version $("$root/build/next/Vorpex" --version) is published"
run_program "$demo/Vorpex" "$edition" || true
# When the program handed over to the replacement script, the script restarts the new version;
# the demo servers stay until that one ends.
log="$demo/BAT_LOG.log"
if [ -f "$log" ]; then
    for _ in $(seq 600); do
        if grep -qE '^(NOVA VERSAO|VERSAO ANTERIOR|ERRO: nao foi possivel restaurar)' "$log"; then break; fi
        sleep 0.5
    done
    cat "$log"
    pid="$(sed -n 's/^INICIADO: .*(processo \([0-9]*\))$/\1/p' "$log" | tail -n 1)"
    if [ -n "$pid" ]; then
        echo "Vorpex $("$demo/Vorpex" --version) runs (process $pid)"
        while kill -0 "$pid" 2>/dev/null; do sleep 1; done
    fi
fi
