#!/usr/bin/env bash
# What a check of the scripts started below its scratch folder and left running: print servers with
# their keepers, wineservers with Wine's processes, virtual displays. Found by the records they keep
# there and stopped by the ids recorded, each only once no run holds it any more (the same locks the
# runs hold: a run of the folder that has started meanwhile keeps what it uses).
#   leftovers.sh stop FOLDER         stops what runs below FOLDER, of this user's
#   leftovers.sh watch FOLDER PID    returns at once; once the process PID has ended, however it
#                                    ended, stops what runs below FOLDER
# ctest ends a check that runs too long with SIGKILL, to it and the processes below it: no trap sees
# it, and the servers the check started run on their own, no longer below it. The watcher is not
# below it either, and holds none of its descriptors (ctest's output pipe, the runs' locks).
set -u
action=${1:?usage: leftovers.sh stop FOLDER | watch FOLDER PID}
folder=${2:?usage: leftovers.sh stop FOLDER | watch FOLDER PID}
. "$(dirname "$0")/../env.sh"

# LOCK: no run holds it (it is free to take alone), or it is missing.
unheld() {
  local fd
  [ -f "$1" ] || return 0
  exec {fd}<"$1" || return 1
  flock -n -x "$fd"
  local free=$?
  exec {fd}<&-
  return $free
}

stop_below() {
  local record dir
  [ -d "$folder" ] || return 0
  # Wine's programs end with their wineserver; a prefix's record lies beside it.
  while IFS= read -r -d '' record; do
    dir=${record%.wineserver}
    unheld "$dir.runs.lock" && WINEPREFIX=$dir vortano_wine_stop
  done < <(find "$folder" -name drive_c -prune -o -name '*.wineserver' -type f -user "$(id -u)" -print0 2>/dev/null)
  # A print folder: its locks and logs (tools/print/cups.sh stops its server and keeper).
  while IFS= read -r -d '' record; do
    "$VORTANO_ROOT/tools/print/cups.sh" stop "$(dirname "$record")" >/dev/null 2>&1
  done < <(find "$folder" -name drive_c -prune -o -name server.lock -type f -user "$(id -u)" -print0 2>/dev/null)
  while IFS= read -r -d '' record; do
    dir=$(dirname "$record")
    unheld "$dir/testrun.lock" && VORTANO_RUN_DIR=$dir vortano_display_stop
  done < <(find "$folder" -name drive_c -prune -o -name xvfb.display -type f -user "$(id -u)" -print0 2>/dev/null)
}

case $action in
stop) stop_below ;;
watch)
  pid=${3:?usage: leftovers.sh watch FOLDER PID}
  start=$(vortano_process_start "$pid") || { echo "leftovers.sh: no process $pid to watch" >&2; exit 1; }
  # Detached: its parent ends at once, and it keeps no descriptor of the check's but its folder's name.
  ( exec setsid "$BASH" "$0" wait "$folder" "$pid" "$start" </dev/null >/dev/null 2>&1 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- & )
  ;;
wait)
  pid=${3:?} start=${4:?}
  # Descriptors above 9 of the check's (locks taken with exec {fd}) are not kept either.
  for fd in "/proc/$$/fd/"*; do
    fd=${fd##*/}
    [ "$fd" -le 9 ] || exec {fd}>&-
  done 2>/dev/null
  while [ "$(vortano_process_start "$pid" 2>/dev/null)" = "$start" ]; do sleep 0.5; done
  stop_below
  ;;
*) echo "usage: leftovers.sh stop FOLDER | watch FOLDER PID" >&2; exit 1 ;;
esac
