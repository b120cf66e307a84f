#!/usr/bin/env bash
# Without arguments: sets up, builds everything and runs every test (the CI command).
# With arguments: runs ctest with them in an existing build folder (BUILD_DIR), building nothing.
set -euo pipefail
. "$(dirname "$0")/env.sh"
run_arch=$(vortano_run_arch)
if [ $# -eq 0 ]; then
  # The shipped 32-bit programs must always build, whatever this host can run.
  if [ "$run_arch" = i686 ]; then
    VORTANO_ARCH=i686 BUILD_DIR="$VORTANO_ROOT/build/i686" "$VORTANO_ROOT/tools/build.sh"
  else
    # Where they cannot run, building them only proves that they compile and link: at -O1, without
    # tests, benchmarks or sample writers, in a folder of its own so that an -O3 build/i686 stays.
    VORTANO_ARCH=i686 BUILD_DIR="$VORTANO_ROOT/build/i686-check" VORTANO_OPT=-O1 VORTANO_BUILD_TESTS=OFF \
      VORTANO_BUILD_BENCHES=OFF "$VORTANO_ROOT/tools/build.sh"
    echo "This host cannot run 32-bit code: the tests run as 64-bit Windows programs." >&2
    VORTANO_ARCH=$run_arch BUILD_DIR="$VORTANO_ROOT/build/$run_arch" "$VORTANO_ROOT/tools/build.sh"
  fi
fi
bdir=${BUILD_DIR:-$VORTANO_ROOT/build/$run_arch}
# The data-access tests connect to a SQLite data source of their own, never the machine's.
ODBCINI=$("$VORTANO_ROOT/tools/odbc/test-dsn.sh" "$bdir/odbc")
export ODBCINI
vortano_run_begin
# Printing goes to a print server of the run's own, with a PDF queue in the build tree.
eval "$("$VORTANO_ROOT/tools/print/cups.sh" start "$bdir/print")"
trap 'flock -u 9; "$VORTANO_ROOT/tools/print/cups.sh" stop "$bdir/print"; vortano_run_end' EXIT
cd "$bdir"
ctest --output-on-failure -j"$(nproc)" "$@"
