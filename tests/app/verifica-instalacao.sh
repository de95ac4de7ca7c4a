#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a Debian user
# find there; then makes the Debian packages, checks them with lintian and unpacks the main
# one alone, without the GeoTIFF package it only recommends.
# Exit 77 (skipped) when a validator is missing, after every other check has passed.
set -euo pipefail

cmake_exe=$1 build=$2 dados_fonte=$3 id=$4 bindir=$5 recursos=$6 datadir=$7
validador_desktop=$8 validador_appstream=$9
modulos=${10} mandir=${11} metainfo_exemplo=${12} cpack_exe=${13} lintian=${14} pacote_geotiff=${15}
capturas=${16} testa_pacotes=${17}
# find_program's "...-NOTFOUND" stands for a tool that is not installed.
[[ "$validador_desktop" == *-NOTFOUND ]] && validador_desktop=
[[ "$validador_appstream" == *-NOTFOUND ]] && validador_appstream=
[[ "$lintian" == *-NOTFOUND ]] && lintian=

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
# One main category (Science), so that menus list the program once; the window's class
# on X11 is the application name.
grep -qx 'Categories=Science;Geography;' "$desktop" || falha "Categories do .desktop"
grep -qx 'StartupWMClass=pluviar' "$desktop" || falha "StartupWMClass do .desktop"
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

# The software centre's two pictures, made by the build for a distributor to publish at
# PLUVIAR_URL_CAPTURAS and not installed (the list of installed files below says so):
# PNG files of the window, not blank, not the same.
for captura in janela mapa-erosividade; do
  png="$capturas/$captura.png"
  [ "$(od -An -c -j1 -N3 "$png" 2>/dev/null | tr -d ' ')" = PNG ] || falha "falta a captura $captura.png"
  [ "$(stat -c %s "$png" 2>/dev/null || echo 0)" -gt 20000 ] || falha "a captura $captura.png está quase vazia"
done
cmp -s "$capturas/janela.png" "$capturas/mapa-erosividade.png" && falha "as duas capturas são iguais"

# Each package's documentation: the licences (DEP-5) and the changelog, compressed.
for pacote in pluviar-sp "$pacote_geotiff"; do
  doc="$prefixo/$datadir/doc/$pacote"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$doc/copyright" 2>/dev/null ||
    falha "falta o copyright DEP-5 de $pacote"
  gzip -cd "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q '^pluviar-sp (' || falha "falta o changelog de $pacote"
done
# Every shipped data file has a paragraph of its own (not only the project's "*"), which
# names its source and licence; a new file in Dados without one fails here.
copyright="$prefixo/$datadir/doc/pluviar-sp/copyright"
mapfile -t padroes < <(awk '/^Files:/ { sub(/^Files:/, ""); lendo = 1 } /^[A-Z]/ && !/^Files:/ { lendo = 0 }
  lendo { for (i = 1; i <= NF; i++) if ($i != "*") print $i }' "$copyright")
for arquivo in "$prefixo/$recursos/Dados/"*; do
  caminho="data/Dados/$(basename "$arquivo")"
  listado=0
  for padrao in "${padroes[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    [[ "$caminho" == $padrao ]] && listado=1
  done
  [ "$listado" = 1 ] || falha "$caminho não tem fonte nem licença no copyright"
done
grep -q '(c) 2016 Kelvin S. do Prado' "$copyright" || falha "o copyright não traz o aviso MIT da tabela de municípios"

# The manual pages, in Portuguese, from each program's own help.
for programa in pluviar pluviar-cli; do
  gzip -cd "$prefixo/$mandir/man1/$programa.1.gz" 2>/dev/null | grep -q '^\.SH NOME' ||
    falha "falta a página de manual de $programa"
done
# Each of pluviar-cli's usage lines (one per command, and the help's and the version's) is
# a synopsis line of its own, not run together into the description; each command's own
# help follows in the page.
usos=$("$prefixo/$bindir/pluviar-cli" --help | grep -c '^ *\(Uso\|ou\): ' || true)
pagina=$(gzip -cd "$prefixo/$mandir/man1/pluviar-cli.1.gz" 2>/dev/null || true)
sinopses=$(sed -n '/^\.SH SINOPSE/,/^\.SH /p' <<<"$pagina" | grep -c '^\.B pluviar-cli$' || true)
[ "$usos" -gt 8 ] && [ "$sinopses" = "$usos" ] ||
  falha "a sinopse de pluviar-cli.1 tem $sinopses linhas de uso, não as $usos de pluviar-cli --help"
grep -q '^\.SS "Opções de estimar:"' <<<"$pagina" || falha "pluviar-cli.1 não traz a ajuda de estimar"

# Nothing but these: no test or build-only program slips into the package.
inesperados=$(cd "$prefixo" && find . -type f \
  ! -path "./$bindir/pluviar" ! -path "./$bindir/pluviar-cli" ! -path "./$modulos/libpluviar_geotiff.so" \
  ! -path "./$recursos/Dados/*" ! -path "./$recursos/Ajuda.qhc" ! -path "./$recursos/Ajuda.qch" \
  ! -path "./$recursos/exemplos/usgs-05408480-maio-2016.csv" \
  ! -path "./$datadir/applications/$id.desktop" \
  ! -path "./$datadir/metainfo/$id.metainfo.xml" ! -path "./$datadir/icons/hicolor/*/apps/$id.*" \
  ! -path "./$datadir/doc/pluviar-sp/*" ! -path "./$datadir/doc/$pacote_geotiff/*" \
  ! -path "./$mandir/man1/pluviar.1.gz" ! -path "./$mandir/man1/pluviar-cli.1.gz")
[ -z "$inesperados" ] || falha "arquivos inesperados: $inesperados"

# The installed command finds its GeoTIFF writer in its private folder.
"$prefixo/$bindir/pluviar-cli" grade --passo 1800 --saida "$prefixo/r.tif" || falha "pluviar-cli grade instalado"
rm -f "$prefixo/r.tif"

# The installed command finds its data in the share folder, not beside itself.
saida=$(printf '22.5;48.1;500\n' | "$prefixo/$bindir/pluviar-cli" estimar) || falha "pluviar-cli estimar instalado"
[[ "$saida" == "22°30'00\";48°06'00\";500;"*";rede;"* ]] || falha "pluviar-cli estimar instalado escreveu: $saida"

# The main package's files alone: grade says which package brings the GeoTIFF writer.
sozinho="$prefixo/sozinho"
"$cmake_exe" --install "$build" --prefix "$sozinho" --component principal >/dev/null
[ ! -e "$sozinho/$modulos" ] || falha "o módulo GeoTIFF está no pacote principal"
verifica_grade_sem_modulo() {
  local erro codigo=0
  erro=$("$1/$bindir/pluviar-cli" grade --passo 1800 --saida "$prefixo/s.tif" 2>&1 >/dev/null) || codigo=$?
  [ "$codigo" -ne 0 ] || falha "$2: grade sem o módulo terminou com sucesso"
  [[ "$erro" == *"instale o pacote $pacote_geotiff"* ]] || falha "$2: grade sem o módulo disse: $erro"
  [ ! -e "$prefixo/s.tif" ] || falha "$2: grade sem o módulo deixou um arquivo"
}
verifica_grade_sem_modulo "$sozinho" "instalação do componente principal"

faltam=()
if [ -n "$validador_desktop" ]; then
  "$validador_desktop" "$desktop" || falha "desktop-file-validate"
else
  faltam+=(desktop-file-validate)
fi
if [ -n "$validador_appstream" ]; then
  "$validador_appstream" validate --pedantic --no-net "$metainfo" || falha "appstreamcli validate"
  # The same with the links and screenshots a distributor turns on.
  "$validador_appstream" validate --pedantic --no-net "$metainfo_exemplo" || falha "appstreamcli validate (exemplo)"
else
  faltam+=(appstreamcli)
fi

# The Debian packages, as cpack makes them from this build: lintian finds no error and
# none of the warnings a packager met before (manual pages, description, ldconfig,
# hardening); the main package recommends the GeoTIFF one and works without it.
if [ "$testa_pacotes" != sim ]; then
  : # a distribution's package build: its packages are checked by its own tools
elif [ -n "$lintian" ] && command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  debs="$prefixo/debs"
  (cd "$build" && "$cpack_exe" -G DEB -B "$debs" --config CPackConfig.cmake >/dev/null) || falha "cpack -G DEB"
  principal=$(ls "$debs"/pluviar-sp_*.deb 2>/dev/null | head -1)
  geotiff=$(ls "$debs"/"$pacote_geotiff"_*.deb 2>/dev/null | head -1)
  if [ -z "$principal" ] || [ -z "$geotiff" ]; then
    falha "cpack não fez os dois pacotes: $(ls "$debs")"
  else
    relatorio=$("$lintian" --no-cfg --tag-display-limit 0 "$principal" "$geotiff" 2>&1) || true
    echo "$relatorio"
    grep -q '^E: ' <<<"$relatorio" && falha "lintian achou erros"
    grep -Eq '^W: .*(no-manual-page|extended-description|ldconfig|hardening-no-)' <<<"$relatorio" &&
      falha "lintian deu um dos avisos que o pacote não pode ter"
    [[ "$(dpkg-deb -f "$principal" Recommends)" == *"$pacote_geotiff"* ]] || falha "pluviar-sp não recomenda $pacote_geotiff"
    [[ "$(dpkg-deb -f "$principal" Depends)" != *libgdal* ]] || falha "pluviar-sp depende de GDAL"
    [[ "$(dpkg-deb -f "$geotiff" Depends)" == *libgdal* ]] || falha "$pacote_geotiff não depende de GDAL"
    raiz="$prefixo/raiz"
    dpkg-deb -x "$principal" "$raiz"
    verifica_grade_sem_modulo "$raiz/usr" "pacote principal sozinho"
  fi
else
  faltam+=(lintian)
fi

[ "$falhas" -eq 0 ] || exit 1
if [ ${#faltam[@]} -gt 0 ]; then
  echo "Pulado: falta ${faltam[*]}." >&2
  exit 77
fi
echo "Instalação conferida em $prefixo."
