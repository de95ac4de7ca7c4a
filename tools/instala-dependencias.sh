#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build, the tests and the program still lack.
# With --programa, only what building and running the program needs (./run.sh); without,
# also the tests', the benchmarks' and the packaging checks' (./test.sh), among them the
# Debian source package's build (debhelper) and its installed tests (autopkgtest).
# Uses sudo when not run as root. Safe to run again: installed packages are left alone.
set -euo pipefail

pacotes=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6help6 libqt6sql6-sqlite qt6-documentation-tools
  qt6-qpa-plugins libgl-dev libxkbcommon-dev sqlite3
  libshp-dev libeigen3-dev libgdal-dev libssl-dev
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  libfast-float-dev fonts-dejavu-core
  locales
  hyperfine jq time
)
if [ "${1:-}" != --programa ]; then
  pacotes+=(
    gdal-bin appstream desktop-file-utils dpkg-dev file help2man lintian
    debhelper autopkgtest git xz-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils
    clang libclang-rt-14-dev
  )
fi

faltam=()
for p in "${pacotes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    faltam+=("$p")
  fi
done
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

if [ ${#faltam[@]} -gt 0 ]; then
  if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "Faltam pacotes (${faltam[*]}) e não há sudo para instalá-los." >&2
    exit 1
  fi
  echo "Instalando: ${faltam[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}"
fi

# A locale with a decimal comma lets the tests prove that reading numbers ignores the
# user's locale; the program itself needs none.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  "${sudo[@]}" localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 || echo "Aviso: não foi possível gerar o locale pt_BR.UTF-8." >&2
fi
