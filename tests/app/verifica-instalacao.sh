#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs to find there.
# Exit 77 (skipped) when a validator is missing, after every other check has passed.
set -euo pipefail

cmake_exe=$1 build=$2 dados_fonte=$3 id=$4 bindir=$5 recursos=$6 datadir=$7
validador_desktop=$8 validador_appstream=$9
# find_program's "...-NOTFOUND" stands for a validator that is not installed.
[[ "$validador_desktop" == *-NOTFOUND ]] && validador_desktop=
[[ "$validador_appstream" == *-NOTFOUND ]] && validador_appstream=

prefixo=$(mktemp -d)
trap 'rm -rf "$prefixo"' EXIT
falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }

"$cmake_exe" --install "$build" --prefix "$prefixo" >/dev/null

for programa in pluviar pluviar-cli; do
  [ -x "$prefixo/$bindir/$programa" ] || falha "falta $bindir/$programa"
done
diff -r "$dados_fonte" "$prefixo/$recursos/Dados" >/dev/null || falha "$recursos/Dados difere de data/Dados"
for arquivo in Ajuda.qhc Ajuda.qch; do
  [ -s "$prefixo/$recursos/$arquivo" ] || falha "falta $recursos/$arquivo"
done
desktop="$prefixo/$datadir/applications/$id.desktop"
metainfo="$prefixo/$datadir/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || falha "falta $datadir/applications/$id.desktop"
[ -f "$metainfo" ] || falha "falta $datadir/metainfo/$id.metainfo.xml"
grep -qx 'Categories=Science;Geography;Education;' "$desktop" || falha "Categories do .desktop"
grep -qx "Icon=$id" "$desktop" || falha "Icon do .desktop"

# Each PNG icon holds the size its folder names (width and height from the IHDR chunk).
for lado in 16 24 32 48 64 128 256; do
  png="$prefixo/$datadir/icons/hicolor/${lado}x${lado}/apps/$id.png"
  if [ ! -f "$png" ]; then
    falha "falta o ícone de $lado"
    continue
  fi
  medidas=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' \n' ' ')
  read -r l1 l2 l3 l4 a1 a2 a3 a4 <<<"$medidas"
  largura=$(((l1 << 24) | (l2 << 16) | (l3 << 8) | l4))
  altura=$(((a1 << 24) | (a2 << 16) | (a3 << 8) | a4))
  [ "$largura" = "$lado" ] && [ "$altura" = "$lado" ] || falha "ícone de $lado mede ${largura}x${altura}"
done
grep -q '<svg' "$prefixo/$datadir/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null || falha "falta o ícone SVG"

# Nothing but these: no test or build-only program slips into the package.
inesperados=$(cd "$prefixo" && find . -type f \
  ! -path "./$bindir/pluviar" ! -path "./$bindir/pluviar-cli" ! -path "./lib/pluviar-sp/libpluviar_geotiff.so" \
  ! -path "./$recursos/*" ! -path "./$datadir/applications/$id.desktop" \
  ! -path "./$datadir/metainfo/$id.metainfo.xml" ! -path "./$datadir/icons/hicolor/*/apps/$id.*")
[ -z "$inesperados" ] || falha "arquivos inesperados: $inesperados"

# The installed command finds its GeoTIFF writer in lib/pluviar-sp.
"$prefixo/$bindir/pluviar-cli" grade --passo 1800 --saida "$prefixo/r.tif" || falha "pluviar-cli grade instalado"
rm -f "$prefixo/r.tif"

# The installed command finds its data in the share folder, not beside itself.
saida=$(printf '22.5;48.1;500\n' | "$prefixo/$bindir/pluviar-cli" estimar) || falha "pluviar-cli estimar instalado"
[[ "$saida" == "22°30'00\";48°06'00\";500;"*";rede;"* ]] || falha "pluviar-cli estimar instalado escreveu: $saida"

faltam=()
if [ -n "$validador_desktop" ]; then
  "$validador_desktop" "$desktop" || falha "desktop-file-validate"
else
  faltam+=(desktop-file-validate)
fi
if [ -n "$validador_appstream" ]; then
  "$validador_appstream" validate --no-net "$metainfo" || falha "appstreamcli validate"
else
  faltam+=(appstreamcli)
fi

[ "$falhas" -eq 0 ] || exit 1
if [ ${#faltam[@]} -gt 0 ]; then
  echo "Pulado: falta ${faltam[*]}." >&2
  exit 77
fi
echo "Instalação conferida em $prefixo."
