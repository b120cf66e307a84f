#!/usr/bin/env bash
# The scripts' decisions about the user's environment, each in a scratch folder:
#   user_environment_check.sh moved_tree OUT    a build folder moved or copied with its checkout
#   user_environment_check.sh display OUT       where the program runs when no DISPLAY is given
#   user_environment_check.sh folder_names OUT  folders the Windows programs cannot be told of
set -euo pipefail
case_name=${1:?usage: user_environment_check.sh CASE OUT}
out=${2:?usage: user_environment_check.sh CASE OUT}
. "$(dirname "$0")/../env.sh"
rm -rf "$out"; mkdir -p "$out"
fail() { echo "FAILED: $*" >&2; exit 1; }

moved_tree() {
  # A project whose one step copies a source file into the build folder: what it built tells
  # which checkout's sources the build read.
  mkdir -p "$out/A/src"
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
  # Given a display: nothing is started and nothing said.
  (
    export DISPLAY=:4242 VORTANO_RUN_DIR=$out/run
    unset VORTANO_OWN_DISPLAY
    vortano_display_start
    [ "$DISPLAY" = :4242 ] || fail "a given display was replaced by $DISPLAY"
    [ -z "$(vortano_display_note Vortano)" ] || fail "a note for the user's own display"
  )
  # None given: our own virtual display, and one line that says which and how to see it.
  (
    unset DISPLAY VORTANO_OWN_DISPLAY
    export VORTANO_RUN_DIR=$out/run
    vortano_display_start
    trap vortano_display_stop EXIT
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

"$case_name"
echo "$case_name: passed"
