#!/usr/bin/env bash
# Sets up, builds and starts Vortano on the shipped sample data.
set -euo pipefail
. "$(dirname "$0")/env.sh"
arch=$(vortano_run_arch)
VORTANO_ARCH=$arch "$VORTANO_ROOT/tools/build.sh"
bdir=${BUILD_DIR:-$VORTANO_ROOT/build/$arch}
vortano_run_begin   # a virtual display only when none is given
trap vortano_run_end EXIT
if [ -f "$bdir/app/Vortano.exe" ]; then
  "$VORTANO_ROOT/tools/wine-run" "$bdir/app/Vortano.exe" "$@"
  exit
fi
echo "The Vortano main window is not built yet: running the platform smoke program instead." >&2
"$VORTANO_ROOT/tools/wine-run" "$bdir/tools/smoke/smoke_tests.exe"
