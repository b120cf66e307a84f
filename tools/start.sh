#!/usr/bin/env bash
# Sets up, builds and starts Vortano on the shipped sample data: at its first start in a profile
# its package installs the sample catalog and tables into the user's data folders.
# `tools/start.sh gridsmith` starts Gridsmith instead, on the sample tables in gridsmith/samples.
set -euo pipefail
. "$(dirname "$0")/env.sh"
arch=$(vortano_run_arch)
bdir=${BUILD_DIR:-$VORTANO_ROOT/build/$arch}
target=Vortano; [ "${1:-}" != gridsmith ] || target=gridsmith
VORTANO_ARCH=$arch BUILD_DIR=$bdir "$VORTANO_ROOT/tools/build.sh" --target $target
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
# The custom printout writes into the data source VORTANO_CUSTOM_PRINT, a SQLite database kept in
# the user's data folder ("My Tandrel Files" in the documents folder of the Wine prefix).
docs=$(vortano_wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
data=""
[ -z "$docs" ] || data=$(vortano_wine winepath -u "$docs\\Documents\\My Tandrel Files" 2>/dev/null || true)
[ -n "$data" ] || data="$VORTANO_CACHE/custom-print"
ODBCINI=$("$VORTANO_ROOT/tools/odbc/custom-print-dsn.sh" "$data")
export ODBCINI
"$VORTANO_ROOT/tools/wine-run" "$bdir/vortano/Vortano.exe" "$@"
