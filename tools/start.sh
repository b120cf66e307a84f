#!/usr/bin/env bash
# Sets up, builds and starts Vortano on the shipped sample data: at its first start in a profile
# its package installs the sample catalog and tables into the user's data folders.
# `tools/start.sh gridsmith` starts Gridsmith instead, on the user's tables folder (the sample
# tables of gridsmith/samples when the ini file names none yet).
# Both print through a print server of their own with the PDF queue VortanoPDF, stopped when the
# program ends; the machine's own printers are offered beside it.
set -eEuo pipefail
# A step that fails says which, instead of ending the start without a word: the line of this script
# and its command; for a function that gave up (its "return"), the step that called it; for a
# command that failed inside a function, also the function and where in it. Said once, by the
# start itself, not again by a subshell the step ran in.
stopped_at() {
  local line=$1 command=$2 depth=${#FUNCNAME[@]} step where=""
  [ "$BASHPID" = $$ ] || return 0
  # The step of this script: the failing line itself, or the line that called the functions.
  step=$line
  [ "$depth" -le 2 ] || step=${BASH_LINENO[depth - 2]}
  case $command in return|return\ *) command=$(source_line "${BASH_SOURCE[1]}" "$line") ;; esac
  [ "$depth" -le 2 ] || where=" ($(source_line "$0" "$step")), in ${FUNCNAME[1]} at ${BASH_SOURCE[1]##*/} line $line"
  echo "start.sh: stopped at line $step$where: $command" >&2
}
# Line N of a script, without its indent and comment.
source_line() { sed -n "$2{s/^[[:space:]]*//; s/[[:space:]]\{1,\}#.*//; p; q}" "$1" 2>/dev/null; }
trap 'stopped_at "$LINENO" "$BASH_COMMAND"' ERR
. "$(dirname "$0")/env.sh"
arch=$(vortano_run_arch)
bdir=${BUILD_DIR:-$VORTANO_ROOT/build/$arch}
target=Vortano; [ "${1:-}" != gridsmith ] || target=gridsmith
# The programs are told of the checkout, the build folder, the cache and the data folder (their
# data and PDF folders); refused before anything is built when one of them cannot be named to them.
vortano_windows_names "checkout=$VORTANO_ROOT" "build folder (BUILD_DIR)=$bdir" \
  "cache folder (VORTANO_CACHE; by default in the home folder)=$VORTANO_CACHE" \
  "data folder (VORTANO_DATA; by default in the home folder)=$VORTANO_DATA" || exit 1
# The user's profile, moved out of the cache folder where earlier scripts made it; held from here
# to the end, so that no other start moves it or stops its wineserver meanwhile.
vortano_choose_profile
# The set-up and the build say themselves why they failed.
VORTANO_ARCH=$arch BUILD_DIR=$bdir "$VORTANO_ROOT/tools/build.sh" --target $target || exit 1
vortano_run_begin   # a virtual display only when none is given
. "$VORTANO_ROOT/tools/print/user-printing.sh"
print_dir=$(vortano_user_print_dir)
# However the start ends, each resource of its run is stopped, whatever the stop of another does; one
# that did not stop is named, and the start then fails.
start_end() {
  local status=$? failed=0
  if ! vortano_user_printing_stop "$print_dir"; then
    echo "start.sh: the print server of $print_dir did not stop." >&2
    failed=1
  fi
  vortano_run_end || failed=1
  [ "$failed" = 0 ] || [ "$status" != 0 ] || status=1
  exit "$status"
}
trap start_end EXIT
unix_path() { vortano_wine winepath -u "$1" 2>/dev/null; }

# The user ini file, <application data>\TDR\Orva.ini, under whatever case it was created.
appdata=$(vortano_wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
ini_dir=$(unix_path "$appdata\\TDR")
[ -n "$appdata" ] && [ -n "$ini_dir" ] || { echo "start.sh: the Wine profile has no application-data folder" >&2; exit 1; }
mkdir -p "$ini_dir"
ini=$(find "$ini_dir" -maxdepth 1 -iname orva.ini -print -quit)
[ -n "$ini" ] || { ini=$ini_dir/Orva.ini; : > "$ini"; }
# A print set-up that cannot make PDFs says so, and the program starts all the same.
if vortano_user_printing "$print_dir" "$ini"; then vortano_user_printing_check "$print_dir" || true; fi

if [ "${1:-}" = gridsmith ]; then
  # Gridsmith reads its tables folder from the key Vortano's first start writes; before that, the
  # folder Vortano would choose gets copies of the sample tables.
  if ! grep -qi '^[ \t]*Tables[ \t]*=' "$ini"; then
    docs=$(vortano_wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
    tables_win="$docs\\Documents\\My Tandrel Files\\Tables"
    tables=$(unix_path "$tables_win")
    vortano_make_folder "$tables"
    # Each table whole or not at all: one cut short by a full disk would stay, never copied again.
    for sample in "$VORTANO_ROOT"/gridsmith/samples/*; do
      [ ! -e "$tables/${sample##*/}" ] || continue
      cp "$sample" "$tables/.${sample##*/}.new" && mv "$tables/.${sample##*/}.new" "$tables/${sample##*/}" || {
        rm -f "$tables/.${sample##*/}.new"
        echo "start.sh: the sample table ${sample##*/} could not be copied into $tables$(vortano_full_note "$tables")" >&2
        exit 1
      }
    done
    ini_default "$ini" "ID" "Tables" "$tables_win"
  fi
  vortano_display_note Gridsmith
  "$VORTANO_ROOT/tools/wine-run" "$bdir/gridsmith/gridsmith.exe"
  exit
fi
# The custom printout writes into the data source VORTANO_CUSTOM_PRINT, a SQLite database kept in
# the user's data folder ("My Tandrel Files" in the documents folder of the Wine prefix).
docs=$(vortano_wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
data=""
[ -z "$docs" ] || data=$(unix_path "$docs\\Documents\\My Tandrel Files" || true)
[ -n "$data" ] || data="$VORTANO_CACHE/custom-print"
ODBCINI=$("$VORTANO_ROOT/tools/odbc/custom-print-dsn.sh" "$data") || exit 1
export ODBCINI
vortano_display_note Vortano
"$VORTANO_ROOT/tools/wine-run" "$bdir/vortano/Vortano.exe" "$@"
