#!/usr/bin/env bash
# Rebuilds the data folder data/Dados from its public sources, on Debian 12:
#   sp_lim.shp/.shx/.dbf  state outline      Digital Chart of the World (gmt-dcw), via GMT
#   sp_alt.txt            altitude grid      ETOPO5 (ferret-datasets), resampled by GMT
#   ERSP.bin              stations and       data/estacoes-inmet-1961-1990.csv and
#                         municipalities     data/municipios-sp.csv (IBGE names and seats)
#   mensal.txt            monthly EI30 of    data/estacoes-inmet-1961-1990.csv
#   altitudes-sedes.csv   seat altitudes     data/altitudes-sedes-sp.csv (IBGE via DATASUS),
#                                            copied with its licence notice
#                         every station
#   W1.txt ... maxt.txt, tn.txt  the network, by pluviar-treina from the same station table
#   modelo.ini            the model, by pluviar-treina from the station table and sp_alt.txt
#                         (stations whose record looks incomplete left out: see the README)
#   sp_alt.bin            sp_alt.txt as 16-bit metres with the model's regional altitude
#                         and distance to the sea, by pluviar-dados relevo
#   manifesto.txt         every file above with its size and SHA-256, written last: the
#                         programs refuse a folder whose files no longer match it
# Installs the packages it needs (through sudo when not root). The same sources give the
# same bytes on every run. Only needed to rebuild the data, never to build or run the
# program.
#
# Usage: tools/dados/reconstroi.sh [--sem-rede | --so-modelo] [BUILD_DIR]
#   --sem-rede   leaves the network files alone (rebuilds the geography, ERSP.bin and
#                mensal.txt only)
#   --so-modelo  retrains the network files and modelo.ini alone, from the station table
#                and the sp_alt.txt already in the folder (what they depend on); needs
#                none of the geography's packages
#   BUILD_DIR   where the tools are built (default: build-dados in the repository)
set -euo pipefail

rede=1
geografia=1
if [ "${1:-}" = "--sem-rede" ]; then rede=0; shift
elif [ "${1:-}" = "--so-modelo" ]; then geografia=0; shift; fi
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$raiz/build-dados}
mkdir -p "$build" && build=$(cd "$build" && pwd) # the steps below run in a scratch folder
destino=$raiz/data/Dados
tabela=$raiz/data/estacoes-inmet-1961-1990.csv
municipios=$raiz/data/municipios-sp.csv

etopo5=/usr/share/ferret-vis/data/etopo5.cdf

# The state's bounds (degrees south and west) and the grid over them.
lon_min=44.083385 lon_max=53.142858 lat_min=19.647453 lat_max=25.390428
linhas=592 colunas=969

"$raiz/tools/instala-dependencias.sh"
faltam=()
pacotes=(gmt gmt-dcw ferret-datasets libshp-dev)
[ $geografia -eq 0 ] && pacotes=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
if [ ${#faltam[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}"
fi

cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUVIAR_GUI=OFF -DPLUVIAR_BENCH=OFF \
  -DBUILD_TESTING=OFF >/dev/null
alvos=()
[ $geografia -eq 1 ] && alvos+=(pluviar-dados)
[ $rede -eq 1 ] && alvos+=(pluviar-treina)
cmake --build "$build" --target "${alvos[@]}" -j2
dados=$build/bin/pluviar-dados
treina=$build/bin/pluviar-treina

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 700 "$tmp"
# GMT keeps its session files out of the user's folders.
export GMT_USERDIR=$tmp LC_ALL=C.UTF-8
cd "$tmp"
mkdir -p "$destino"

if [ $geografia -eq 1 ]; then

# Outline: the state's rings, longitudes 0-360; pluviar-dados brings them to -180..180,
# leaves out the rings wholly outside the bounds and winds them as shapefiles want.
gmt coast -EBR.SP -M >contorno.txt
"$dados" contorno contorno.txt "$destino/sp_lim"

# Altitude: the file's longitudes are stored rounded (last column 359.92 instead of
# 359°55'), which would shift every node by up to 0.003°; the grid is put back on its
# exact 5' nodes before the bilinear resampling onto the bounds, edges on nodes.
gmt grdconvert "$etopo5" etopo5.nc
gmt grdedit etopo5.nc -R0/359:55/-90/90
oeste=$(awk -v l="$lon_max" 'BEGIN { printf "%.6f", 360 - l }')
leste=$(awk -v l="$lon_min" 'BEGIN { printf "%.6f", 360 - l }')
gmt grdsample etopo5.nc -R"$oeste/$leste/-$lat_max/-$lat_min" -I"$colunas+n/$linhas+n" -nl -Galtitude.nc
gmt grd2xyz altitude.nc -ZTLa >altitude.txt
"$dados" grade altitude.txt "$destino/sp_alt.txt"

# Stations and municipalities; the outline just written only names the places that fall
# off it at its scale (they are kept).
"$dados" ersp "$tabela" "$municipios" "$destino"
"$dados" mensal "$tabela" "$destino/mensal.txt"
# The seats' official altitudes travel as they are, with their MIT notice.
cp "$raiz/data/altitudes-sedes-sp.csv" "$destino/altitudes-sedes.csv"
cp "$raiz/data/altitudes-sedes-sp.LICENSE" "$destino/altitudes-sedes.LICENSE"
fi

# The network and the model, from the same station table and the relief grid above,
# dated today unless PLUVIAR_DATA_TREINO (AAAA-MM-DD) says otherwise: with the same date
# a rebuild gives the same bytes.
if [ $rede -eq 1 ]; then
  "$treina" treinar --estacoes "$tabela" --grade "$destino/sp_alt.txt" --saida "$destino" \
    --data "${PLUVIAR_DATA_TREINO:-$(date -u +%F)}"
fi

# The relief's derived file (sp_alt.bin), made from sp_alt.txt for the model's radius, so
# that a start need not parse and smooth the text grid; a model without the regional
# altitude reads no such file, and a stale one goes.
if grep -q '^metodo = .*altitude-regional$' "$destino/modelo.ini" 2>/dev/null; then
  "$dados" relevo "$destino"
else
  rm -f "$destino/sp_alt.bin"
fi

# Last: the manifest of whatever the folder now holds.
"$dados" manifesto "$destino"

echo "Pasta Dados reconstruída em $destino"
