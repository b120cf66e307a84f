# Shared settings of the build and test scripts; sourced, not run.
VORTANO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# CI may start us without HOME; Wine and the caches need one.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
: "${VORTANO_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/vortano}"
export VORTANO_CACHE
: "${VORTANO_DATA:=${XDG_DATA_HOME:-$HOME/.local/share}/vortano}"
export VORTANO_DATA
# What test runs share (display, wineserver and prefix, their locks): one set unless a developer
# gives a folder of their own, so that two work trees' GUI tests never fight over one desktop.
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

# The prefix of this run, in WINEPREFIX and VORTANO_WINEPREFIX for the scripts it starts. The
# user's profile that earlier scripts kept in the cache folder moves to the data folder, once,
# as a whole (a rename: nothing is copied, nothing can be lost half-way). It stays where it is
# while a run may use it, or when the data folder is on another file system, and says so.
vortano_choose_profile() {
  [ -z "${VORTANO_EMULATED_32:-}" ] || return 0
  if [ -n "${VORTANO_WINEPREFIX:-}" ]; then export WINEPREFIX=$VORTANO_WINEPREFIX; return 0; fi
  local old=$VORTANO_CACHE/wineprefix64 new=$VORTANO_DATA/wineprefix64 lock
  WINEPREFIX=$(vortano_user_profile)
  if [ "$WINEPREFIX" = "$old" ] && vortano_make_folder "$VORTANO_DATA"; then
    # Earlier scripts' start.sh held this lock shared while it ran, as ours do.
    vortano_private_file "$VORTANO_CACHE/testrun.lock"
    exec {lock}>>"$VORTANO_CACHE/testrun.lock"
    if [ "$(stat -c %d "$VORTANO_CACHE")" != "$(stat -c %d "$VORTANO_DATA")" ]; then
      echo "The Wine profile $old (with the user's documents) is used where it is: the data folder" \
        "$VORTANO_DATA is on another file system. Move it there (mv) while no Vortano runs." >&2
    elif ! flock -n -x "$lock"; then
      echo "The Wine profile $old is in use: it moves to $new at a start while no Vortano runs." >&2
    elif mv -T -- "$old" "$new"; then
      echo "The Wine profile, with the user's documents, moved from $old to $new." >&2
      WINEPREFIX=$new
    fi
    exec {lock}>&-
  fi
  export WINEPREFIX VORTANO_WINEPREFIX=$WINEPREFIX
}

# Makes the Wine prefix once; concurrent callers wait for the first. A prefix is made only in a
# new or empty folder, marked as ours before anything is put in it: a half-made one of ours is made
# again, a folder of anyone else's (a prefix of the user's other programs) is never removed, made
# again or changed by the scripts. A Wine prefix the user names is used as it is.
vortano_wine_prefix() {
  vortano_choose_profile
  [ -f "$WINEPREFIX/.vortano-ready" ] && return 0
  vortano_make_folder "$VORTANO_RUN_DIR" && vortano_private_file "$VORTANO_RUN_DIR/wineprefix.lock" || return 1
  (
    flock 9
    [ ! -f "$WINEPREFIX/.vortano-ready" ] || exit 0
    if [ -f "$WINEPREFIX/.vortano-made" ]; then
      rm -rf "$WINEPREFIX"
    elif [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ] || [ -L "$WINEPREFIX" ]; then
      [ -f "$WINEPREFIX/system.reg" ] && exit 0
      echo "The folder $WINEPREFIX is not empty and holds no Wine prefix: the scripts make a Wine prefix" \
        "only in a new or empty folder. Name another with VORTANO_WINEPREFIX." >&2
      exit 1
    fi
    vortano_make_folder "$WINEPREFIX" && : > "$WINEPREFIX/.vortano-made" ||
      { echo "Wine prefix could not be made in $WINEPREFIX$(vortano_full_note "$WINEPREFIX")." >&2; exit 1; }
    # No Mono or Gecko prompts: nothing here needs them.
    WINEDLLOVERRIDES="mscoree,mshtml=" vortano_wine wineboot -i >/dev/null 2>&1 9>&- || true
    wineserver -w 9>&-
    if [ ! -f "$WINEPREFIX/system.reg" ] || ! vortano_own_documents || ! : > "$WINEPREFIX/.vortano-ready"; then
      echo "Wine prefix could not be created in $WINEPREFIX$(vortano_full_note "$WINEPREFIX")." >&2
      rm -rf "$WINEPREFIX"
      exit 1
    fi
  ) 9>"$VORTANO_RUN_DIR/wineprefix.lock"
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
# Stops PID when it is still the recorded process START named NAME; waits up to 5 s for it.
vortano_stop_process() {
  vortano_process_is "$@" || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do vortano_process_is "$@" || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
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
     vortano_private_file "$VORTANO_RUN_DIR/wineserver.pids"; then
    printf '%s %s %s\n' "$pid" "$start" "$WINEPREFIX" >> "$VORTANO_RUN_DIR/wineserver.pids"
  fi
  # Start Wine's background processes now, with their output away from any test's pipe. No window
  # manager runs on our own virtual display: unmanaged windows hide at once instead of waiting
  # two seconds for a manager that never answers. A prefix of the user's keeps its settings.
  vortano_prefix_is_ours || return 0
  local managed=Y
  [ -z "${VORTANO_OWN_DISPLAY:-}" ] || managed=N
  vortano_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d $managed /f >/dev/null 2>&1 </dev/null || true
}
# Its programs and Wine's background processes end with it: it stops them itself (-k).
vortano_wine_stop() {
  local pid start prefix
  [ -f "$VORTANO_RUN_DIR/wineserver.pids" ] || return 0
  while read -r pid start prefix; do
    vortano_process_is "$pid" "$start" wineserver || continue
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- || true
    vortano_stop_process "$pid" "$start" wineserver
  done < "$VORTANO_RUN_DIR/wineserver.pids"
  rm -f "$VORTANO_RUN_DIR/wineserver.pids"
}

# A virtual display for GUI code, unless the user gives one (DISPLAY). It is this user's alone: its
# key (an X authority file of mode 600) goes to our programs in XAUTHORITY, and Xvfb itself takes
# a free display number (-displayfd), so that no other user's server can be taken for ours and two
# runs starting at once never take one number. Concurrent runs of one run folder share its display
# (Wine's desktop process is tied to the display it started on); the last one out stops it.
vortano_display_start() {
  [ -z "${DISPLAY:-}" ] || return 0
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
vortano_display_stop() {
  local n pid start
  [ -f "$VORTANO_RUN_DIR/xvfb.display" ] || return 0
  { read -r n pid start < "$VORTANO_RUN_DIR/xvfb.display"; } 2>/dev/null || true
  vortano_stop_process "$pid" "$start" Xvfb
  rm -f "$VORTANO_RUN_DIR/xvfb.display" "$VORTANO_RUN_DIR/xvfb.auth"
}

# Test runs may overlap (several developers' builds): each holds a shared lock while it runs, and
# only the last one out stops the wineserver and the display the runs share. A run that finds the
# folder to itself stops what a killed run left (by the ids it recorded) before it starts its own.
vortano_run_begin() {
  vortano_wine_prefix && vortano_private_file "$VORTANO_RUN_DIR/testrun.lock" || return 1
  exec 6>"$VORTANO_RUN_DIR/testrun.lock"
  if flock -n -x 6; then vortano_wine_stop; vortano_display_stop; fi
  flock -s 6
  vortano_display_start || return 1
  vortano_wine_start
}
vortano_run_end() {
  flock -u 6
  if flock -n -x 6; then vortano_wine_stop; vortano_display_stop; fi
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
