#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./tools/instala-dependencias.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"

if [ ! -x build/bin/pluviar ]; then
  echo "O programa foi compilado, mas a janela principal ainda não existe nesta versão."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Não há tela gráfica (DISPLAY vazio). Rode em uma sessão gráfica, ou com xvfb-run ./run.sh." >&2
  exit 1
fi
exec build/bin/pluviar "$@"
