#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest:
# first the README's Release build (GUI tests on Qt's offscreen platform), whose Debian
# package is then made with cpack exactly as the README says, then the Debian source
# package (tools/pacote-debian.sh), and then the non-GUI tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and last the fuzz targets,
# built with clang and run briefly over their seeds. Warnings are errors here,
# so that a new one fails the tests rather than a distributor's build.
set -euo pipefail
cd "$(dirname "$0")"

./tools/instala-dependencias.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# Every option given, so that nothing cached by an earlier configure leaves a part out.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DPLUVIAR_WERROR=ON \
  -DPLUVIAR_GUI=ON -DBUILD_TESTING=ON -DPLUVIAR_BENCH=ON -DPLUVIAR_FUZZ=OFF -DPLUVIAR_SANITIZE=OFF
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
(cd build && cpack -G DEB)

# The Debian source package and its binary packages, built by dpkg-buildpackage in a copy
# of the tree, lintian on the .changes and the autopkgtest on this machine. "nocheck":
# the same tests have just run above, on the same sources; the package build would only
# repeat them.
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" ./tools/pacote-debian.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPLUVIAR_SANITIZE=ON -DPLUVIAR_GUI=OFF -DPLUVIAR_BENCH=OFF \
  -DPLUVIAR_WERROR=ON -DBUILD_TESTING=ON -DPLUVIAR_FUZZ=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The fuzz targets as the README builds them, each run over its seeds for a moment: new
# inputs go to a scratch folder, never into the checkout.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUVIAR_FUZZ=ON \
  -DPLUVIAR_GUI=OFF -DPLUVIAR_BENCH=OFF -DPLUVIAR_WERROR=ON -DBUILD_TESTING=ON -DPLUVIAR_SANITIZE=OFF
cmake --build build-fuzz -j"$jobs" --target fuzz
rascunho=$(mktemp -d)
trap 'rm -rf "$rascunho"' EXIT
for alvo in build-fuzz/bin/fuzz_*; do
  nome=$(basename "$alvo")
  sementes=tests/fuzz/${nome#fuzz_}/semente
  mkdir -p "$rascunho/$nome"
  if [ -d "$sementes" ]; then
    "$alvo" -runs=2000 -max_len=4096 "$rascunho/$nome" "$sementes"
  else
    "$alvo" -runs=2000 -max_len=4096 "$rascunho/$nome"
  fi
done
