#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and the distributor's tool, publishes the sample
# catalogue of both editions on two local FTP hosts and starts the program (edition VR unless
# another is named), which installs its catalogue and photos from them on the first start of an
# empty program folder. The demo's user data (orders, quotations, settings) stay in
# build/demo-home/, never in your own documents folder.
# Usage: scripts/run.sh [VR|ZL]
# With VORPEX_DEMO_UPDATE=1 it shows a real self-update instead (see the end of this file).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
edition="$(printf '%s' "${1:-VR}" | tr '[:lower:]' '[:upper:]')"
case "$edition" in
VR | ZL) ;;
*)
    echo "unknown edition \"${1}\": scripts/run.sh takes VR or ZL" >&2
    exit 2
    ;;
esac
"$root/scripts/setup.sh"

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

# Only what the demo runs: the program and the distributor's tool (the tests, benchmarks and
# fuzz targets are built by scripts/test.sh).
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target Vorpex vorpex-dist

bin="$root/build/bin"
# The program folder is the executable's folder: the catalogue ("Dados/<edition>"), the photos
# and the advertisements arrive there from the FTP hosts. VORPEX_DEMO_FRESH=1 empties it first,
# so that the program installs everything again, and empties the demo's user data too.
home="$root/build/demo-home"
if [ "${VORPEX_DEMO_FRESH:-0}" = 1 ]; then
    rm -rf "$bin/Dados" "$bin/Fotos" "$bin/Anuncios" "$bin/Cabecalhos" "$bin/atualizacao.fds" "$home"
fi
# The distributor's side: a sample catalogue of both editions (build/distribuidor/) and the
# FTP tree of content packages that "vorpex-dist package" builds from it (build/demo-ftp/tree/),
# signed with the build's own key (build/keys/distribuidor.key, the one the program trusts
# unless it was built with VORPEX_SIGNING_PUBLIC_KEY; VORPEX_SIGNING_KEY names the secret key
# that goes with that one).
dist="$root/build/distribuidor"
ftp="$root/build/demo-ftp"
tree="$ftp/tree"
fdss="$tree/catalogo/newVorpex/Desktop/FDSs"
key="${VORPEX_SIGNING_KEY:-$root/build/keys/distribuidor.key}"
if [ ! -f "$key" ]; then
    echo "no signing key at $key (VORPEX_SIGNING_KEY names a secret key of \"vorpex-dist keygen\")" >&2
    exit 1
fi
for e in VR ZL; do
    if [ ! -f "$dist/Dados/$e/PRODUTO.FDS" ]; then
        "$bin/vorpex-dist" sample --edition "$e" --products 5000 --out "$dist" 2>/dev/null
        rm -f "$fdss/Instalacao.zip"
    fi
done
# A tree signed with another key (a build folder made anew) is packaged again.
signed_with="$(sha256sum "$key" | cut -d' ' -f1)"
if [ ! -f "$fdss/Instalacao.zip" ] || [ "$(cat "$ftp/assinatura" 2>/dev/null)" != "$signed_with" ]; then
    rm -rf "$tree/catalogo/newVorpex/Desktop/"{FDSs,FOTOS,CABECALHOS}
    "$bin/vorpex-dist" package --input "$dist" --out "$tree" --signing-key "$key" >/dev/null
    echo "$signed_with" >"$ftp/assinatura"
fi
# The distributor publishes an update every day: today's is there.
touch "$fdss/Atualizacao.zip"

# Demo services: two ERP simulators and two FTP hosts on loopback serve as the primary and the
# secondary servers, unless the program folder names servers of its own in Servidores.ini. The
# simulators record what they receive in build/erp/; the FTP hosts (tools/ftpserver.py) serve
# build/demo-ftp/tree/ with two accounts made up for the run; all stop with the program.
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
            --catalogue "$dist" --edition "$edition" --version "$("$bin/Vorpex" --version)" ${fail:+--fail "$fail"} \
            </dev/null >"$erp/$name.log" 2>&1 &
        pids+=($!)
    done
    trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
    # The FTP hosts on the primary and the secondary port (VORPEX_FTP_PORT1/VORPEX_FTP_PORT2),
    # with both accounts; VORPEX_FTP_RATE (bytes a second) makes them a slow link.
    port1="${VORPEX_FTP_PORT1:-2121}"
    port2="${VORPEX_FTP_PORT2:-3400}"
    secret() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'; }
    pass1="$(secret)"
    pass2="$(secret)"
    # Account 1 only reads; account 2 also publishes the program (VORPEX_DEMO_UPDATE).
    mkdir -p "$ftp"
    (umask 077 && printf 'demo-leitura:%s:elr\ndemo-envio:%s\n' "$pass1" "$pass2" >"$ftp/users")
    for role in primario:$port1 secundario:$port2; do
        IFS=: read -r name port <<<"$role"
        rm -f "$ftp/$name.port"
        /usr/bin/python3 "$bin/ftpserver.py" --root "$tree" --users "$ftp/users" --port "$port" \
            --port-file "$ftp/$name.port" --parent-pid $$ ${VORPEX_FTP_RATE:+--rate "$VORPEX_FTP_RATE"} \
            --log "$ftp/$name.events" </dev/null >"$ftp/$name.log" 2>&1 &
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
    (umask 077 && cat >"$servers" <<INI
; demo services of scripts/run.sh: rewritten at every run; delete this line to keep your own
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
fi

# The program wants the day/month/year short date format of a Brazilian locale. Its documents
# folder (the user data, "<documents>/VR") is build/demo-home/Documents.
run_program() {
    mkdir -p "$home/Documents" "$home/.config"
    env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" "$@"
}

if [ "${VORPEX_DEMO_UPDATE:-0}" != 1 ]; then
    run_program "$bin/Vorpex" "$edition"
    exit
fi

# VORPEX_DEMO_UPDATE=1: a real self-update. A newer build of the program (build/next/Vorpex,
# one build number up) is published with "vorpex-dist publish" on the two demo FTP hosts and on
# the demo services; the program starts from a program folder of its own (build/demo/, sharing
# the catalogue of build/bin/), finds the newer version, downloads it, replaces itself and
# restarts. The replacement's own run is in build/demo/BAT_LOG.log.
if [ "${#pids[@]}" -eq 0 ]; then
    echo "VORPEX_DEMO_UPDATE needs the demo services, but $servers is your own" >&2
    exit 1
fi
cmake --build "$root/build" --target Vorpex-next >/dev/null
demo="$root/build/demo"
rm -rf "$demo" "$tree/catalogo/newVorpex/Desktop/EXEs"
mkdir -p "$demo" "$tree/catalogo/newVorpex/Desktop/EXEs"
cp "$bin/Vorpex" "$demo/Vorpex"
for item in Dados Fotos Anuncios Cabecalhos atualizacao.fds; do
    if [ -e "$bin/$item" ]; then ln -s "$bin/$item" "$demo/$item"; fi
done
"$bin/vorpex-dist" publish --executable "$root/build/next/Vorpex" --name Vorpex \
    --ftp "127.0.0.1:$port1" --ftp "127.0.0.1:$port2" --ftp-user demo-envio --ftp-password "$pass2" \
    --service "http://127.0.0.1:$first/" --service "http://127.0.0.1:$second/" --signing-key "$key"
(umask 077 && grep -v '^;' "$servers" >"$demo/Servidores.ini")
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
