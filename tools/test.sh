#!/usr/bin/env bash
# Without arguments: sets up, builds everything and runs every test (the CI command).
# With arguments: runs ctest with them in an existing build folder (BUILD_DIR), building nothing;
# a folder of 32-bit programs on a host that cannot run them runs under the i386 emulation.
#   VORTANO_32BIT_TESTS  what the run without arguments adds on a host without 32-bit execution:
#                        "ci" (default: the shipped programs' smoke run, the acceptance test's
#                        walk through Vortano, and the tests of the utility, datatables, pipe and
#                        dtl libraries and of pumpcatalog's model),
#                        "all" (every 32-bit test) or "none"
set -euo pipefail
given_run_dir=${VORTANO_RUN_DIR:-}
. "$(dirname "$0")/env.sh"
# Tests get a display, wineserver and Wine prefix of their own, apart from those of a Vortano that
# tools/start.sh runs (the user's profile): its windows would take the foreground, and while it
# runs, programs started in its prefix keep the printer list it found.
[ -n "$given_run_dir" ] || export VORTANO_RUN_DIR=$VORTANO_CACHE/test-run
export VORTANO_WINEPREFIX=$VORTANO_RUN_DIR/wineprefix64 WINEPREFIX=$VORTANO_RUN_DIR/wineprefix64
# What this host can run is decided once, after set-up (a fresh machine has no Wine before it) and
# outside any emulation, for every script this run starts.
[ $# -gt 0 ] || "$VORTANO_ROOT/tools/setup.sh"
vortano_host_runs_32bit || true
run_arch=$(vortano_run_arch)
no_emulator="qemu-i386 10 or later is missing (Debian's package qemu-user from the bookworm-backports suite, which tools/setup.sh installs when it can)"

# The run's own data sources and print server, then ctest in FOLDER; under the i386 emulation
# where the folder holds 32-bit programs that this host cannot run itself.
run_tests() (
  set -e
  bdir=$1; shift
  ODBCINI=$("$VORTANO_ROOT/tools/odbc/test-dsn.sh" "$bdir/odbc")
  export ODBCINI
  # Printing goes to a print server of the run's own, with a PDF queue in the build tree.
  # A server that did not start fails the run here, not later in every test that prints.
  . "$VORTANO_ROOT/tools/print/settings.sh"
  vortano_print_start "$bdir/print" ||
    { echo "test.sh: the print server of $bdir/print did not start" >&2; exit 1; }
  trap 'flock -u 9; "$VORTANO_ROOT/tools/print/cups.sh" stop "$bdir/print"' EXIT
  if [ "$(vortano_tree_arch "$bdir")" = i686 ] && ! vortano_host_runs_32bit; then
    qemu=$(vortano_i386_emulator) || { echo "test.sh: $no_emulator: $bdir cannot run here" >&2; exit 1; }
    "$VORTANO_ROOT/tools/i386-namespace" "$qemu" "$VORTANO_ROOT/tools/ctest-run" "$bdir" "$@"
  else
    "$VORTANO_ROOT/tools/ctest-run" "$bdir" "$@"
  fi
)

if [ $# -gt 0 ]; then
  run_tests "${BUILD_DIR:-$VORTANO_ROOT/build/$run_arch}" "$@"
  exit
fi

# The shipped 32-bit programs must always build, whatever this host can run.
if [ "$run_arch" = i686 ]; then
  VORTANO_ARCH=i686 BUILD_DIR="$VORTANO_ROOT/build/i686" "$VORTANO_ROOT/tools/build.sh"
  run_tests "$VORTANO_ROOT/build/i686"
  exit
fi

# This host cannot run 32-bit code: the tests run as 64-bit Windows programs, and the 32-bit
# programs under the i386 emulation. Their tree is built at -O1, without benchmarks or sample
# writers, in a folder of its own so that an -O3 build/i686 stays; in CI only the test programs
# it runs there.
tests32=${VORTANO_32BIT_TESTS:-ci}
if [ "$tests32" != none ]; then
  if ! qemu=$(vortano_i386_emulator); then
    echo "test.sh: $no_emulator: the 32-bit programs are built but not run on this host." >&2
    tests32=none
  elif [ "$(id -u)" != 0 ]; then
    # The namespace maps every user id, so that the print server's filters run as lp there too:
    # only root may write such a map.
    echo "test.sh: the 32-bit programs run under qemu-i386 in a namespace that only root may make:" \
      "they are built but not run for an ordinary user." >&2
    tests32=none
  elif ! "$VORTANO_ROOT/tools/i386-namespace" "$qemu" /usr/lib/wine/wine --version >/dev/null 2>&1; then
    # binfmt_misc of a namespace's own needs Linux 6.7 or later.
    echo "test.sh: 32-bit Wine does not start under qemu-i386 in a private namespace on this host:" \
      "the 32-bit programs are built but not run." >&2
    tests32=none
  fi
fi
check=$VORTANO_ROOT/build/i686-check
# Of pumpcatalog's tests the model's (label pumpcatalog_model, a program of their own), not its
# graph, printouts and windows. The acceptance test drives the shipped Vortano.exe from outside:
# it links none of the program's code, so it adds only its own four sources.
ci_labels='^(programs|acceptance|utility|datatables|pipe|dtl|pumpcatalog_model)$'
ci_targets="Vortano gridsmith programs_tests acceptance_tests utility_tests datatables_tests pipe_tests
  dtl_tests pumpcatalog_model_tests pumpcatalog_link_tests pumpcatalog_critics_link_tests"
build32() {
  VORTANO_ARCH=i686 BUILD_DIR=$check VORTANO_OPT=-O1 VORTANO_BUILD_BENCHES=OFF VORTANO_BUILD_TESTS=$1 \
    "$VORTANO_ROOT/tools/build.sh" "${@:2}"
}
# shellcheck disable=SC2086
case $tests32 in
  none) build32 OFF ;;
  ci) build32 ON --target $ci_targets ;;
  all) build32 ON ;;
  *) echo "test.sh: VORTANO_32BIT_TESTS is ci, all or none, not \"$tests32\"" >&2; exit 1 ;;
esac
echo "This host cannot run 32-bit code: the tests run as 64-bit Windows programs." >&2
VORTANO_ARCH=$run_arch BUILD_DIR="$VORTANO_ROOT/build/$run_arch" "$VORTANO_ROOT/tools/build.sh"

set +e
# The 64-bit tests wait on each other for the desktop and leave a core idle: the 32-bit tests run
# beside them, on a display and Wine prefix of their own so that their windows take no focus.
# Their output follows the 64-bit run's.
pid32=""
if [ "$tests32" != none ]; then
  log32=$check/emulated-tests.log
  echo "32-bit tests under the i386 emulation ($tests32) run beside the 64-bit tests; their report follows." >&2
  (
    started=$(date +%s)
    export VORTANO_RUN_DIR=$VORTANO_RUN_DIR/emulated32
    unset DISPLAY
    if [ "$tests32" = ci ]; then run_tests "$check" -L "$ci_labels"; else run_tests "$check"; fi
    rc32=$?
    echo "32-bit tests under the i386 emulation took $(( $(date +%s) - started )) s."
    exit "$rc32"
  ) > "$log32" 2>&1 &
  pid32=$!
fi
run_tests "$VORTANO_ROOT/build/$run_arch"
rc=$?
if [ -n "$pid32" ]; then
  wait "$pid32"
  rc32=$?
  echo "32-bit tests under the i386 emulation ($tests32):" >&2
  cat "$log32" >&2
  [ "$rc" -ne 0 ] || rc=$rc32
fi
exit "$rc"
