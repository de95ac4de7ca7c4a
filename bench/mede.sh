#!/usr/bin/env bash
# Whole-process ratios of pluviar-cli against references, each pair measured side by side
# in the same hyperfine run, so that the machine's load weighs on both alike. Prints one
# Markdown row per measure: the CPU time (user + system, mean) of the program over that of
# its reference. Ratios, not seconds, are what carry from one machine to another.
#
#   bench/mede.sh [BUILD_DIR]       (default: build; needs hyperfine, jq, gdal-bin and time)
#
# References:
#   eco_linhas      parses the same input lines and writes them back (bench/eco)
#   gdal_grid       inverse-distance weighting (power 2) of the 87 stations onto the very
#                   grid pluviar-cli grade writes
#   janela_nua      a bare Qt window with two filled lists, against the query window as the
#                   program starts it (inicio_janela), each ending once its lists are filled
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
cli=$build/bin/pluviar-cli
eco=$build/bin/eco_linhas
dados=$raiz/data/Dados
estacoes=$raiz/data/estacoes-inmet-1961-1990.csv
execucoes=${EXECUCOES:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "carga no início: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) núcleos" >&2

# 100,000 places inside the state, decimal degrees, altitude empty (taken from the grid):
# random points over the bounds, kept where estimar answers.
awk 'BEGIN { srand(21); for (i = 0; i < 300000; i++)
  printf "%.6f;%.6f;\n", -(19.65 + rand() * 5.74), -(44.09 + rand() * 9.05) }' >"$tmp/candidatos.txt"
"$cli" --dados "$dados" estimar <"$tmp/candidatos.txt" >"$tmp/respostas.txt" || true
paste -d'|' "$tmp/candidatos.txt" "$tmp/respostas.txt" |
  awk -F'|' 'n < 100000 { split($2, c, ";"); if (c[4] != "") { print $1; n++ } }' >"$tmp/lugares.txt"
[ "$(wc -l <"$tmp/lugares.txt")" -eq 100000 ] || { echo "poucos lugares dentro do estado" >&2; exit 1; }

# CPU seconds (user + system) of the two commands of a hyperfine export.
razao() {
  jq -r '[.results[] | (.user + .system)] | "\(.[1] / .[0] | . * 100 | round / 100)× (\(.[1] | . * 1000 | round) ms CPU contra \(.[0] | . * 1000 | round) ms)"' "$1"
}

mede() { # file name, title, reference command, program command (each reads the places)
  hyperfine --warmup 1 --runs "$execucoes" --export-json "$tmp/$1.json" \
    -n referencia "$3 <$tmp/lugares.txt" -n programa "$4 <$tmp/lugares.txt" >&2
  echo "| $2 | $(razao "$tmp/$1.json") |"
}

echo "| medida | razão |"
echo "|---|---|"
mede estimar "estimar, 100.000 lugares, contra eco_linhas" "$eco" "$cli --dados $dados estimar"
mede mensal "estimar --mensal, 100.000 lugares, contra eco_linhas" "$eco" "$cli --dados $dados --mensal estimar"

# The 87 stations as points for gdal_grid (x = longitude, y = latitude, z = altitude: the
# values do not change its work).
awk -F';' 'NR == 1 { print "x,y,z" } NR > 1 { print $5 "," $4 "," $6 }' "$estacoes" >"$tmp/estacoes.csv"
cat >"$tmp/estacoes.vrt" <<VRT
<OGRVRTDataSource><OGRVRTLayer name="estacoes"><SrcDataSource>$tmp/estacoes.csv</SrcDataSource>
<GeometryType>wkbPoint</GeometryType><GeometryField encoding="PointFromColumns" x="x" y="y" z="z"/>
</OGRVRTLayer></OGRVRTDataSource>
VRT

# The grid of grade at each step, and gdal_grid onto the same extent and size.
for passo in 30 10; do
  "$cli" --dados "$dados" grade --saida "$tmp/r$passo.tif" --passo "$passo"
  read -r x0 dx y0 dy colunas linhas < <(gdalinfo -json "$tmp/r$passo.tif" |
    jq -r '"\(.geoTransform[0]) \(.geoTransform[1]) \(.geoTransform[3]) \(.geoTransform[5]) \(.size[0]) \(.size[1])"')
  x1=$(awk -v a="$x0" -v d="$dx" -v n="$colunas" 'BEGIN { printf "%.10f", a + d * n }')
  y1=$(awk -v a="$y0" -v d="$dy" -v n="$linhas" 'BEGIN { printf "%.10f", a + d * n }')
  gdal=(gdal_grid -q -a invdist:power=2 -l estacoes -zfield z -txe "$x0" "$x1" -tye "$y0" "$y1"
    -outsize "$colunas" "$linhas" -ot Float32 -of GTiff "$tmp/estacoes.vrt" "$tmp/g$passo.tif")
  hyperfine -N --warmup 1 --runs "$execucoes" --export-json "$tmp/grade$passo.json" \
    -n referencia "${gdal[*]}" -n programa "$cli --dados $dados grade --saida $tmp/r$passo.tif --passo $passo" >&2
  echo "| grade --passo $passo ($colunas × $linhas células) contra gdal_grid invdist | $(razao "$tmp/grade$passo.json") |"
done

# The window, exec to ready (its lists filled), on the offscreen platform, and its peak
# resident memory there, against a bare Qt window with two lists (bench/janela).
export QT_QPA_PLATFORM=offscreen
hyperfine -N --warmup 1 --runs "$execucoes" --export-json "$tmp/janela.json" \
  -n referencia "$build/bin/janela_nua" -n programa "$build/bin/inicio_janela" >&2
jq -r '[.results[] | .mean] | "| janela, exec até pronta (tempo real), contra uma janela Qt nua com duas listas | \(.[1] / .[0] | . * 100 | round / 100)× (\(.[1] | . * 1000 | round) ms contra \(.[0] | . * 1000 | round) ms) |"' "$tmp/janela.json"
pico() { # the median peak RSS, in kB, of a program over the runs
  for _ in $(seq "$execucoes"); do /usr/bin/time -f %M "$1" 2>&1 >/dev/null | tail -n 1; done | sort -n |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
nua=$(pico "$build/bin/janela_nua")
janela=$(pico "$build/bin/inicio_janela")
awk -v p="$janela" -v r="$nua" 'BEGIN { printf "| janela, pico de memória residente, contra a mesma janela nua | %.2f× (%.0f MB contra %.0f MB) |\n", p / r, p / 1024, r / 1024 }'

echo "carga no fim: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
