#!/usr/bin/env bash
# Builds the Debian source package and its binary packages from this checkout as a
# distribution would, in a scratch folder: the upstream tarball from the checkout's files
# (without debian/), dpkg-buildpackage -us -uc on it, lintian --pedantic on the .changes
# (an error or a warning fails), and then the autopkgtest of debian/tests with the "null"
# runner, which installs the packages on this machine (as root) and removes them after.
#
# Usage: tools/pacote-debian.sh [PASTA]
#   PASTA  where the packages are left (default: build-deb in the checkout)
# DEB_BUILD_OPTIONS is passed on as given; ./test.sh sets "nocheck", because the same
# tests have just run in its Release build.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
saida=${1:-$raiz/build-deb}

for programa in dpkg-buildpackage dpkg-parsechangelog lintian autopkgtest git xz; do
  command -v "$programa" >/dev/null || { echo "Falta $programa (tools/instala-dependencias.sh)." >&2; exit 1; }
done

cd "$raiz"
fonte=$(dpkg-parsechangelog -S Source)
versao=$(dpkg-parsechangelog -S Version)
upstream=${versao%-*}
epoca=$(dpkg-parsechangelog -S Timestamp)

rm -rf "$saida"
mkdir -p "$saida"
saida=$(cd "$saida" && pwd)

# The upstream tarball: the files git knows or would add (uncommitted edits included),
# without debian/, in name order with the changelog's time and no owner, so that the same
# files give the same bytes.
lista=$(mktemp)
trap 'rm -f "$lista"' EXIT
git -C "$raiz" ls-files -z --cached --others --exclude-standard --deduplicate |
  while IFS= read -r -d '' arquivo; do
    [[ "$arquivo" == debian/* ]] && continue
    [ -e "$arquivo" ] && printf '%s\0' "$arquivo"
  done >"$lista"
tar --null -T "$lista" --sort=name --mtime="@$epoca" --owner=0 --group=0 --numeric-owner \
  --transform "s,^,$fonte-$upstream/," -cf - | xz -6 -T1 >"$saida/${fonte}_$upstream.orig.tar.xz"

arvore=$saida/$fonte-$upstream
tar -xf "$saida/${fonte}_$upstream.orig.tar.xz" -C "$saida"
cp -a "$raiz/debian" "$arvore/debian"

(cd "$arvore" && dpkg-buildpackage -us -uc)

changes=$(ls "$saida"/"${fonte}_${versao}"_*.changes)
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$changes"

# The installed packages' own tests, then the packages removed again.
codigo=0
autopkgtest "$changes" -- null || codigo=$?
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pluviar-sp pluviar-sp-geotiff pluviar-sp-data >/dev/null || true
# autopkgtest's exit code 8 means "no test ran", which is a failure here too.
[ "$codigo" -eq 0 ] || { echo "autopkgtest falhou (código $codigo)." >&2; exit 1; }
echo "Pacotes em $saida:"
ls "$saida"
