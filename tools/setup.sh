#!/usr/bin/env bash
# Prepares a Debian 12 machine to build and test Vortano: packages, then the cross-built
# dependencies. Idempotent: a second run finds everything in place.
# Arguments: the architectures whose dependencies to build (default: every one the tests use);
# tools/build.sh asks only for the one it builds, so a first start does not wait for the other.
# Any user may run it: packages that are missing are installed as root, through sudo where the
# user may use it; otherwise it names the one command for root to run:
#   tools/setup.sh --packages    (as root) installs the packages only
set -euo pipefail
. "$(dirname "$0")/env.sh"

# lld: the linker (see the top CMakeLists.txt).
# fonts-dejavu-core: the only fonts the test programs see (tools/test-fonts.conf).
# libodbcinst2:i386: the 32-bit SQLite driver reads its data source's settings through it; without
# it each connection silently opens an empty database of its own.
# cups, printer-driver-cups-pdf, libcups2:i386 and poppler-utils: printing for real, to PDF files
# the tests read back (tools/print/cups.sh).
# locales: the sources of the locales that tests build for themselves with localedef.
PACKAGES="cmake ninja-build ccache dpkg-dev ca-certificates lld
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 wine32:i386 xvfb xauth imagemagick python3 fonts-dejavu-core
  libboost1.74-dev libspdlog-dev libfmt-dev googletest
  unixodbc libodbc2 libodbc2:i386 libodbcinst2:i386 libsqliteodbc libsqliteodbc:i386
  cups printer-driver-cups-pdf libcups2:i386 poppler-utils locales"

apt_sources=(/etc/apt/sources.list /etc/apt/sources.list.d/)
has_deb_src() { grep -rqs '^Types:.*deb-src\|^deb-src' "${apt_sources[@]}"; }
# What only root can do is missing: a package, the i386 architecture (its packages are missing
# then), or the source entries the dependency build fetches from.
missing_packages() {
  local p
  for p in $PACKAGES; do
    # A name without an architecture answers for each one installed.
    dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || echo "$p"
  done
  has_deb_src || echo "(a deb-src entry in the apt sources)"
}

install_packages() {
  local log=/var/log/vortano-setup.log
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  if ! has_deb_src; then
    cat > /etc/apt/sources.list.d/vortano-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  # shellcheck disable=SC2086
  { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $PACKAGES; } \
    >"$log" 2>&1 || { tail -n 20 "$log" >&2; echo "tools/setup.sh: the packages could not be installed (see $log)" >&2; return 1; }
}

# Where this host cannot run 32-bit code, the 32-bit programs run under a user-mode emulator:
# qemu-i386 10 or later, from Debian's backports suite (Debian 12's own 7.2 is far too slow for
# Wine). Only the emulator is installed: it is registered inside the test runs' own namespace
# (tools/i386-namespace), never for the whole machine, so the package that would is left out.
emulator_missing() { ! vortano_host_runs_32bit && ! vortano_i386_emulator >/dev/null; }
install_i386_emulator() {
  if ! apt-cache madison qemu-user 2>/dev/null | grep -q bookworm-backports; then
    if ! grep -rqs '^[^#]*bookworm-backports' "${apt_sources[@]}"; then
      cat > /etc/apt/sources.list.d/vortano-backports.sources <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    fi
    apt-get update -q >/dev/null 2>&1 || true
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user/bookworm-backports \
    >/dev/null 2>&1 || true
  vortano_i386_emulator >/dev/null || echo "tools/setup.sh: qemu-i386 10 or later could not be installed" \
    "(package qemu-user from Debian's bookworm-backports suite): 32-bit programs cannot run on this host." >&2
}

root_command="$(printf '%q' "$VORTANO_ROOT/tools/setup.sh") --packages"
if [ "${1:-}" = --packages ]; then
  [ "$(id -u)" = 0 ] || { echo "tools/setup.sh --packages installs packages: run it as root" >&2; exit 1; }
  install_packages
  if emulator_missing; then install_i386_emulator; fi
  exit 0
fi

vortano_make_folder "$VORTANO_CACHE" && vortano_private_file "$VORTANO_CACHE/setup.lock"
exec 7>"$VORTANO_CACHE/setup.lock"
flock 7   # parallel builds wait for one set-up

stamp=$VORTANO_CACHE/packages-$(echo "$PACKAGES" | sha256sum | cut -c1-16)
if [ ! -f "$stamp" ]; then
  missing=$(missing_packages)
  if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ]; then
      install_packages
    elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
      echo "tools/setup.sh: installing what is missing as root, through sudo:" $missing >&2
      sudo "$VORTANO_ROOT/tools/setup.sh" --packages ||
        { echo "tools/setup.sh: sudo could not install them; as root, run: $root_command" >&2; exit 1; }
    else
      echo "tools/setup.sh: missing, and only root can install them:" $missing >&2
      echo "tools/setup.sh: as root, run: $root_command" >&2
      exit 1
    fi
    missing=$(missing_packages)
    [ -z "$missing" ] || { echo "tools/setup.sh: still missing after the install:" $missing >&2; exit 1; }
  fi
  touch "$stamp"
fi

if emulator_missing; then
  if [ "$(id -u)" = 0 ]; then install_i386_emulator
  else
    echo "tools/setup.sh: qemu-i386 10 or later is missing (package qemu-user from Debian's bookworm-backports" \
      "suite): 32-bit programs cannot run on this host; as root, run: $root_command" >&2
  fi
fi

# Both architectures' dependencies: i686 for the shipped programs, x86_64 where this host
# cannot run 32-bit code (see env.sh). At the same time: each build has single-file steps
# (GoogleTest, the JPEG library's configuration) that would leave cores idle.
archs="i686"; vortano_host_runs_32bit || archs="i686 x86_64"
[ $# -eq 0 ] || archs="$*"
pids=""
for a in $archs; do
  "$VORTANO_ROOT/tools/deps.sh" "$a" > "$VORTANO_CACHE/deps-$a.path.new" 2> "$VORTANO_CACHE/deps-$a.log" &
  pids="$pids $!"
done
# shellcheck disable=SC2086
set -- $pids
for a in $archs; do
  if ! wait "$1"; then
    wait
    echo "dependency build for $a failed:" >&2; tail -n 40 "$VORTANO_CACHE/deps-$a.log" >&2; exit 1
  fi
  shift
  # Replaced whole: a build of another run reads it outside the lock, and an emptied file made it
  # configure without its dependencies.
  mv -f "$VORTANO_CACHE/deps-$a.path.new" "$VORTANO_CACHE/deps-$a.path"
done
vortano_wine_prefix
