# Shared settings of the build and test scripts; sourced, not run.
: "${VORTANO_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/vortano}"
export VORTANO_CACHE
export WINEPREFIX="${WINEPREFIX:-$VORTANO_CACHE/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"

# Creates the Wine prefix once; concurrent callers wait for the first.
vortano_wine_prefix() {
  [ -f "$WINEPREFIX/.vortano-ready" ] && return 0
  mkdir -p "$VORTANO_CACHE"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.vortano-ready" ]; then
      rm -rf "$WINEPREFIX"
      # No Mono or Gecko prompts: nothing here needs them.
      WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.vortano-ready"
    fi
  ) 9>"$VORTANO_CACHE/wineprefix.lock"
}

# A persistent wineserver makes each program start cheap; stopped by vortano_wine_stop.
vortano_wine_start() {
  vortano_wine_prefix
  wineserver -p 600 >/dev/null 2>&1 &
  sleep 0.2
}
vortano_wine_stop() { wineserver -k >/dev/null 2>&1 || true; }

# A virtual display for GUI code, unless one is already given.
vortano_display_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n=$((90 + RANDOM % 400))
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    VORTANO_XVFB_PID=$!
    export DISPLAY=":$n"
    sleep 0.5
  fi
}
vortano_display_stop() { [ -n "${VORTANO_XVFB_PID:-}" ] && kill "$VORTANO_XVFB_PID" 2>/dev/null || true; }
