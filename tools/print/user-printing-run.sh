#!/usr/bin/env bash
# Runs a command with the printing tools/start.sh gives a user, set up as it does, with the cache
# and data folders under a scratch home folder of mode 700; CUPS_SERVER, VORTANO_PDF_QUEUE and
# VORTANO_PDF_FOLDER name that server's PDF queue for the command. The test run's display,
# wineserver and prefix stay.
#   tools/print/user-printing-run.sh SCRATCH_FOLDER COMMAND [ARGS...]
set -u
scratch=${1:?usage: user-printing-run.sh SCRATCH_FOLDER COMMAND [ARGS...]}
shift
export HOME=$scratch/home
unset VORTANO_CACHE XDG_CACHE_HOME VORTANO_DATA XDG_DATA_HOME CUPS_SERVER
. "$(dirname "$0")/../env.sh"
. "$VORTANO_ROOT/tools/print/user-printing.sh"
print_dir=$(vortano_user_print_dir)
# A server an earlier run left behind (it was killed) must not outlive the folder it writes into.
[ ! -d "$scratch" ] || "$VORTANO_ROOT/tools/smoke/leftovers.sh" stop "$scratch"
# Made with the modes the print set-up asks for, whatever the caller's umask (the command keeps it).
rm -rf "$scratch"; (umask 022 && mkdir -p "$scratch/home")
chmod 755 "$scratch"; chmod 700 "$scratch/home"
# The server ends with this run also when the run is killed (ctest's time limit), which no trap sees.
"$VORTANO_ROOT/tools/smoke/leftovers.sh" watch "$scratch" $$ || { echo "user-printing-run: no watcher for $scratch"; exit 1; }
# Stopped however the command ends, a failed set-up included.
trap 'vortano_user_printing_stop "$print_dir"' EXIT
: > "$scratch/Orva.ini"
vortano_user_printing "$print_dir" "$scratch/Orva.ini" || { echo "user-printing-run: the user's print set-up failed"; exit 1; }
"$@"
