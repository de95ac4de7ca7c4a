#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build, the tests and the program still lack.
# Uses sudo when not run as root. Safe to run again: installed packages are left alone.
set -euo pipefail

pacotes=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6help6 libqt6sql6-sqlite qt6-documentation-tools
  libgl-dev libxkbcommon-dev
  libshp-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfast-float-dev
  poppler-utils fonts-dejavu-core
)

faltam=()
for p in "${pacotes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    faltam+=("$p")
  fi
done
[ ${#faltam[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Faltam pacotes (${faltam[*]}) e não há sudo para instalá-los." >&2; exit 1; }
  sudo=(sudo)
fi
echo "Instalando: ${faltam[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}"
