#!/usr/bin/env bash
# The scripts' decisions about the user's environment, each in a scratch folder:
#   user_environment_check.sh moved_tree OUT        a build folder moved or copied with its checkout
#   user_environment_check.sh display OUT           where the program runs when no DISPLAY is given
#   user_environment_check.sh folder_names OUT      folders the Windows programs cannot be told of
#   user_environment_check.sh displays_at_once OUT  two run folders starting their displays together
#   user_environment_check.sh time_limit OUT        a check that ctest's time limit ends leaves nothing
#                                                   running (it runs the case "stalled": a print server
#                                                   and a display left running, and a wait)
# and a user's tools/start.sh, with a small program in Vortano's place (start_probe.c):
#   user_environment_check.sh prefixes OUT          Wine prefixes the scripts did not make
#   user_environment_check.sh documents OUT         where a new profile's documents go; an old profile moves
#   user_environment_check.sh display_owner OUT     another user and the virtual display (root)
#   user_environment_check.sh odd_paths OUT         paths with an apostrophe and "(2)"; two starts at once
#   user_environment_check.sh killed_run OUT        what a start killed with -9 left
#   user_environment_check.sh full_data OUT         a data folder whose disk is full (root)
#   user_environment_check.sh ordinary_user OUT     an ordinary user's start, as far as a printed PDF (root)
#   user_environment_check.sh run_folders OUT       starts of one profile with run folders of their own
#   user_environment_check.sh profile_marks OUT     a profile that lost its marks; an older one beside it
#   user_environment_check.sh other_disk OUT        a data folder that is a link to another disk (root)
#   user_environment_check.sh stops OUT             a start's end: a job held at the close; a print stop that fails
set -euo pipefail
case_name=${1:?usage: user_environment_check.sh CASE OUT}
out=${2:?usage: user_environment_check.sh CASE OUT}
. "$(dirname "$0")/../env.sh"
. "$VORTANO_ROOT/tools/smoke/local-users.sh"
# What an earlier run of this case left running, when it failed half-way, would be taken for
# what this one leaves: stopped first (the cases' users have their home folders in OUT).
# The variable NAME of process PID's environment (as it was started).
environ_of() { local var; while IFS= read -r -d '' var; do [ "${var#"$2"=}" = "$var" ] || echo "${var#"$2"=}"; done 2>/dev/null < "/proc/$1/environ"; }
home_of() { environ_of "$1" HOME; }
# Kills the processes whose home folder lies below FOLDER.
kill_homes_below() {
  local p
  for p in /proc/[0-9]*; do
    case $(home_of "${p#/proc/}") in "$1/"*) kill -9 "${p#/proc/}" 2>/dev/null || true ;; esac
  done
}
kill_homes_below "$out"
# The displays, wineservers and print servers an earlier run recorded there, by their recorded ids;
# and what this run leaves running there once it has ended, however it ends (ctest ends a case that
# runs too long with SIGKILL, which no trap sees).
"$VORTANO_ROOT/tools/smoke/leftovers.sh" stop "$out"
# Every scratch folder is the user's alone, whatever the umask: the scripts refuse folders that
# others may write (the print folder and those above it).
rm -rf "$out"; vortano_make_folder "$out"
fail() { echo "FAILED: $*" >&2; exit 1; }
"$VORTANO_ROOT/tools/smoke/leftovers.sh" watch "$out" $$ || fail "no watcher for $out"
# 77: ctest counts the case as skipped, not passed.
skip() { echo "$case_name: skipped: $*"; exit 77; }

moved_tree() {
  # A project whose one step copies a source file into the build folder: what it built tells
  # which checkout's sources the build read.
  vortano_make_folder "$out/A/src"
  cat > "$out/A/src/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.16)
project(moved NONE)
add_custom_command(OUTPUT built.txt COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/input.txt built.txt
                   DEPENDS ${CMAKE_SOURCE_DIR}/input.txt)
add_custom_target(built ALL DEPENDS built.txt)
CM
  echo A > "$out/A/src/input.txt"
  # As tools/build.sh: configured when the folder has no build file, then built.
  build() {
    vortano_forget_foreign_tree "$1/src" "$1/build" 2>"$out/said.txt"
    : > "$out/cmake.log"
    [ -f "$1/build/build.ninja" ] || cmake -S "$1/src" -B "$1/build" -G Ninja >"$out/cmake.log" 2>&1 ||
      { cat "$out/cmake.log" >&2; fail "$2: configure"; }
    cmake --build "$1/build" >>"$out/cmake.log" 2>&1 || { cat "$out/cmake.log" >&2; fail "$2: build"; }
  }
  build "$out/A" "a fresh tree"
  [ ! -s "$out/said.txt" ] || fail "a tree made for its own folder was reconfigured: $(cat "$out/said.txt")"
  # Kept: a second build finds its configuration in place.
  touch "$out/A/build/CMakeFiles/kept"
  build "$out/A" "a second build"
  [ -e "$out/A/build/CMakeFiles/kept" ] || fail "the configuration of a tree made for its own folder was removed"

  mv "$out/A" "$out/B"
  echo B > "$out/B/src/input.txt"
  build "$out/B" "a moved checkout"
  [ "$(cat "$out/B/build/built.txt")" = B ] || fail "the moved checkout built $(cat "$out/B/build/built.txt")"
  [ ! -e "$out/A" ] || fail "building the moved checkout re-created its old folder"
  grep -q "configuring it afresh" "$out/said.txt" || fail "the moved tree was reconfigured without a word"

  # A copy beside the original: each builds its own sources.
  cp -a "$out/B" "$out/C"
  echo C > "$out/C/src/input.txt"
  build "$out/C" "a copied checkout"
  [ "$(cat "$out/C/build/built.txt")" = C ] || fail "the copied checkout built $(cat "$out/C/build/built.txt")"
  [ "$(cat "$out/B/build/built.txt")" = B ] || fail "building the copy changed the original's build"
}

display() {
  # Given a display that cannot be opened (one that has ended): refused, naming it, nothing started.
  (
    export DISPLAY=:4242 VORTANO_RUN_DIR=$out/run
    unset VORTANO_OWN_DISPLAY
    said=$(vortano_display_start 2>&1) && fail "a display that cannot be opened was taken"
    case $said in *"display :4242 "*) ;; *) fail "the refusal does not name the display: $said" ;; esac
    [ ! -s "$VORTANO_RUN_DIR/xvfb.display" ] || fail "a virtual display was started for a given one"
  )
  # None given: our own virtual display, and one line that says which and how to see it.
  (
    unset DISPLAY VORTANO_OWN_DISPLAY
    export VORTANO_RUN_DIR=$out/run
    vortano_display_start
    trap vortano_display_stop EXIT
    # Given that display, which answers: nothing else is started and nothing said.
    (
      unset VORTANO_OWN_DISPLAY
      given=$DISPLAY
      vortano_display_start || fail "a display that answers was refused"
      [ "$DISPLAY" = "$given" ] || fail "a given display was replaced by $DISPLAY"
      [ -z "$(vortano_display_note Vortano)" ] || fail "a note for the user's own display"
    ) || exit 1
    read -r n _ < "$VORTANO_RUN_DIR/xvfb.display"
    note=$(vortano_display_note Vortano)
    echo "$note"
    [ "$(printf '%s\n' "$note" | wc -l)" -eq 1 ] || fail "the note is not one line"
    case $note in *Vortano*":$n "*) ;; *) fail "the note names neither the program nor display :$n" ;; esac
    # The way it gives works: it takes a picture of that display.
    command=${note##*see it with: }
    (cd "$out" && env -u DISPLAY bash -c "$command") || fail "the note's command failed: $command"
    [ "$(identify -format '%wx%h' "$out/screenshot.png")" = 1280x1024 ] || fail "no screenshot of the display"
  )
}

folder_names() {
  local cases=(
    # folder|accepted
    "/home/user/vortano|yes"
    "/home/Müller/Vorlagen café|yes"
    "/home/иван/vortano|no"
    "/srv/проект/vortano|no"
    "/home/user/数据|no"
  )
  local entry folder want got said
  for entry in "${cases[@]}"; do
    folder=${entry%|*} want=${entry##*|}
    if said=$(vortano_windows_names "checkout=/home/user/ok" "cache folder=$folder" 2>&1); then got=yes; else got=no; fi
    [ "$got" = "$want" ] || fail "$folder: accepted=$got, expected $want ($said)"
    [ "$want" = yes ] || case $said in
      "The cache folder $folder "*) ;;
      *) fail "the refusal does not name the folder: $said" ;;
    esac
  done
}

# --- A user's start -------------------------------------------------------------------------
# A checkout of these scripts in FOLDER whose Vortano is start_probe.c: tools/start.sh sets it up,
# builds and starts it as it does Vortano, and tools/test.sh runs it as a test program.
machine_deps=$VORTANO_CACHE/deps
probe_checkout() {
  vortano_make_folder "$1"
  cp -a "$VORTANO_ROOT/tools" "$VORTANO_ROOT/cmake" "$1/"
  cp "$VORTANO_ROOT/tools/smoke/start_probe.c" "$1/probe.c"
  cat > "$1/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(probe C)
add_executable(Vortano probe.c)
target_link_libraries(Vortano shell32 user32 gdi32 winspool)
set_target_properties(Vortano PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/vortano)
enable_testing()
add_test(NAME probe COMMAND ${CMAKE_SOURCE_DIR}/tools/gtest-run $<TARGET_FILE:Vortano> --gtest)
CM
}
# A user's home folder on this machine: the packages are installed and the dependencies built (the
# machine's, which its cache folder links to, instead of building them again for minutes).
user_home() {
  made_homes=yes
  vortano_make_folder "$1/.cache/vortano"
  ln -s "$machine_deps" "$1/.cache/vortano/deps"
}
# Runs tools/start.sh of CHECKOUT as the user of HOME, with none of the test run's settings:
#   as_user HOME CHECKOUT [VARIABLE=VALUE...] [-- START.SH ARGUMENTS]
as_user() {
  local home=$1 checkout=$2 vars=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  env -i HOME="$home" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin USER="$(id -un)" \
    LOGNAME="$(id -un)" LANG=C.UTF-8 "${vars[@]}" "$checkout/tools/start.sh" "$@"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The probe's report KEY.
reported() { sed -n "s/^$2=//p" "$1" 2>/dev/null | tr -d '\r'; }
# Waits for the probe's report FILE (up to 120 s, while PID runs).
wait_report() {
  for _ in $(seq 1200); do [ -f "$1" ] && return 0; kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
  [ -f "$1" ]
}
# The processes still running with HOME as their home folder: what a start leaves behind.
left_running() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(home_of "${p#/proc/}")" = "$1" ] || continue
    echo "${p#/proc/} $(tr '\0' ' ' 2>/dev/null < "$p/cmdline")"
  done
}
nothing_left() {
  local left=""
  for _ in $(seq 100); do left=$(left_running "$1"); [ -n "$left" ] || return 0; sleep 0.1; done
  fail "$2: still running: $left"
}
# "PID START" of the program (Vortano.exe) of the user of HOME whose command line names FILE.
program_of() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(cat "$p/comm" 2>/dev/null)" = Vortano.exe ] && [ "$(home_of "${p#/proc/}")" = "$1" ] || continue
    tr '\0' ' ' < "$p/cmdline" 2>/dev/null | grep -qF "$2" || continue
    echo "${p#/proc/} $(vortano_process_start "${p#/proc/}")"
    return 0
  done
  return 1
}
# PID START: the process PID that started at START still runs.
# A process killed whose parent is gone waits, as a zombie, for the system to collect it: ended.
runs() {
  local stat
  [ -n "$1" ] && [ -n "$2" ] && [ "$(vortano_process_start "$1")" = "$2" ] || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
# Every file under FOLDER with its checksum, and every link with its target; but the data source's
# settings that start.sh writes again at each start (odbc.ini, naming the folder it found).
contents() {
  (cd "$1" && find . -name odbc.ini -prune -o \( -type f -exec sha256sum {} + \) -o \( -type l -printf '%p -> %l\n' \) |
    sort)
}
# Runs start.sh to its end with the probe, which must have opened its window. Prints what start.sh said.
start_probe() {
  local home=$1 checkout=$2 report=$out/report.txt said=$out/said.txt
  shift 2
  rm -f "$report"
  as_user "$home" "$checkout" "$@" -- "$(windows_path "$report")" >"$said" 2>&1 ||
    fail "start.sh failed: $(cat "$said")"
  [ "$(reported "$report" window)" = yes ] || fail "the probe opened no window: $(cat "$report" "$said" 2>&1)"
  cat "$said"
}

prefixes() {
  local home=$out/home checkout=$out/vortano theirs=$out/theirs before said
  user_home "$home"; probe_checkout "$checkout"
  mkdir -p "$theirs/drive_c/important"
  echo "the user's thesis" > "$theirs/drive_c/important/thesis.doc"
  before=$(contents "$theirs")
  # A prefix of the user's other programs in WINEPREFIX: the start uses its own, and leaves it.
  start_probe "$home" "$checkout" WINEPREFIX="$theirs" >/dev/null
  [ "$(contents "$theirs")" = "$before" ] || fail "the prefix in WINEPREFIX was changed: $(ls -A "$theirs")"
  [ -f "$home/.local/share/vortano/wineprefix64/.vortano-ready" ] || fail "the start made no profile of its own"
  nothing_left "$home" "a start beside WINEPREFIX"
  # Named for Vortano, but no Wine prefix: refused by name, and left as it is.
  if said=$(as_user "$home" "$checkout" VORTANO_WINEPREFIX="$theirs" -- x 2>&1); then fail "a folder holding no prefix was used"; fi
  case $said in *"$theirs"*) ;; *) fail "the refusal does not name the folder: $said" ;; esac
  [ "$(contents "$theirs")" = "$before" ] || fail "a refused folder was changed: $(ls -A "$theirs")"
  nothing_left "$home" "a refused start"
  # Named in a folder the user cannot write, where the locks of its runs would lie beside it (root
  # writes anywhere but on a read-only file system: one in a mount namespace of the case's own): one
  # line names the folder and why, the step it stopped at is named, no bare error of the shell.
  local closed=$out/closed
  vortano_make_folder "$closed"
  if [ "$(id -u)" = 0 ]; then
    export -f as_user
    said=$(unshare --mount --propagation private bash -c 'mount -t tmpfs -o ro,size=64k tmpfs "$1" || exit 99
      as_user "$2" "$3" VORTANO_WINEPREFIX="$1/prefix" -- x 2>&1' _ "$closed" "$home" "$checkout") &&
      fail "a start whose prefix lies in a read-only folder passed: $said"
  else
    chmod 555 "$closed"
    said=$(as_user "$home" "$checkout" VORTANO_WINEPREFIX="$closed/prefix" -- x 2>&1) &&
      fail "a start whose prefix lies in a folder the user cannot write passed: $said"
    chmod 700 "$closed"
  fi
  [ "$(grep -c "^The folder $closed must be writable by $(id -un): .*prefix.runs.lock" <<<"$said")" = 1 ] ||
    fail "the folder that must be writable was not named in one line: $said"
  grep -q '^start.sh: stopped at line [0-9]* (vortano_[a-z_]*)' <<<"$said" && ! grep -q 'return [0-9]*$' <<<"$said" ||
    fail "the step the start stopped at was not named: $said"
  ! grep -q 'Read-only file system\|Permission denied' <<<"$said" || fail "a bare error of the shell: $said"
  nothing_left "$home" "a start whose prefix lies in a folder the user cannot write"

  # A Wine prefix of the user's own, named for Vortano: used as it is, never made again.
  local own=$out/own
  WINEPREFIX=$own WINEDLLOVERRIDES="mscoree,mshtml=" vortano_wine wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX=$own wineserver -w
  [ -f "$own/system.reg" ] || fail "no Wine prefix of the user's own could be made for the test"
  mkdir -p "$own/drive_c/important"
  echo "the user's thesis" > "$own/drive_c/important/thesis.doc"
  local documents; documents=$(cd "$own/drive_c/users" && find . -maxdepth 2 -name Documents -printf '%p -> %l\n')
  start_probe "$home" "$checkout" VORTANO_WINEPREFIX="$own" >/dev/null
  [ "$(cat "$own/drive_c/important/thesis.doc")" = "the user's thesis" ] || fail "the user's own prefix lost its file"
  [ ! -e "$own/.vortano-made" ] && [ ! -e "$own.making" ] && [ ! -e "$own/.vortano-ready" ] ||
    fail "the user's own prefix was taken for the project's"
  [ "$(cd "$own/drive_c/users" && find . -maxdepth 2 -name Documents -printf '%p -> %l\n')" = "$documents" ] ||
    fail "the documents folder of the user's own prefix was changed"
  [ -e "$own/drive_c/users/$(id -un)/Documents/My Tandrel Files/probe.txt" ] || fail "the probe did not run in the named prefix"
  nothing_left "$home" "a start in the user's own prefix"

  # Half-made by an earlier start (marked before it was made): made again.
  local half=$out/half
  mkdir -p "$half/drive_c"; : > "$half/.vortano-made"; echo partial > "$half/system.reg"
  start_probe "$home" "$checkout" VORTANO_WINEPREFIX="$half" >/dev/null
  [ -f "$half/.vortano-ready" ] && [ "$(head -c 7 "$half/system.reg")" != partial ] || fail "a half-made prefix was not made again"
  nothing_left "$home" "a start that made its prefix again"
}

documents() {
  local home=$out/home checkout=$out/vortano said user
  user=$(id -un)
  user_home "$home"; probe_checkout "$checkout"
  local cache=$home/.cache/vortano data=$home/.local/share/vortano
  # A new profile; TMPDIR names a folder that is gone, which the start says and gets past.
  said=$(start_probe "$home" "$checkout" TMPDIR="$out/gone")
  case $said in *"TMPDIR $out/gone"*) ;; *) fail "nothing said of the missing TMPDIR: $said" ;; esac
  local written; written=$(find "$home" -name probe.txt -path '*/My Tandrel Files/*')
  [ -n "$written" ] || fail "the probe's document is nowhere under $home"
  case $written in "$data/"*) ;; *) fail "a new profile's documents are in $written, not in $data" ;; esac
  nothing_left "$home" "the first start"

  # A profile as earlier scripts made it, in the cache folder, its documents inside: it moves with
  # every file.
  mv "$data/wineprefix64" "$cache/wineprefix64"
  local docs=$cache/wineprefix64/drive_c/users/$user/Documents
  mkdir -p "$docs/My Tandrel Files/Projects" "$docs/My Tandrel Files/Tables"
  echo "a selection" > "$docs/My Tandrel Files/Projects/pump's project (2).UFS"
  echo "a table" > "$docs/My Tandrel Files/Tables/water.ftbl"
  local names documents
  names=$(cd "$cache/wineprefix64" && find . | sort)
  documents=$(contents "$docs")
  said=$(start_probe "$home" "$checkout")
  case $said in *"moved from $cache/wineprefix64 to $data/wineprefix64"*) ;; *) fail "the move was not said: $said" ;; esac
  [ ! -e "$cache/wineprefix64" ] || fail "the old profile is still in $cache"
  local lost; lost=$(comm -23 <(echo "$names") <(cd "$data/wineprefix64" && find . | sort))
  [ -z "$lost" ] || fail "files of the old profile lost in the move: $lost"
  [ "$(contents "$data/wineprefix64/drive_c/users/$user/Documents")" = "$documents" ] ||
    fail "the documents changed in the move"
  [ -f "$data/wineprefix64/.vortano-ready" ] || fail "the moved profile lost its mark"
  nothing_left "$home" "the start that moved the profile"

  # Older still: its documents folder is Wine's link to the home folder. The link moves with the
  # profile, and the documents stay where it points.
  mv "$data/wineprefix64" "$cache/wineprefix64"
  rm -rf "$home/My Tandrel Files"; mv "$docs/My Tandrel Files" "$home/"
  rmdir "$docs"; ln -s "$home" "$docs"
  documents=$(contents "$home/My Tandrel Files")
  start_probe "$home" "$checkout" >/dev/null
  [ "$(readlink "$data/wineprefix64/drive_c/users/$user/Documents")" = "$home" ] ||
    fail "the documents link of an older profile did not move with it"
  [ "$(contents "$home/My Tandrel Files")" = "$documents" ] || fail "the documents in the home folder changed"
  nothing_left "$home" "the start that moved an older profile"
}

display_owner() {
  [ "$(id -u)" = 0 ] || skip "needs root, to be another user (runuser) and to add the local user venv2"
  local_user venv2 || fail "the user venv2 could not be made"
  local home=$out/home checkout=$out/vortano report=$out/report.txt go=$out/go said=$out/said.txt pid
  user_home "$home"; probe_checkout "$checkout"
  # Under umask 000 the display's key is the user's alone all the same.
  (umask 000 && as_user "$home" "$checkout" -- "$(windows_path "$report")" "$(windows_path "$go")") >"$said" 2>&1 &
  pid=$!
  wait_report "$report" "$pid" || fail "the probe did not start: $(cat "$said")"
  [ "$(reported "$report" window)" = yes ] || fail "the probe opened no window: $(cat "$said")"
  local display auth
  display=$(sed -n 's/.*the virtual display \(:[0-9]*\) .*/\1/p' "$said")
  auth=$(sed -n 's/.* XAUTHORITY=\([^ ]*\) import .*/\1/p' "$said")
  [ -n "$display" ] && [ -f "$auth" ] || fail "no display or key named: $(cat "$said")"
  [ "$(stat -c %a "$auth")" = 600 ] || fail "the display's key $auth has mode $(stat -c %a "$auth")"
  DISPLAY=$display XAUTHORITY=$auth import -window root png:- >/dev/null 2>&1 || fail "the user cannot reach their own display"
  if runuser -u venv2 -- env -i PATH="$PATH" HOME=/home/venv2 DISPLAY="$display" import -window root png:- >/dev/null 2>&1; then
    fail "another user took a picture of the display"
  fi
  if runuser -u venv2 -- env -i PATH="$PATH" HOME=/home/venv2 DISPLAY="$display" XAUTHORITY="$auth" \
       import -window root png:- >/dev/null 2>&1; then
    fail "another user reached the display with the user's key file"
  fi
  touch "$go"
  wait "$pid" || fail "start.sh failed: $(cat "$said")"
  nothing_left "$home" "the start"
}

odd_paths() {
  local name
  for name in "it's mine" "tree (2)"; do
    local home=$out/$name/home checkout=$out/$name/vortano p1 p2
    user_home "$home"; probe_checkout "$checkout"
    # Two starts at once on a fresh build folder.
    as_user "$home" "$checkout" -- "$(windows_path "$out/$name/1.txt")" >"$out/$name/1.said" 2>&1 & p1=$!
    as_user "$home" "$checkout" -- "$(windows_path "$out/$name/2.txt")" >"$out/$name/2.said" 2>&1 & p2=$!
    wait "$p1" || fail "$name: the first of two starts failed: $(cat "$out/$name/1.said")"
    wait "$p2" || fail "$name: the second of two starts failed: $(cat "$out/$name/2.said")"
    [ "$(reported "$out/$name/1.txt" window)" = yes ] && [ "$(reported "$out/$name/2.txt" window)" = yes ] ||
      fail "$name: a probe opened no window: $(cat "$out/$name/"*.said)"
    nothing_left "$home" "$name: two starts"
    # Its tests, run by test.sh in the build folder the starts made.
    env -i HOME="$home" PATH="$PATH" LANG=C.UTF-8 "$checkout/tools/test.sh" -R '^probe$' >"$out/$name/test.said" 2>&1 ||
      fail "$name: test.sh failed: $(cat "$out/$name/test.said")"
    grep -q '100% tests passed' "$out/$name/test.said" || fail "$name: the probe test did not pass: $(cat "$out/$name/test.said")"
    nothing_left "$home" "$name: test.sh"
  done
}

killed_run() {
  local home=$out/home checkout=$out/vortano report=$out/report.txt go=$out/go run record pid
  user_home "$home"; probe_checkout "$checkout"
  run=$home/.cache/vortano record=$home/.local/share/vortano/wineprefix64.wineserver
  # Killed with -9 while its program runs: the next start stops the display and the wineserver it
  # left, once the program has ended.
  as_user "$home" "$checkout" -- "$(windows_path "$report")" "$(windows_path "$go")" >"$out/killed.said" 2>&1 &
  pid=$!
  wait_report "$report" "$pid" || fail "the probe did not start: $(cat "$out/killed.said")"
  local xvfb="" xvfb_start="" server="" server_start=""
  { read -r _ xvfb _ < "$run/xvfb.display"; } 2>/dev/null || true
  xvfb_start=$(vortano_process_start "$xvfb" || true)
  for server in $(pgrep -u "$(id -u)" wineserver); do [ "$(home_of "$server")" = "$home" ] && break; server=""; done
  server_start=$(vortano_process_start "$server" || true)
  local program
  program=$(program_of "$home" report.txt) || fail "the program is not found: $(left_running "$home")"
  kill -9 "$pid"
  touch "$go"
  # The next start comes once that program has ended: while it runs, its display is in use. On a
  # loaded host it ended after a quick next start had ended, which left the display to the start after.
  # shellcheck disable=SC2086
  for _ in $(seq 600); do runs $program || break; sleep 0.1; done
  # shellcheck disable=SC2086
  ! runs $program || fail "the program of the killed start did not end when told to"
  start_probe "$home" "$checkout" >/dev/null
  ! runs "$xvfb" "$xvfb_start" || fail "the display the killed start left still runs"
  ! runs "$server" "$server_start" || fail "the wineserver the killed start left still runs: $server $(tr "\\0" " " < "/proc/$server/cmdline"); records: $(cat "$record" 2>&1)"
  nothing_left "$home" "the start after a killed one"

  # A recorded id that names another process by now (the display ended, and its id was given
  # again): that process is not stopped.
  rm -f "$report" "$go"
  as_user "$home" "$checkout" -- "$(windows_path "$report")" "$(windows_path "$go")" >"$out/recycled.said" 2>&1 &
  pid=$!
  wait_report "$report" "$pid" || fail "the probe did not start: $(cat "$out/recycled.said")"
  sleep 600 & local bystander=$!
  read -r n xvfb rest < "$run/xvfb.display"
  kill "$xvfb"
  echo "$n $bystander $rest" > "$run/xvfb.display"
  echo "$bystander $(vortano_process_start "$bystander")" >> "$record"
  touch "$go"
  wait "$pid" || fail "start.sh failed: $(cat "$out/recycled.said")"
  kill -0 "$bystander" 2>/dev/null || fail "a process whose id a record named, but not the one recorded, was stopped"
  kill "$bystander"
  nothing_left "$home" "the start whose display ended"
}

# A check that ctest ends at its time limit (SIGKILL to it and the processes below it): the print
# server, its keeper and the virtual display it started end with it all the same. A small ctest
# project runs the case "stalled" of this script with a time limit of 120 s (its start takes 5 s on
# an idle host, 25-60 s at a load of 40 on 8 cores).
time_limit() {
  local project=$out/project home=$out/stalled/home running ctest what
  vortano_make_folder "$project"
  cat > "$project/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.16)
project(limit NONE)
enable_testing()
add_test(NAME stalled COMMAND "$VORTANO_ROOT/tools/smoke/user_environment_check.sh" stalled "$out/stalled")
set_tests_properties(stalled PROPERTIES TIMEOUT 120)
CM
  cmake -S "$project" -B "$project/build" >"$out/cmake.log" 2>&1 || { cat "$out/cmake.log" >&2; fail "configure"; }
  (cd "$project/build" && exec ctest --output-on-failure) >"$out/ctest.log" 2>&1 &
  ctest=$!
  while [ ! -f "$out/stalled/started" ] && kill -0 "$ctest" 2>/dev/null; do sleep 0.2; done
  [ -f "$out/stalled/started" ] || fail "the stalled case did not start its servers within its time limit: $(cat "$out/ctest.log")"
  running=$(left_running "$home")
  for what in "cupsd " "Xvfb " "cups.sh keep "; do
    grep -qF "$what" <<<"$running" || fail "the stalled case runs no $what: $running"
  done
  ! wait "$ctest" || fail "the stalled case passed: $(cat "$out/ctest.log")"
  grep -q Timeout "$out/ctest.log" || fail "the stalled case did not end at its time limit: $(cat "$out/ctest.log")"
  # Each stop waits for its process by polling, which takes a minute on a host loaded 5 times over.
  local ended=$SECONDS
  while running=$(left_running "$home"); [ -n "$running" ] && [ $((SECONDS - ended)) -lt 120 ]; do sleep 0.5; done
  [ -z "$running" ] || fail "running 120 s after ctest ended the case at its time limit: $running"
}
# Run by time_limit under ctest: a user's print server, with its keeper, printed through (the run
# lock held), and a virtual display left running as a start killed with -9 leaves it (the shell that
# started it has ended); then a wait that outlasts the time limit.
stalled() {
  unset DISPLAY VORTANO_CACHE XDG_CACHE_HOME VORTANO_DATA XDG_DATA_HOME VORTANO_RUN_DIR CUPS_SERVER
  export HOME=$out/home
  vortano_make_folder "$HOME"
  . "$VORTANO_ROOT/tools/env.sh"
  . "$VORTANO_ROOT/tools/print/user-printing.sh"
  ( vortano_display_start ) || fail "the display did not start"
  vortano_user_print_server "$(vortano_user_print_dir)" || fail "the print server did not start"
  : > "$out/started"
  sleep 600
}

displays_at_once() {
  local trial side barrier numbers pids
  # However a trial ends, no display of its is left.
  trap '"$VORTANO_ROOT/tools/smoke/leftovers.sh" stop "$out"' EXIT
  for trial in 1 2 3; do
    exec {barrier}>"$out/barrier"; flock -x "$barrier"
    pids=""
    for side in a b; do
      (
        unset DISPLAY XAUTHORITY
        export VORTANO_RUN_DIR=$out/$trial$side
        flock -s "$out/barrier" true
        vortano_display_start
        echo "$DISPLAY" > "$out/$trial$side.display"
      ) &
      pids="$pids $!"
    done
    sleep 0.5
    flock -u "$barrier"; exec {barrier}>&-
    for pid in $pids; do wait "$pid" || fail "trial $trial: a display did not start"; done
    numbers="$(cat "$out/${trial}a.display") $(cat "$out/${trial}b.display")"
    [ "${numbers% *}" != "${numbers#* }" ] || fail "trial $trial: both run folders took display $numbers"
    for side in a b; do
      (
        export VORTANO_RUN_DIR=$out/$trial$side
        read -r n pid start < "$VORTANO_RUN_DIR/xvfb.display"
        runs "$pid" "$start" || fail "trial $trial: run folder $side records a display that does not run"
        DISPLAY=:$n XAUTHORITY=$VORTANO_RUN_DIR/xvfb.auth import -window root png:- >/dev/null 2>&1 ||
          fail "trial $trial: the display of run folder $side cannot be reached with its key"
        VORTANO_OWN_DISPLAY=yes vortano_display_stop
      ) || exit 1
    done
  done
}

# Runs start.sh of CHECKOUT as the user of HOME with FOLDER a file system of SIZE of its own (a
# tmpfs in a mount namespace of its own), filled up first when FILL is "full"; prints what start.sh
# said, writes what LEFT_FOLDER then holds into LEFT_FILE, and fails as start.sh does. The filler
# is bounded, and written only once the folder is that file system. The program gets ARGUMENT (x).
#   start_on_small_disk FOLDER SIZE FILL HOME CHECKOUT LEFT_FOLDER LEFT_FILE [ARGUMENT]
start_on_small_disk() {
  unshare --mount --propagation private bash -c '
    mount -t tmpfs -o size="$2",mode=700 tmpfs "$1" && [ "$(stat -f -c %T "$1")" = tmpfs ] || exit 99
    [ "$3" != full ] || dd if=/dev/zero of="$1/filler" bs=4k count=128 >/dev/null 2>&1
    as_user "$4" "$5" -- "${8:-x}" 2>&1
    status=$?
    ls -A "$6" > "$7" 2>/dev/null
    exit $status' _ "$@"
}

full_data() {
  [ "$(id -u)" = 0 ] || skip "needs root, to mount a full file system in a mount namespace of its own"
  local home=$out/home checkout=$out/vortano said
  user_home "$home"; probe_checkout "$checkout"
  export -f as_user
  # A user whose data folder ("My Tandrel Files") fills up: the start names it, and leaves no
  # half-written file there.
  start_probe "$home" "$checkout" >/dev/null
  local data; data=$(find "$home/.local/share" -name probe.txt -printf '%h\n')
  [ -d "$data" ] || fail "the probe's document is not in the data folder: $(find "$home" -name probe.txt)"
  if said=$(start_on_small_disk "$data" 256k full "$home" "$checkout" "$data" "$out/left.txt"); then
    fail "a start with a full data folder passed: $said"
  fi
  echo "$said"
  case $said in *"the folder $data is full"*) ;; *) fail "the full folder is not named: $said" ;; esac
  [ "$(cat "$out/left.txt")" = filler ] || fail "left in the full data folder: $(cat "$out/left.txt")"
  nothing_left "$home" "the start with a full data folder"

  # A data home with no room for a new profile: named, and no half-made profile is left.
  local home2=$out/home2
  user_home "$home2"; vortano_make_folder "$home2/.local/share"
  if said=$(start_on_small_disk "$home2/.local/share" 16m empty "$home2" "$checkout" "$home2/.local/share/vortano" \
              "$out/left2.txt"); then
    fail "a start with a full data home passed: $said"
  fi
  echo "$said"
  case $said in *"the folder $home2/.local/share"*" is full"*) ;; *) fail "the full data home is not named: $said" ;; esac
  # The profile's locks lie beside it and stay, as they do beside every profile.
  [ -z "$(grep -v '^wineprefix64\.[a-z.]*lock$' "$out/left2.txt")" ] || fail "left in the full data home: $(cat "$out/left2.txt")"
  nothing_left "$home2" "the start with a full data home"
}

# Starts of one profile with run folders of their own (exported in a work tree's shell) and under
# umask 000: they share the profile and its wineserver, whatever each one's run folder.
run_folders() {
  local home=$out/home checkout=$out/vortano side pids=()
  user_home "$home"; probe_checkout "$checkout"
  local data=$home/.local/share/vortano
  local profile=$data/wineprefix64
  # Two first starts at once: one profile is made, and neither start takes it from the other.
  for side in 1 2; do
    (umask 000 && as_user "$home" "$checkout" VORTANO_RUN_DIR="$out/run$side" -- \
       "$(windows_path "$out/first$side.txt")") >"$out/first$side.said" 2>&1 &
    pids+=($!)
  done
  for side in 1 2; do
    wait "${pids[side - 1]}" || fail "first start $side failed: $(cat "$out/first$side.said")"
    [ "$(reported "$out/first$side.txt" window)" = yes ] || fail "first start $side: the probe opened no window"
  done
  nothing_left "$home" "two first starts with run folders of their own"
  # The first start's end leaves the second one's program running, in the wineserver the first
  # one started and both use.
  pids=()
  for side in 1 2; do
    (umask 000 && as_user "$home" "$checkout" VORTANO_RUN_DIR="$out/run$side" -- \
       "$(windows_path "$out/report$side.txt")" "$(windows_path "$out/go$side")") >"$out/$side.said" 2>&1 &
    pids+=($!)
    wait_report "$out/report$side.txt" "$!" || fail "start $side: the probe did not start: $(cat "$out/$side.said")"
  done
  # Asked of the program itself: one whose wineserver was stopped may end with status 0.
  local program
  program=$(program_of "$home" report2.txt) || fail "the second start's program is not found: $(left_running "$home")"
  touch "$out/go1"
  wait "${pids[0]}" || fail "the first start failed: $(cat "$out/1.said")"
  sleep 2
  # shellcheck disable=SC2086
  runs $program || fail "the second start's program ended with the first start: $(cat "$out/2.said")"
  touch "$out/go2"
  wait "${pids[1]}" || fail "the second start's program did not outlive the first start: $(cat "$out/2.said")"
  nothing_left "$home" "two starts with run folders of their own"
  local modes want file
  modes=$(stat -c '%n %a' "$data" "$profile" "$profile".* | sort)
  want=$(printf '%s 700\n' "$data" "$profile"; for file in "$profile".*; do printf '%s 600\n' "$file"; done)
  [ "$modes" = "$(sort <<<"$want")" ] ||
    fail "under umask 000, others may reach the profile or what lies beside it: $modes"

  # A run folder that does not exist yet, the profile being ready; and a relative XDG_DATA_HOME,
  # which counts for nothing: the profile stays where it is, nothing is made in the current folder.
  vortano_make_folder "$out/checkout-folder"
  (cd "$out/checkout-folder" && start_probe "$home" "$checkout" VORTANO_RUN_DIR="$out/run-new" XDG_DATA_HOME=share) >/dev/null
  [ -z "$(ls -A "$out/checkout-folder")" ] || fail "a relative XDG_DATA_HOME made $(ls -A "$out/checkout-folder") in the current folder"
  nothing_left "$home" "a start with a new run folder"
}

# The marks of a profile being made and of a complete one, and an older profile beside the one in use.
profile_marks() {
  local home=$out/home checkout=$out/vortano said
  user_home "$home"; probe_checkout "$checkout"
  local cache=$home/.cache/vortano profile=$home/.local/share/vortano/wineprefix64 document
  start_probe "$home" "$checkout" >/dev/null
  [ ! -e "$profile/.vortano-made" ] && [ ! -e "$profile.making" ] || fail "the complete profile keeps the mark of one being made"
  # A file of the user's own, which no start writes again.
  document=$profile/drive_c/users/$(id -un)/Documents/My\ Tandrel\ Files/pump.UFS
  [ -d "${document%/*}" ] || fail "the probe's documents folder is not in $profile"
  echo "the user's selection" > "$document"

  # An older profile in the cache folder beside the one in use: the start says which is used and
  # where the other lies. The one in use, made by earlier scripts, loses their mark of a profile
  # being made (inside it).
  vortano_make_folder "$cache/wineprefix64"; : > "$cache/wineprefix64/.vortano-ready"
  : > "$profile/.vortano-made"
  said=$(start_probe "$home" "$checkout")
  case $said in *"$profile is used"*"$cache/wineprefix64"*) ;; *) fail "the older profile beside the one in use was not named: $said" ;; esac
  [ ! -e "$profile/.vortano-made" ] || fail "an earlier profile's mark of one being made stays once it is complete"
  rm -rf "$cache/wineprefix64"

  # A profile that lost its mark of being complete (a clean-up of dot files) is never removed. Made
  # by earlier scripts, it also holds the mark of a profile being made: refused, and named.
  rm "$profile/.vortano-ready"
  start_probe "$home" "$checkout" >/dev/null
  [ "$(cat "$document" 2>/dev/null)" = "the user's selection" ] || fail "a profile without its mark of being complete lost the user's document"
  : > "$profile/.vortano-made"
  if said=$(as_user "$home" "$checkout" -- x 2>&1); then fail "a profile holding the user's documents was made again: $said"; fi
  case $said in *"$profile "*".vortano-ready"*) ;; *) fail "the refusal does not name the profile: $said" ;; esac
  [ "$(cat "$document" 2>/dev/null)" = "the user's selection" ] || fail "a refused profile lost the user's document"
  nothing_left "$home" "the starts in a profile without its mark"
}

# However a start ends, it stops what it started. A job held in its print queue when the program
# closes is named once, with its title, as not printed, and nothing of the run is left. A print
# stop that fails (a data folder others may write, which the print scripts refuse) is named, and the
# display and the wineserver are stopped all the same.
stops() {
  local home=$out/home checkout=$out/vortano report=$out/report.txt go=$out/go said=$out/said.txt pid program socket
  user_home "$home"; probe_checkout "$checkout"
  local run=$home/.cache/vortano data=$home/.local/share/vortano
  # A case that fails while the data folder is open to others closes it again: the print scripts
  # refuse such a folder, and leftovers.sh, watching $out, stops the server left running there.
  trap 'chmod 700 "'"$data"'" 2>/dev/null || true' EXIT
  as_user "$home" "$checkout" -- "$(windows_path "$report")" "$(windows_path "$go")" >"$said" 2>&1 &
  pid=$!
  wait_report "$report" "$pid" || fail "the probe did not start: $(cat "$said")"
  # The print server the program was given.
  program=$(program_of "$home" report.txt) || fail "the program is not found: $(left_running "$home")"
  socket=$(environ_of "${program%% *}" CUPS_SERVER)
  [ -S "$socket" ] || fail "the program's print server $socket is no socket"
  echo "held" | CUPS_SERVER=$socket lp -d VortanoPDF -H hold -t "My Held Report" >/dev/null || fail "no job could be held"
  touch "$go"
  wait "$pid" || fail "start.sh failed with a job held at the close: $(cat "$said")"
  [ "$(grep -c 'My Held Report' "$said")" = 1 ] && grep 'My Held Report' "$said" | grep -q 'not printed' ||
    fail "the held job was not named once as not printed: $(cat "$said")"
  nothing_left "$home" "the start with a job held at the close"

  rm -f "$report" "$go"
  as_user "$home" "$checkout" -- "$(windows_path "$report")" "$(windows_path "$go")" >"$said" 2>&1 &
  pid=$!
  wait_report "$report" "$pid" || fail "the probe did not start: $(cat "$said")"
  local xvfb xvfb_start server server_start
  read -r _ xvfb xvfb_start < "$run/xvfb.display" || fail "no display is recorded in $run"
  read -r server server_start < "$data/wineprefix64.wineserver" || fail "no wineserver is recorded for $data/wineprefix64"
  runs "$xvfb" "$xvfb_start" && runs "$server" "$server_start" || fail "the recorded display or wineserver does not run"
  chmod 777 "$data"
  touch "$go"
  wait "$pid" && fail "start.sh ended well though its print server did not stop: $(cat "$said")"
  chmod 700 "$data"
  ! runs "$xvfb" "$xvfb_start" || fail "the display still runs after a print stop that failed: $(cat "$said")"
  ! runs "$server" "$server_start" || fail "the wineserver still runs after a print stop that failed: $(cat "$said")"
  grep -q "^start.sh: the print server of $data/print did not stop" "$said" || fail "the failed stop was not named: $(cat "$said")"
  # Only the print server and its keeper are left, to be stopped here.
  local left
  for _ in $(seq 100); do left=$(left_running "$home" | sed '/ cupsd \|\/cups.sh keep /d'); [ -n "$left" ] || break; sleep 0.1; done
  [ -z "$left" ] || fail "left running beside the print server: $left"
  "$checkout/tools/print/cups.sh" stop "$data/print" || fail "the print server left running did not stop"
  nothing_left "$home" "the start whose print stop failed"
}

# A data folder that is a link to another disk: the old profile in the cache folder cannot be
# renamed there, and nothing of it is copied; it is used where it is, and named.
other_disk() {
  [ "$(id -u)" = 0 ] || skip "needs root, to mount a file system in a mount namespace of its own"
  local home=$out/home checkout=$out/vortano said
  user_home "$home"; probe_checkout "$checkout"
  export -f as_user
  local cache=$home/.cache/vortano data=$home/.local/share/vortano
  start_probe "$home" "$checkout" >/dev/null
  mv "$data/wineprefix64" "$cache/wineprefix64"
  rm -rf "$data"; vortano_make_folder "$out/disk"; ln -s "$out/disk" "$data"
  said=$(start_on_small_disk "$out/disk" 64m empty "$home" "$checkout" "$out/disk" "$out/left.txt" \
           "$(windows_path "$out/report.txt")") || fail "the start failed: $said"
  echo "$said"
  [ "$(reported "$out/report.txt" window)" = yes ] || fail "the probe opened no window: $said"
  case $said in *"$cache/wineprefix64 "*"is used where it is"*"another file system"*) ;; *) fail "the old profile's staying was not said: $said" ;; esac
  ! grep -q '^wineprefix64$' "$out/left.txt" || fail "the profile was copied to the other disk: $(cat "$out/left.txt")"
  [ -f "$cache/wineprefix64/.vortano-ready" ] || fail "the old profile is no longer whole in $cache"
  [ -f "$cache/wineprefix64/drive_c/users/$(id -un)/Documents/My Tandrel Files/probe.txt" ] ||
    fail "the probe did not run in the old profile"
  nothing_left "$home" "the start with its data folder on another disk"
}

# An ordinary user (venv1) follows the README: their own checkout and home, the packages installed,
# tools/start.sh to the program, which prints a page; the PDF lands in the user's data folder, theirs
# alone. Their folders lie in /tmp, which the user reaches wherever the test's own folder is.
ordinary_user() {
  [ "$(id -u)" = 0 ] || skip "needs root, to add the local user venv1 and run as that user (runuser)"
  local_user venv1 || fail "the user venv1 could not be made"
  ordinary_scratch=$(mktemp -d /tmp/vortano-ordinary-user.XXXXXX)
  # Whatever the end, the user's processes of this home stop and the folder the test made goes.
  trap 'kill_homes_below "$ordinary_scratch"; rm -rf "$ordinary_scratch"' EXIT
  local scratch=$ordinary_scratch
  local home=$scratch/home checkout=$scratch/vortano report=$scratch/report.txt said=$out/said.txt
  # The machine's dependencies, copied: the user cannot read root's cache folder.
  vortano_make_folder "$home/.cache/vortano"
  cp -a "$machine_deps" "$home/.cache/vortano/deps"
  probe_checkout "$checkout"
  chown -R venv1: "$scratch"
  chmod 700 "$home"
  runuser -u venv1 -- env -i PATH=/usr/local/bin:/usr/bin:/bin "$checkout/tools/smoke/leftovers.sh" watch "$scratch" $$ ||
    fail "no watcher for $scratch"
  runuser -u venv1 -- env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin USER=venv1 LOGNAME=venv1 \
    LANG=C.UTF-8 START_PROBE_PRINT="Start Probe" "$checkout/tools/start.sh" "$(windows_path "$report")" >"$said" 2>&1 ||
    fail "start.sh failed: $(cat "$said")"
  [ "$(reported "$report" window)" = yes ] || fail "the probe opened no window: $(cat "$report" "$said" 2>&1)"
  [ "$(reported "$report" printed)" = yes ] || fail "the probe could not print: $(cat "$report" "$said" 2>&1)"
  local pdf=$home/.local/share/vortano/PDF/"Start Probe.pdf"
  for _ in $(seq 300); do [ -f "$pdf" ] && break; sleep 0.2; done
  [ -f "$pdf" ] || fail "no PDF of the printed page: $(ls -A "$home/.local/share/vortano/PDF" 2>&1); $(cat "$said")"
  pdftotext "$pdf" - 2>/dev/null | grep -q "printed by the start probe" || fail "the PDF does not hold the page's text"
  [ "$(stat -c '%U %a' "$pdf")" = "venv1 600" ] || fail "the PDF is $(stat -c '%U %a' "$pdf"), not the user's alone"
  [ "$(stat -c %a "$home/.local/share/vortano/PDF")" = 700 ] || fail "the PDF folder may be read by others"
  nothing_left "$home" "the ordinary user's start"
}

made_homes=""
"$case_name"
# A case's profiles take a gigabyte or more each: kept only when it fails.
[ -z "$made_homes" ] || rm -rf "$out"
echo "$case_name: passed"
