#!/usr/bin/env bash
# Sets up, builds and starts Vortano on the shipped sample data; `tools/start.sh gridsmith` starts
# Gridsmith instead, on the sample tables in gridsmith/samples.
set -euo pipefail
. "$(dirname "$0")/env.sh"
arch=$(vortano_run_arch)
VORTANO_ARCH=$arch "$VORTANO_ROOT/tools/build.sh"
bdir=${BUILD_DIR:-$VORTANO_ROOT/build/$arch}
vortano_run_begin   # a virtual display only when none is given
trap vortano_run_end EXIT
if [ "${1:-}" = gridsmith ]; then
  # Gridsmith only reads the user ini file. A first start gets one that names a tables folder
  # holding copies of the sample tables; an existing ini file is left as it is.
  appdata=$(vortano_wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
  ini=$(vortano_wine winepath -u "$appdata\\TDR\\orva.ini" 2>/dev/null)
  if [ -n "$appdata" ] && [ -n "$ini" ] && [ ! -f "$ini" ]; then
    tables="$VORTANO_CACHE/gridsmith-tables"
    mkdir -p "$tables" "$(dirname "$ini")"
    cp -n "$VORTANO_ROOT"/gridsmith/samples/* "$tables"/
    printf '[ID]\r\nTables=%s\r\n' "$(vortano_wine winepath -w "$tables" 2>/dev/null | tr -d '\r')" > "$ini"
  fi
  "$VORTANO_ROOT/tools/wine-run" "$bdir/gridsmith/gridsmith.exe"
  exit
fi
if [ -f "$bdir/app/Vortano.exe" ]; then
  "$VORTANO_ROOT/tools/wine-run" "$bdir/app/Vortano.exe" "$@"
  exit
fi
echo "The Vortano main window is not built yet: running the platform smoke program instead." >&2
"$VORTANO_ROOT/tools/wine-run" "$bdir/tools/smoke/smoke_tests.exe"
