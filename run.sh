#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Only what running needs:
# the window, pluviar-cli with its GeoTIFF writer, the data folder and the help, in
# Release, in a build folder of its own (build-programa); the tests and benchmarks are
# ./test.sh's, in build.
set -euo pipefail
cd "$(dirname "$0")"

./tools/instala-dependencias.sh --programa

jobs=$(nproc 2>/dev/null || echo 2)
# Every option given, so that nothing cached by an earlier configure changes this build.
cmake -S . -B build-programa -DCMAKE_BUILD_TYPE=Release -DPLUVIAR_GUI=ON -DBUILD_TESTING=OFF \
  -DPLUVIAR_BENCH=OFF -DPLUVIAR_FUZZ=OFF -DPLUVIAR_SANITIZE=OFF -DPLUVIAR_WERROR=OFF
cmake --build build-programa -j"$jobs" --target pluviar pluviar-cli pluviar_geotiff dados ajuda

if [ ! -x build-programa/bin/pluviar ]; then
  echo "O programa foi compilado, mas a janela principal ainda não existe nesta versão."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Não há tela gráfica (DISPLAY vazio). Rode em uma sessão gráfica, ou com xvfb-run ./run.sh." >&2
  exit 1
fi
exec build-programa/bin/pluviar "$@"
