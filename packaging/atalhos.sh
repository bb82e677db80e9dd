#!/bin/sh
# Cria os atalhos do Vorpex no menu de aplicativos do usuário, um por edição (VR e ZL),
# apontando para o programa desta pasta, em português do Brasil (o programa exige o formato
# de data dia/mês/ano). Rode de novo se a pasta mudar de lugar.
set -eu
pasta=$(cd "$(dirname "$0")" && pwd)
case "$pasta" in
*[\"\`\$\\]* | *"
"*)
    echo "atalhos.sh: o caminho da pasta tem caracteres que um atalho não aceita: $pasta" >&2
    exit 1
    ;;
esac
# Um "%" no caminho é dobrado na linha Exec (códigos de campo dos atalhos).
exec_pasta=$(printf '%s' "$pasta" | sed 's/%/%%/g')
destino="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$destino"
for edicao in VR ZL; do
    arquivo="$destino/vorpex-$(printf '%s' "$edicao" | tr 'A-Z' 'a-z').desktop"
    cat >"$arquivo.tmp" <<ENTRADA
[Desktop Entry]
Type=Application
Version=1.0
Name=Vorpex $edicao
Comment=Catálogo eletrônico de peças, edição $edicao
Exec=env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$exec_pasta/Vorpex" $edicao
Path=$pasta
Icon=$pasta/vorpex.png
Terminal=false
Categories=Office;
ENTRADA
    mv -f "$arquivo.tmp" "$arquivo"
    echo "$arquivo"
done
