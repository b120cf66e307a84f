# Shared settings of the build and test scripts; sourced, not run.
VORTANO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${VORTANO_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/vortano}"
export VORTANO_CACHE
# One 64-bit prefix runs both 32- and 64-bit programs.
export WINEPREFIX="${WINEPREFIX:-$VORTANO_CACHE/wineprefix64}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"

# Some hosts (virtual machines without 32-bit compatibility mode) cannot execute 32-bit x86 code
# at all; there the same sources are built and tested as 64-bit Windows programs.
vortano_host_runs_32bit() {
  [ -n "${VORTANO_HOST_32:-}" ] || {
    # A user-mode emulator registered for i386 binaries would run Wine, but far too slowly to be of use.
    if grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386; then VORTANO_HOST_32=no
    elif /usr/lib/wine/wine --version >/dev/null 2>&1; then VORTANO_HOST_32=yes; else VORTANO_HOST_32=no; fi
    export VORTANO_HOST_32
  }
  [ "$VORTANO_HOST_32" = yes ]
}
# The architecture whose programs this host can run: the shipped one where possible.
vortano_run_arch() { if vortano_host_runs_32bit; then echo i686; else echo x86_64; fi; }

vortano_wine() {
  if vortano_host_runs_32bit; then
    wine "$@"
  else
    WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 "$@"
  fi
}

# Creates the Wine prefix once; concurrent callers wait for the first.
vortano_wine_prefix() {
  [ -f "$WINEPREFIX/.vortano-ready" ] && return 0
  mkdir -p "$VORTANO_CACHE"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.vortano-ready" ]; then
      rm -rf "$WINEPREFIX"
      # No Mono or Gecko prompts: nothing here needs them.
      WINEDLLOVERRIDES="mscoree,mshtml=" vortano_wine wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine prefix could not be created in $WINEPREFIX" >&2; exit 1; }
      touch "$WINEPREFIX/.vortano-ready"
    fi
  ) 9>"$VORTANO_CACHE/wineprefix.lock"
}

# A persistent wineserver makes each program start cheap; stopped by vortano_wine_stop.
vortano_wine_start() {
  vortano_wine_prefix
  wineserver -p 900 >/dev/null 2>&1 &
  sleep 0.3
}
vortano_wine_stop() { wineserver -k >/dev/null 2>&1 || true; }

# A virtual display for GUI code, unless one is already given.
vortano_display_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 140); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    VORTANO_XVFB_PID=$!
    export DISPLAY=":$n"
    sleep 0.5
  fi
}
vortano_display_stop() { if [ -n "${VORTANO_XVFB_PID:-}" ]; then kill "$VORTANO_XVFB_PID" 2>/dev/null || true; fi; }
