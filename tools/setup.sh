#!/usr/bin/env bash
# Prepares a Debian 12 machine (as root) to build and test Vortano: packages, then the
# cross-built dependencies. Idempotent: a second run finds everything in place.
set -euo pipefail
. "$(dirname "$0")/env.sh"

# fonts-dejavu-core: the only fonts the test programs see (tools/test-fonts.conf).
# cups, printer-driver-cups-pdf, libcups2:i386 and poppler-utils: printing for real, to PDF files
# the tests read back (tools/print/cups.sh).
PACKAGES="cmake ninja-build ccache dpkg-dev ca-certificates
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 wine32:i386 xvfb xauth imagemagick python3 fonts-dejavu-core
  libboost1.74-dev libspdlog-dev libfmt-dev googletest
  unixodbc libodbc2 libodbc2:i386 libsqliteodbc libsqliteodbc:i386
  cups printer-driver-cups-pdf libcups2:i386 poppler-utils"

mkdir -p "$VORTANO_CACHE"
exec 7>"$VORTANO_CACHE/setup.lock"
flock 7   # parallel builds wait for one set-up

stamp=$VORTANO_CACHE/packages-$(echo "$PACKAGES" | sha256sum | cut -c1-16)
if [ ! -f "$stamp" ]; then
  [ "$(id -u)" = 0 ] || { echo "tools/setup.sh must install packages as root" >&2; exit 1; }
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    cat > /etc/apt/sources.list.d/vortano-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  apt-get update -q >/dev/null
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $PACKAGES >/dev/null
  mkdir -p "$VORTANO_CACHE"; touch "$stamp"
fi

# Both architectures' dependencies: i686 for the shipped programs, x86_64 where this host
# cannot run 32-bit code (see env.sh). One after the other: each build already uses every core,
# and they share the unpacked sources.
archs="i686"; vortano_host_runs_32bit || archs="i686 x86_64"
for a in $archs; do
  if ! "$VORTANO_ROOT/tools/deps.sh" "$a" > "$VORTANO_CACHE/deps-$a.path" 2> "$VORTANO_CACHE/deps-$a.log"; then
    echo "dependency build for $a failed:" >&2; tail -n 40 "$VORTANO_CACHE/deps-$a.log" >&2; exit 1
  fi
done
vortano_wine_prefix
