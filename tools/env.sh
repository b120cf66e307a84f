# Shared settings of the build and test scripts; sourced, not run.
VORTANO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# CI may start us without HOME; Wine and the caches need one.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
# The XDG folders count only as absolute paths, as their rules say: a relative one would put the
# user's profile into whatever folder a start happens to run in.
vortano_xdg_folder() { case $1 in /*) echo "$1" ;; *) echo "$HOME/$2" ;; esac; }
: "${VORTANO_CACHE:=$(vortano_xdg_folder "${XDG_CACHE_HOME:-}" .cache)/vortano}"
export VORTANO_CACHE
: "${VORTANO_DATA:=$(vortano_xdg_folder "${XDG_DATA_HOME:-}" .local/share)/vortano}"
export VORTANO_DATA
# What runs share: the display (and a test run's prefix, tools/test.sh): one unless a developer gives
# a folder of their own, so that two work trees' GUI tests never fight over one desktop. What
# coordinates a prefix lies beside the prefix, whatever the run folder (vortano_beside_profile).
: "${VORTANO_RUN_DIR:=$VORTANO_CACHE}"
export VORTANO_RUN_DIR
# Wine keeps its server's socket under TMPDIR, and mktemp its files: a TMPDIR that is gone would
# stop the first Wine program without a word.
if [ -n "${TMPDIR:-}" ] && ! { [ -d "$TMPDIR" ] && [ -w "$TMPDIR" ] && [ -x "$TMPDIR" ]; }; then
  echo "TMPDIR $TMPDIR is not a folder this user can write: temporary files go to /tmp instead." >&2
  export TMPDIR=/tmp
fi

# Makes a folder and whichever of its parents are missing, each readable by this user alone:
# the scripts' folders hold the user's profile, the display's key and the build.
vortano_make_folder() {
  [ -d "$1" ] && return 0
  (umask 077 && mkdir -p -- "$1") || { echo "The folder $1 could not be made$(vortano_full_note "$1")." >&2; return 1; }
}
# Makes FILE, when missing, readable and writable by this user alone, whatever the umask: the
# scripts' locks and records of their processes, which no other user may change.
vortano_private_file() { [ -e "$1" ] || (umask 077 && : >> "$1"); }
# After a write failed in FOLDER: ": the folder ... is full" when its file system has no room
# left, else nothing. Asked of the file system, not of a tool's message, which may be in any language.
vortano_full_note() {
  local folder=$1 free=""
  while [ ! -d "$folder" ] && [ "$folder" != / ]; do folder=$(dirname "$folder"); done
  if [ "$(id -u)" = 0 ]; then free=$(stat -f -c '%f %S %d' "$folder" 2>/dev/null)
  else free=$(stat -f -c '%a %S %d' "$folder" 2>/dev/null); fi
  # shellcheck disable=SC2086
  set -- $free
  [ $# -eq 3 ] || return 0
  # Under a megabyte, or no file entries left.
  if [ $(( $1 * $2 )) -lt 1048576 ] || [ "$3" = 0 ]; then echo ": the folder $folder is full"; fi
}

# The Wine prefix. The user's own (tools/start.sh), which holds the user's documents, is kept
# in the data folder; test runs keep theirs in their run folder (tools/test.sh). A WINEPREFIX
# of the environment belongs to the user's other Windows programs and is never used (its
# wineserver would be stopped, its settings changed): VORTANO_WINEPREFIX names another prefix.
vortano_user_profile() {
  local old=$VORTANO_CACHE/wineprefix64 new=$VORTANO_DATA/wineprefix64
  # Made by earlier scripts in the cache folder, and not moved yet (vortano_choose_profile).
  if [ -f "$old/.vortano-ready" ] && [ ! -e "$new" ] && [ ! -L "$new" ]; then echo "$old"; else echo "$new"; fi
}
# One 64-bit prefix runs both 32- and 64-bit programs; 32-bit programs under the i386 emulation
# (tools/i386-namespace) have a win32 prefix of their own, as on the Windows the programs are for.
if [ -n "${VORTANO_EMULATED_32:-}" ]; then
  export WINEPREFIX="$VORTANO_RUN_DIR/wineprefix32" WINEARCH=win32
else
  export WINEPREFIX="${VORTANO_WINEPREFIX:-$(vortano_user_profile)}" WINEARCH=win64
fi
export WINEDEBUG="${WINEDEBUG:--all}"

# Some hosts (virtual machines without 32-bit compatibility mode) cannot execute 32-bit x86 code
# at all; there the same sources are built and tested as 64-bit Windows programs, and the 32-bit
# programs run under the i386 emulation (vortano_i386_emulator).
vortano_host_runs_32bit() {
  [ -n "${VORTANO_HOST_32:-}" ] || {
    # An emulator registered for the whole machine (Debian 12's qemu 7.2) runs Wine, but far too
    # slowly to be of use: such a host counts as one without 32-bit execution.
    if grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386; then VORTANO_HOST_32=no
    elif /usr/lib/wine/wine --version >/dev/null 2>&1; then VORTANO_HOST_32=yes; else VORTANO_HOST_32=no; fi
    export VORTANO_HOST_32
  }
  [ "$VORTANO_HOST_32" = yes ]
}
# The architecture whose programs this host can run: the shipped one where possible.
vortano_run_arch() { if vortano_host_runs_32bit; then echo i686; else echo x86_64; fi; }

# The user-mode emulator that runs 32-bit programs where the host cannot: qemu-i386 10 or later
# (7.2 spends about a minute starting each Wine process). Prints its path; fails without one.
vortano_i386_emulator() {
  local qemu=/usr/bin/qemu-i386 major
  [ -x "$qemu" ] || return 1
  major=$("$qemu" --version 2>/dev/null | sed -n '1s/^qemu-i386 version \([0-9]*\)\..*/\1/p')
  [ "${major:-0}" -ge 10 ] || return 1
  echo "$qemu"
}
# The architecture a build folder's programs are for, from its configuration.
vortano_tree_arch() {
  if grep -qs '^CMAKE_TOOLCHAIN_FILE.*mingw-i686\.cmake' "$1/CMakeCache.txt"; then echo i686; else echo x86_64; fi
}

# Wine in the user's locale: only for comparison (see vortano_wine). Wine's background processes
# outlive the program and inherit its descriptors: they get none of the scripts' locks, which would
# keep a killed run alive for as long as they run.
vortano_wine_in_user_locale() {
  if [ -n "${VORTANO_EMULATED_32:-}" ]; then
    /usr/lib/wine/wine "$@"
  elif vortano_host_runs_32bit; then
    wine "$@"
  else
    WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 "$@"
  fi 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
}
# The programs' texts are in the Western code page (1252), and Wine takes its code page and the
# language of its own dialogs from the locale: Wine always runs in the English one of C.UTF-8
# (built into the C library, UTF-8 file names), whatever the user's locale is for the rest.
vortano_wine() { LC_ALL=C.UTF-8 vortano_wine_in_user_locale "$@"; }

# Wine links a new profile's documents folder to the home folder, which outlives the prefix:
# a later prefix's first start would install its samples over the user's files there. The
# prefix keeps a documents folder of its own instead, beside the ini file that records the
# install. Wine leaves a real folder in place when it updates the prefix.
vortano_own_documents() {
  local user_dir
  for user_dir in "$WINEPREFIX"/drive_c/users/*/; do
    [ -L "${user_dir}Documents" ] || continue
    rm "${user_dir}Documents" && mkdir -m 700 "${user_dir}Documents" ||
      { echo "Wine prefix $WINEPREFIX: ${user_dir}Documents could not be made a folder of its own" >&2; return 1; }
  done
}

# What coordinates a prefix lies beside it and is named after it (wineprefix64.NAME), so that every
# run of the prefix finds it, whatever its run folder or cache folder: the lock of its making and
# the mark of a prefix being made (make.lock, making), the lock each run holds while it uses the
# prefix (runs.lock) and the record of its wineserver (wineserver).
vortano_beside_profile() { echo "${WINEPREFIX%/}.$1"; }
# Makes FILE beside the prefix (a path vortano_beside_profile gives), this user's alone, unless it is
# there and writable; where the folder cannot be written (read-only, another user's), says so in one
# line instead of the shell's bare error.
vortano_beside_file() {
  local file=$1 folder
  folder=$(dirname "$file")
  vortano_make_folder "$folder" || return 1
  { vortano_private_file "$file" && [ -w "$file" ]; } 2>/dev/null && return 0
  echo "The folder $folder must be writable by $(id -un): the Wine profile $WINEPREFIX keeps beside it" \
    "the locks its runs share (${file##*/})$(vortano_full_note "$folder"). Name a VORTANO_WINEPREFIX in a folder you can write." >&2
  return 1
}

# Holds the prefix (descriptor 5, shared) until the process ends or vortano_run_end: the last run
# of the prefix out stops its wineserver, which every run of the prefix shares. A run that finds
# the prefix to itself first stops what a killed run of it left.
vortano_profile_hold() {
  local lock; lock=$(vortano_beside_profile runs.lock)
  [ ! /dev/fd/5 -ef "$lock" ] || return 0
  vortano_beside_file "$lock" || return 1
  exec 5>>"$lock"
  if flock -n -x 5; then vortano_wine_stop; fi
  flock -s 5
}

# Renames the profile OLD to NEW and says so; where it cannot, says why and leaves it where it is.
# Only a rename: mv copies across file systems, and a copy cut short by a full disk would leave a
# half profile that every later start took for the whole one.
vortano_move_profile() {
  local old=$1 new=$2 failed
  vortano_make_folder "$(dirname "$new")" || return 0
  # The folders themselves: a data folder that is a link to another disk lies on that disk.
  if [ "$(stat -L -c %d "$(dirname "$old")")" != "$(stat -L -c %d "$(dirname "$new")")" ]; then
    echo "The Wine profile $old (with the user's documents) is used where it is: the data folder" \
      "$(dirname "$new") is on another file system. Move it there (mv) while no Vortano runs." >&2
  elif failed=$(perl -e 'rename($ARGV[0], $ARGV[1]) or die "$!\n"' "$old" "$new" 2>&1); then
    echo "The Wine profile, with the user's documents, moved from $old to $new." >&2
  else
    echo "The Wine profile $old (with the user's documents) is used where it is: it could not be" \
      "renamed to $new ($failed)." >&2
  fi
}

# The prefix of this run, in WINEPREFIX and VORTANO_WINEPREFIX for the scripts it starts, held from
# the choice on (vortano_profile_hold). The user's profile that earlier scripts kept in the cache
# folder moves to the data folder, once, as a whole, by a rename (vortano_move_profile). It stays
# where it is while a run uses it, and says so. Where it is is decided under the locks every run of
# the old profile holds, and checked again once it is held: two starts never disagree. A prefix
# named in VORTANO_WINEPREFIX is held from the choice on too, so that a folder where its locks
# cannot lie is named before anything is built.
vortano_choose_profile() {
  [ -z "${VORTANO_EMULATED_32:-}" ] || return 0
  if [ -n "${VORTANO_WINEPREFIX:-}" ]; then
    export WINEPREFIX=$VORTANO_WINEPREFIX
    vortano_profile_hold
    return
  fi
  local old=$VORTANO_CACHE/wineprefix64 new=$VORTANO_DATA/wineprefix64 scripts
  if [ "$(vortano_user_profile)" = "$old" ]; then
    # Earlier scripts' start.sh held the cache folder's run lock shared while it ran; ours hold the
    # profile's own.
    vortano_private_file "$VORTANO_CACHE/testrun.lock" && vortano_private_file "$old.runs.lock" || return 1
    exec {scripts}>>"$VORTANO_CACHE/testrun.lock" 5>>"$old.runs.lock"
    if flock -n -x "$scripts" && flock -n -x 5; then
      [ "$(vortano_user_profile)" != "$old" ] || vortano_move_profile "$old" "$new"
    else
      # A start that moves it holds the locks for a moment only.
      flock -u "$scripts"; flock -s 5
      [ "$(vortano_user_profile)" != "$old" ] ||
        echo "The Wine profile $old is in use: it moves to $new at a start while no Vortano runs." >&2
    fi
    exec {scripts}>&- 5>&-
  fi
  while :; do
    WINEPREFIX=$(vortano_user_profile)
    vortano_profile_hold || return 1
    [ "$(vortano_user_profile)" != "$WINEPREFIX" ] || break
    # Moved by another start between the choice and the hold.
    exec 5>&-
  done
  if [ "$WINEPREFIX" = "$new" ] && [ -f "$old/.vortano-ready" ]; then
    echo "The Wine profile $new is used; an older one, with its own documents, lies in $old:" \
      "take from it what you need, then remove it." >&2
  fi
  export WINEPREFIX VORTANO_WINEPREFIX=$WINEPREFIX
}

# The documents folders of the prefix that hold anything (a folder of the prefix's own, not Wine's
# link to the home folder, which removing the prefix leaves alone).
vortano_documents_in_prefix() {
  local dir
  for dir in "$WINEPREFIX"/drive_c/users/*/Documents; do
    if [ -d "$dir" ] && [ ! -L "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then echo "$dir"; fi
  done
}

# Makes the Wine prefix once; concurrent callers wait for the first, whatever their run folders. A
# prefix is made only in a new or empty folder, marked beside it as being made before anything is
# put in it, the mark removed once it is complete: a half-made one of ours is made again, a folder
# of anyone else's (a prefix of the user's other programs) is never removed, made again or changed
# by the scripts. A Wine prefix the user names is used as it is. A prefix that holds the user's
# documents is never removed, whatever its marks say.
vortano_wine_prefix() {
  vortano_choose_profile || return 1
  local making lock
  making=$(vortano_beside_profile making) lock=$(vortano_beside_profile make.lock)
  if [ -f "$WINEPREFIX/.vortano-ready" ]; then
    # A complete prefix keeps no mark of being made: once .vortano-ready were lost it would be taken
    # for a half-made one. Earlier scripts left theirs inside the prefix.
    [ ! -e "$WINEPREFIX/.vortano-made" ] || rm -f "$WINEPREFIX/.vortano-made"
    [ ! -e "$making" ] || rm -f "$making"
    return 0
  fi
  vortano_beside_file "$lock" || return 1
  (
    flock 9
    [ ! -f "$WINEPREFIX/.vortano-ready" ] || exit 0
    if [ -f "$making" ] || [ -f "$WINEPREFIX/.vortano-made" ]; then
      documents=$(vortano_documents_in_prefix)
      if [ -n "$documents" ]; then
        echo "The Wine profile $WINEPREFIX lacks the mark of a complete profile (.vortano-ready) but" \
          "holds the user's documents ($documents): it is neither removed nor made again. If Vortano" \
          "worked in it, mark it complete (touch $WINEPREFIX/.vortano-ready); else move the documents" \
          "out of it and remove it." >&2
        exit 1
      fi
      rm -rf "$WINEPREFIX"
    elif [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ] || [ -L "$WINEPREFIX" ]; then
      [ -f "$WINEPREFIX/system.reg" ] && exit 0
      echo "The folder $WINEPREFIX is not empty and holds no Wine prefix: the scripts make a Wine prefix" \
        "only in a new or empty folder. Name another with VORTANO_WINEPREFIX." >&2
      exit 1
    fi
    vortano_private_file "$making" && vortano_make_folder "$WINEPREFIX" || {
      echo "Wine prefix could not be made in $WINEPREFIX$(vortano_full_note "$WINEPREFIX")." >&2
      rm -f "$making"
      exit 1
    }
    # No Mono or Gecko prompts: nothing here needs them.
    WINEDLLOVERRIDES="mscoree,mshtml=" vortano_wine wineboot -i >/dev/null 2>&1 9>&- || true
    wineserver -w 9>&-
    if [ ! -f "$WINEPREFIX/system.reg" ] || ! vortano_own_documents || ! : > "$WINEPREFIX/.vortano-ready"; then
      echo "Wine prefix could not be created in $WINEPREFIX$(vortano_full_note "$WINEPREFIX")." >&2
      rm -rf "$WINEPREFIX"
      rm -f "$making"
      exit 1
    fi
    rm -f "$making"
  ) 9>>"$lock"
}
vortano_prefix_is_ours() { [ -f "$WINEPREFIX/.vortano-ready" ]; }

# "START": when a process started (clock ticks after boot); with its id it names the process for
# good, where an id alone may have been given to another process since it was recorded.
vortano_process_start() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "${20}"
}
# PID START NAME: PID is still the process recorded, of this user, whose name begins with NAME.
vortano_process_is() {
  local stat comm
  case $1$2 in ""|*[!0-9]*) return 1 ;; esac
  [ -n "$1" ] && [ -n "$2" ] || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  comm=${stat#*(}; comm=${comm%)*}
  case $comm in "$3"*) ;; *) return 1 ;; esac
  [ "$(stat -c %u "/proc/$1" 2>/dev/null)" = "$(id -u)" ] && [ "$(vortano_process_start "$1")" = "$2" ]
}
# PID START NAME: the process has ended (gone, or only waiting for its parent to collect it).
vortano_process_ended() {
  local stat
  vortano_process_is "$@" || return 0
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}
# Stops PID when it is still the recorded process START named NAME; waits up to 5 s for it, then
# kills it. Fails when it still runs after that.
vortano_stop_process() {
  vortano_process_is "$@" || return 0
  kill "$1" 2>/dev/null || true
  for _ in $(seq 50); do vortano_process_ended "$@" && return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  for _ in $(seq 20); do vortano_process_ended "$@" && return 0; sleep 0.1; done
  return 1
}

# A persistent wineserver makes each program start cheap; stopped by vortano_wine_stop, by the id
# recorded here. It gets none of the scripts' lock descriptors: holding the run's lock it would keep
# the run alive for ever after the run was killed.
vortano_wine_start() {
  vortano_wine_prefix || return 1
  local pid start
  wineserver -f -p 900 </dev/null >/dev/null 2>&1 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- &
  pid=$!
  sleep 0.3
  # It ends at once where a server of the prefix runs already (another run's, recorded by it).
  if start=$(vortano_process_start "$pid") && vortano_process_is "$pid" "$start" wineserver &&
     vortano_private_file "$(vortano_beside_profile wineserver)"; then
    printf '%s %s\n' "$pid" "$start" >> "$(vortano_beside_profile wineserver)"
  fi
  # Start Wine's background processes now, with their output away from any test's pipe. No window
  # manager runs on our own virtual display: unmanaged windows hide at once instead of waiting
  # two seconds for a manager that never answers. A prefix of the user's keeps its settings.
  vortano_prefix_is_ours || return 0
  local managed=Y
  [ -z "${VORTANO_OWN_DISPLAY:-}" ] || managed=N
  vortano_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d $managed /f >/dev/null 2>&1 </dev/null || true
}
# Its programs and Wine's background processes end with it: it stops them itself (-k). Only while
# no other run holds the prefix (vortano_profile_hold): -k ends every program of the prefix. Fails
# when a recorded wineserver still runs; its record stays for the next run.
vortano_wine_stop() {
  local pid start record left=""
  record=$(vortano_beside_profile wineserver)
  [ -f "$record" ] || return 0
  while read -r pid start _; do
    vortano_process_is "$pid" "$start" wineserver || continue
    wineserver -k >/dev/null 2>&1 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- || true
    vortano_stop_process "$pid" "$start" wineserver || left="$left$pid $start"$'\n'
  done < "$record"
  if [ -z "$left" ]; then rm -f "$record"; else printf '%s' "$left" > "$record"; return 1; fi
}

# A virtual display for GUI code, unless the user gives one (DISPLAY). It is this user's alone: its
# key (an X authority file of mode 600) goes to our programs in XAUTHORITY, and Xvfb itself takes
# a free display number (-displayfd), so that no other user's server can be taken for ours and two
# runs starting at once never take one number. Concurrent runs of one run folder share its display
# (Wine's desktop process is tied to the display it started on); the last one out stops it.
vortano_display_start() {
  if [ -n "${DISPLAY:-}" ]; then
    # A display the user gives must answer: a program started on one that has ended (a DISPLAY
    # left from a closed session) ends at once, and the start would end as if all went well.
    import -display "$DISPLAY" -silent -window root -crop 1x1+0+0 null: >/dev/null 2>&1 && return 0
    echo "The display $DISPLAY that DISPLAY names cannot be opened (it has ended, or there is no key for" \
      "it in ${XAUTHORITY:-~/.Xauthority}): unset DISPLAY to run on a virtual display of this machine." >&2
    return 1
  fi
  vortano_make_folder "$VORTANO_RUN_DIR" || return 1
  local state=$VORTANO_RUN_DIR/xvfb.display auth=$VORTANO_RUN_DIR/xvfb.auth number=$VORTANO_RUN_DIR/xvfb.number
  local n="" pid="" start="" lock file
  for file in state.lock xvfb.display xvfb.number xvfb.log; do vortano_private_file "$VORTANO_RUN_DIR/$file" || return 1; done
  exec {lock}>"$VORTANO_RUN_DIR/state.lock"; flock "$lock"
  { read -r n pid start < "$state"; } 2>/dev/null || true
  if ! vortano_process_is "$pid" "$start" Xvfb || [ ! -f "$auth" ]; then
    vortano_stop_process "$pid" "$start" Xvfb
    rm -f "$auth"
    : > "$number"
    # A key matching any display number: the number is known only once the server runs.
    (umask 077 && : > "$auth" && echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')" \
      "0010 $(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')" | xauth -q -f "$auth" nmerge -) ||
      { echo "The virtual display's key could not be written to $auth$(vortano_full_note "$auth")." >&2; exec {lock}>&-; return 1; }
    Xvfb -displayfd 3 -auth "$auth" -screen 0 1280x1024x24 -nolisten tcp 3>"$number" </dev/null >/dev/null \
      2>"$VORTANO_RUN_DIR/xvfb.log" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- {lock}>&- &
    pid=$!
    n=""
    for _ in $(seq 300); do
      n=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$number" 2>/dev/null)
      [ -z "$n" ] && kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    start=$(vortano_process_start "$pid") || n=""
    if [ -z "$n" ]; then
      kill "$pid" 2>/dev/null || true
      echo "The virtual display (Xvfb) did not start: $(tail -n 3 "$VORTANO_RUN_DIR/xvfb.log" 2>/dev/null)" >&2
      exec {lock}>&-
      return 1
    fi
    echo "$n $pid $start" > "$state"
  fi
  exec {lock}>&-
  VORTANO_OWN_DISPLAY=yes
  export DISPLAY=":$n" XAUTHORITY=$auth
}
# One line for a user whose program starts on our own virtual display (a console login, su -):
# where it runs and how to see it. Nothing when the display is the user's.
vortano_display_note() {
  [ -n "${VORTANO_OWN_DISPLAY:-}" ] || return 0
  echo "No DISPLAY is set: $1 runs on the virtual display $DISPLAY of this machine, on no screen;" \
    "see it with: DISPLAY=$DISPLAY XAUTHORITY=$(printf '%q' "$XAUTHORITY") import -window root screenshot.png"
}
# Fails when the recorded Xvfb still runs; its record stays for the next run.
vortano_display_stop() {
  local n pid start
  [ -f "$VORTANO_RUN_DIR/xvfb.display" ] || return 0
  { read -r n pid start < "$VORTANO_RUN_DIR/xvfb.display"; } 2>/dev/null || true
  vortano_stop_process "$pid" "$start" Xvfb || return 1
  rm -f "$VORTANO_RUN_DIR/xvfb.display" "$VORTANO_RUN_DIR/xvfb.auth"
}

# Runs may overlap (several developers' builds, two starts of one user): each holds its prefix
# (vortano_profile_hold) and its run folder's lock (descriptor 6) shared while it runs. The last run
# of a prefix out stops its wineserver, the last run of a run folder out stops the folder's display;
# a run that finds either to itself stops what a killed run left (by the ids it recorded) first.
# Two starts of one profile with different run folders share its wineserver, each on its own display.
vortano_run_begin() {
  vortano_wine_prefix && vortano_profile_hold || return 1
  vortano_make_folder "$VORTANO_RUN_DIR" && vortano_private_file "$VORTANO_RUN_DIR/testrun.lock" || return 1
  exec 6>"$VORTANO_RUN_DIR/testrun.lock"
  if flock -n -x 6; then vortano_display_stop; fi
  flock -s 6
  vortano_display_start || return 1
  vortano_wine_start
}
# Each stop is tried whatever the other did; one that fails is named, and the run's end fails.
vortano_run_end() {
  local failed=0
  { flock -u 5; } 2>/dev/null || true
  if { flock -n -x 5; } 2>/dev/null && ! vortano_wine_stop; then
    echo "The wineserver of $WINEPREFIX did not stop (recorded in $(vortano_beside_profile wineserver))." >&2
    failed=1
  fi
  { flock -u 6; } 2>/dev/null || true
  if { flock -n -x 6; } 2>/dev/null && ! vortano_display_stop; then
    echo "The virtual display of $VORTANO_RUN_DIR did not stop (recorded in $VORTANO_RUN_DIR/xvfb.display)." >&2
    failed=1
  fi
  return "$failed"
}

# The programs are Windows programs of the Western code page (1252): a folder whose path has
# characters outside it cannot be named to them. Fails with a message naming the first such
# folder of the arguments, each given as "DESCRIPTION=FOLDER".
vortano_windows_names() {
  local given
  for given in "$@"; do
    printf '%s' "${given#*=}" | iconv -f UTF-8 -t CP1252 >/dev/null 2>&1 && continue
    echo "The ${given%%=*} ${given#*=} has characters outside the Western code page (1252) of the" \
      "Windows programs, which cannot open files there: use a folder whose path has none." >&2
    return 1
  done
}

# A build folder configured for another checkout or at another place (a checkout moved or copied
# with its build folder) would build the other's sources, or make CMake refuse: its configuration
# is removed, so that the next configure starts afresh. The objects stay; the compiler cache
# serves them again.
vortano_forget_foreign_tree() {
  local src=$1 bdir=$2 home cache
  [ -f "$bdir/CMakeCache.txt" ] || return 0
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$bdir/CMakeCache.txt")
  cache=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$bdir/CMakeCache.txt")
  if [ -n "$home" ] && [ "$home" -ef "$src" ] && [ -n "$cache" ] && [ "$cache" -ef "$bdir" ]; then return 0; fi
  echo "The build folder $bdir was made for ${home:-another checkout} at ${cache:-another place}: configuring it afresh." >&2
  rm -rf "$bdir/CMakeCache.txt" "$bdir/CMakeFiles" "$bdir/build.ninja" "$bdir/.ninja_deps" "$bdir/.ninja_log" "$bdir/.deps"
}
