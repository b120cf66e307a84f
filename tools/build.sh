#!/usr/bin/env bash
# Sets up (tools/setup.sh) and builds. Arguments go to `cmake --build` (e.g. --target utility_tests).
#   VORTANO_ARCH  i686 (the shipped programs) or x86_64; default: the one this host can run
#   BUILD_DIR     build folder; default build/<arch>
#   VORTANO_BUILD_TESTS  ON (default) or OFF
#   VORTANO_BUILD_BENCHES  ON or OFF: the benchmark and sample-writer programs; default ON, OFF on
#                 hosts of fewer than 4 cores (no test runs them; there they add minutes to a cold build)
#   VORTANO_OPT   optimisation flag; default -O3 for the shipped i686 tree, -O1 for the x86_64 tree
#   VORTANO_ASSERTIONS  ON or OFF: the standard library's bounds and iterator checks; default ON
#                 for the x86_64 tree (it runs the tests), OFF for the shipped i686 tree
#   VORTANO_PCH   ON or OFF (default): precompiled third-party headers for the larger targets;
#                 measured on 2 cores they saved nothing (our own and Boost.Units headers dominate)
#   VORTANO_UNITY  ON (default) or OFF: the folders that call vortano_unity_here() compile their
#                 sources eight to a compiler run; OFF when editing one of their sources often
set -euo pipefail
. "$(dirname "$0")/env.sh"
# What the build makes (the test programs' output folders among it) is others' to read, never to
# write, whatever the caller's umask: a print server the tests start below such a folder refuses one
# that others may write.
umask 022
arch=${VORTANO_ARCH:-$(vortano_run_arch)}
"$VORTANO_ROOT/tools/setup.sh" "$arch"
bdir=${BUILD_DIR:-$VORTANO_ROOT/build/$arch}
deps=$(cat "$VORTANO_CACHE/deps-$arch.path")
# One build at a time in a folder: two configures at once break each other, and two builds would
# write the same files.
vortano_make_folder "$bdir" || exit 1
exec 4>"$bdir/.build.lock"
flock -n 4 || { echo "Waiting for another build in $bdir to end." >&2; flock 4; }
vortano_forget_foreign_tree "$VORTANO_ROOT" "$bdir"
# A compiler cache outside the checkout keeps fresh clones (CI) from compiling everything again.
export CCACHE_DIR="$VORTANO_CACHE/ccache" CCACHE_BASEDIR="$VORTANO_ROOT" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=4G
# What the cache needs to serve sources compiled with a precompiled header; the header's checksum
# is kept beside it, so that its contents (which name the build folder) do not enter the hash.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,pch_external_checksum
tests=${VORTANO_BUILD_TESTS:-ON}
benches_default=ON; [ "$(nproc)" -ge 4 ] || benches_default=OFF
benches=${VORTANO_BUILD_BENCHES:-$benches_default}
# The x86_64 tree exists to run the tests where 32-bit code cannot run; at -O1 its
# serialization-heavy sources compile about a third faster, which keeps a cold CI run short.
# Benchmark figures want VORTANO_OPT=-O3 in a folder of their own.
opt_default=-O3; [ "$arch" = i686 ] || opt_default=-O1
opt=${VORTANO_OPT:-$opt_default}
assertions_default=OFF; [ "$arch" = i686 ] || assertions_default=ON
assertions=${VORTANO_ASSERTIONS:-$assertions_default}
pch=${VORTANO_PCH:-OFF}
unity=${VORTANO_UNITY:-ON}
if [ ! -f "$bdir/build.ninja" ] || [ "$(cat "$bdir/.deps" 2>/dev/null)" != "$deps $tests $benches $opt $assertions $pch $unity" ]; then
  cmake -S "$VORTANO_ROOT" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="$opt -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$VORTANO_ROOT/cmake/mingw-$arch.cmake" -DVORTANO_DEPS_DIR="$deps" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DVORTANO_BUILD_TESTS="$tests" \
    -DVORTANO_BUILD_BENCHES="$benches" -DVORTANO_LIBRARY_ASSERTIONS="$assertions" -DVORTANO_PCH="$pch" \
    -DVORTANO_UNITY="$unity" >/dev/null
  echo "$deps $tests $benches $opt $assertions $pch $unity" > "$bdir/.deps"
fi
cmake --build "$bdir" "$@"
