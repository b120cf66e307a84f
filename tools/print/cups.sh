#!/usr/bin/env bash
# A print server of its own for the test runs and for a user's start (tools/start.sh): a CUPS
# scheduler listening only on a socket that nobody but the user who started it can reach, with a
# PDF queue whose documents land in a PDF folder, and (for the tests) a second one, named longer
# than the 31 characters a Windows device-settings record holds, landing in FOLDER/pdf-long.
# Nothing of the machine's printing is used or changed, apart from /var/spool/vortano for root
# (below).
#   tools/print/cups.sh start FOLDER [user [PDF_FOLDER]]
#       starts the server of FOLDER, or joins the one that runs (refused when that one serves
#       another PDF folder: a server is the one of its PDF folder), and prints its settings as data,
#       one KEY=VALUE a line, for vortano_print_settings (tools/print/settings.sh): CUPS_SERVER,
#       VORTANO_PDF_QUEUE, VORTANO_PDF_FOLDER (PDF_FOLDER; by default FOLDER/pdf), in the test mode
#       VORTANO_PDF_LONG_QUEUE and VORTANO_PDF_LONG_FOLDER, and VORTANO_PRINT_RUN_LOCK, the lock
#       a run holds shared while it prints. A caller that has that lock open on descriptor 9 (see
#       run-lock; vortano_print_start does both) holds it from here on: it is taken before the
#       server's lock is given up, so that no stop of another run ends the server meanwhile.
#   tools/print/cups.sh run-lock FOLDER  the path of FOLDER's run lock, made when missing
#   tools/print/cups.sh stop FOLDER      the last run out stops the server
#   tools/print/cups.sh pid FOLDER       the process id of FOLDER's server while it runs
#   tools/print/cups.sh keep FOLDER MODE PDF_FOLDER
#       the server's keeper, started with it: a server that ends while runs still print through it
#       (killed) is started again with its queues, saying so on the start's error output, or why
#       printing stopped; it ends with the stop
# With "user" (tools/start.sh), the long test queue is left out and the printers of the machine's
# own print server, if one runs, are offered beside the PDF queue.
# Runs that overlap in one folder share the server: each holds the run lock shared while it runs.
#
# Who may reach it: the socket lies in a folder of mode 700 of the user's, and the server's policy
# admits only that user, known by the socket's peer credentials (not by the name a client gives):
# nobody else submits, administers, reads or cancels a job. The server runs as the user who starts
# it; its filters too, except under root, where they run as the user lp.
# Folders and files are made with explicit modes, whatever the umask. A folder of the set-up that
# is a link, not the user's, or that others may write is refused, naming it; so is a folder above
# them that others may write (but a sticky one of root's, as /tmp).
# FOLDER keeps the logs and the locks. The server's own files (settings, spooled jobs, the socket,
# its process id) lie in FOLDER/server, made afresh at each start and removed at the stop (the
# socket in a folder of its own in TMPDIR where FOLDER's path would make its name too long); under
# root in /var/spool/vortano/<hash of FOLDER> instead, of mode 710 and group lp, since the filters
# (the user lp) read the spooled jobs and the queue's PPD there, and lp cannot enter a home folder
# of mode 700. The server is stopped by the process id it recorded, after checking that the
# process is still that server; a server that a run killed with -9 left is stopped by a later one.
# The PDF queues' back-end is tools/print/pdf-backend: PDFs named after the printout's title, a
# name that is taken getting " (2)", " (3)", ...; a PDF its folder has no room for is kept in
# FOLDER/kept, and the stop repeats what the back-end noted of such printouts (SERVER/notices),
# and names with their titles the jobs that were not done.
# Needs the packages tools/setup.sh installs.
set -eEuo pipefail
# A step that fails unforeseen says which (once: not again in the subshell it ran in).
trap '[ "$BASHPID" != $$ ] || echo "cups.sh: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
umask 077
# What is read of the tools' answers must not depend on the user's language.
export LC_ALL=C
unset LANGUAGE
# The server and its administration tool live in /usr/sbin, outside an ordinary user's PATH.
export PATH=$PATH:/usr/sbin:/sbin
usage="usage: cups.sh start FOLDER [user [PDF_FOLDER]] | run-lock FOLDER | stop FOLDER | pid FOLDER"
action=${1:?$usage}
given=${2:?$usage}
mode=${3:-test}
given_pdf=${4:-}
queue=VortanoPDF
long_queue=VortanoPDFQueueWithANameLongerThan31Characters
uid=$(id -u)
me=$(id -un)
fail() { echo "cups.sh: $*" >&2; exit 1; }
case $mode in user|test) ;; *) fail "$usage" ;; esac
# The user's name goes into the server's policy as a word of its own.
case $me in ""|*[!A-Za-z0-9._-]*) fail "the user name \"$me\" cannot be named in the print server's policy" ;; esac
newline='
'
for path in "$given" "$given_pdf"; do
  case $path in *"$newline"*) fail "a folder name holds a line break: $path" ;; esac
done

# Whether a folder's mode lets anyone but its owner write into it: group write counts but for the
# owner's private group (named after the owner, with no other members).
others_may_write() {
  local path=$1 perm owner group members
  read -r perm owner group < <(stat -c '%a %U %G' "$path")
  (( (8#$perm & 8#002) == 0 )) || return 0
  (( (8#$perm & 8#020) == 0 )) && return 1
  [ "$group" = "$owner" ] || return 0
  members=$(getent group "$group" | cut -d: -f4)
  [ -z "$members" ] || [ "$members" = "$owner" ] || return 0
  return 1
}
# A folder of the set-up: not a link, a folder, the user's, and nobody else may write into it.
check_dir() {
  local path=$1
  [ ! -L "$path" ] || fail "$path is a link: the print set-up follows none there; remove it"
  [ -d "$path" ] || fail "$path is not a folder"
  [ "$(stat -c %u "$path")" = "$uid" ] || fail "$path belongs to $(stat -c %U "$path"), not to $me: remove it"
  ! others_may_write "$path" || fail "$path may be written by others (mode $(stat -c %a "$path")): remove it"
}
# The folders above one of the set-up (the first that exists, when it is still to be made): none
# that anyone but its owner may write, but a sticky one of root's (/tmp).
check_above() {
  local path
  local found
  if [ -d "$1" ] && [ ! -L "$1" ]; then
    path=$(cd "$1" && pwd -P) || fail "$1 cannot be entered"
    path=$(dirname "$path")
  else
    found=$(dirname "$1")
    while [ ! -d "$found" ]; do found=$(dirname "$found"); done
    path=$(cd "$found" && pwd -P) || fail "$found, above the print folder $1, cannot be entered by $me"
  fi
  check_upwards "$path" "above the print folder $1"
}
# FOLDER and each folder above it: none that anyone but its owner may write, but a sticky one of
# root's; a refusal names the folder and WHERE it lies.
check_upwards() {
  local path=$1 where=$2
  while :; do
    if others_may_write "$path" && ! { [ "$(stat -c %u "$path")" = 0 ] && [ -k "$path" ]; }; then
      fail "$path, $where, may be written by others (mode $(stat -c %a "$path"))"
    fi
    [ "$path" != / ] || break
    path=$(dirname "$path")
  done
}
# Makes a folder the user does not have yet, and the folders above it that are missing, each with
# the given mode.
make_dir() {
  local path=$1 mode=$2
  [ -e "$path" ] || [ -L "$path" ] || {
    [ "$(dirname "$path")" = "$path" ] || make_dir "$(dirname "$path")" 700
    mkdir -m "$mode" "$path" 2>/dev/null || [ -d "$path" ] || fail "the folder $path could not be made"
  }
}
# A folder of the set-up, made when missing, with its mode (and group) set.
own_dir() {
  local path=$1 mode=$2 group=${3:-}
  make_dir "$path" "$mode"
  check_dir "$path"
  [ -z "$group" ] || chgrp "$group" "$path"
  chmod "$mode" "$path"
}
# A file of the set-up that is opened in place (a lock): a plain file of the user's, never a link.
own_file() {
  local path=$1
  [ ! -L "$path" ] || fail "$path is a link: the print set-up follows none there; remove it"
  if [ -e "$path" ]; then
    [ -f "$path" ] && [ "$(stat -c %u "$path")" = "$uid" ] || fail "$path is not a file of $me's: remove it"
  else
    (set -C; : > "$path") 2>/dev/null || [ -f "$path" ] || fail "$path could not be made"
  fi
  chmod 600 "$path"
}
# The physical path of a folder (no links in it), with the folders above it checked.
physical() {
  local path
  path=$(cd "$1" && pwd -P) || fail "$1 cannot be entered"
  check_above "$path"
  echo "$path"
}

case $given in /*) ;; *) given=$PWD/$given ;; esac
[ ! -L "$given" ] || fail "$given is a link: the print set-up follows none there; remove it"
if [ "$action" != start ] && [ "$action" != run-lock ]; then
  # Nothing was ever started in a folder that does not exist.
  [ -d "$given" ] || exit 0
else
  # Nothing is made below a folder that others may write.
  check_above "$given"
  make_dir "$given" 700
fi
dir=$(physical "$given")
check_dir "$dir"
chmod 700 "$dir"
# The run lock alone: nothing of the server is needed for it.
if [ "$action" = run-lock ]; then
  own_file "$dir/run.lock"
  printf '%s\n' "$dir/run.lock"
  exit 0
fi
# The server's folder is named after the print folder.
device=vortano$(printf '%s\n' "$dir" | sha256sum | cut -c1-12)
if [ "$uid" = 0 ]; then
  spool=/var/spool/vortano
  if [ -e "$spool" ] || [ -L "$spool" ]; then check_dir "$spool"; check_above "$spool"; fi
  server=$spool/$device
  sockets=$server/run
else
  spool=""
  server=$dir/server
  sockets=$server
fi
# Nothing is read or removed through a link there.
if [ -e "$server" ] || [ -L "$server" ]; then check_dir "$server"; fi
config=$server/etc/cupsd.conf
files=$server/etc/cups-files.conf
pidfile=$server/cupsd.pid
# A socket's name has at most 107 characters: where the server's folder makes a longer one, the
# socket lies in a folder of the user's own in TMPDIR, whose name the server's folder records.
if [ -f "$server/sockets" ] && [ ! -L "$server/sockets" ]; then
  read -r sockets < "$server/sockets"
  if [ -e "$sockets" ] || [ -L "$sockets" ]; then check_dir "$sockets"; fi
fi
socket=$sockets/cups.sock
machine_server=${CUPS_SERVER:-}
[ "$machine_server" != "$socket" ] || machine_server=
export CUPS_SERVER=$socket

# The server's process id, while that process is still the server of these settings, run by us.
server_pid() {
  local pid
  [ -f "$pidfile" ] && [ ! -L "$pidfile" ] || return 1
  read -r pid < "$pidfile" 2>/dev/null || return 1
  case $pid in ""|*[!0-9]*) return 1 ;; esac
  [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$uid" ] || return 1
  cmp -s "/proc/$pid/cmdline" <(printf '%s\0' cupsd -f -c "$config" -s "$files") || return 1
  echo "$pid"
}
running() { server_pid >/dev/null && [ -S "$socket" ] && lpstat -r 2>/dev/null | grep -q 'is running'; }
# Bounded: a lock held for ever (a server that inherited it from an older script) ends with a word.
lock() {
  own_file "$dir/server.lock"
  exec 8<"$dir/server.lock"
  flock -w 60 -x 8 ||
    fail "$dir/server.lock is still held after 60 s; end the process that holds it (fuser -v $dir/server.lock)"
}
stop_server() {
  local pid
  if pid=$(server_pid); then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do server_pid >/dev/null || break; sleep 0.1; done
    if server_pid >/dev/null; then kill -KILL "$pid" 2>/dev/null || true; sleep 0.2; fi
    # Gone once its parent has collected it.
    for _ in $(seq 50); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
  fi
  ! server_pid >/dev/null || fail "the print server $(server_pid) of $dir does not stop"
  # Made afresh at the next start; checked first, so that what is removed is ours.
  if [ "$sockets" != "$server" ] && [ "$sockets" != "$server/run" ] && [ -d "$sockets" ]; then
    check_dir "$sockets"
    rm -rf "$sockets"
  fi
  if [ -e "$server" ] || [ -L "$server" ]; then
    check_dir "$server"
    say_notices
    rm -rf "$server"
  fi
  # What the server started by root with cups-pdf's back-end left beside the machine's settings.
  [ "$uid" != 0 ] || rm -f "/etc/cups/cups-pdf-$device.conf" "/etc/cups/cups-pdf-${device}l.conf"
}

# A PDF queue writing into a folder of its own: the back-end reads the folder from the file
# SERVER/folders/NAME of its device vortanopdf:/NAME.
add_queue() {
  local name=$1 device=$2 out=$3
  printf '%s\n' "$out" > "$server/folders/$device"
  local said
  said=$(lpadmin -p "$name" -v "vortanopdf:/$device" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E 2>&1) ||
    fail "the PDF queue $name could not be set up: ${said##*$'\n'} (see $dir/log)"
}

# Wine sees the printers of one server only: each queue of the machine's own server gets a queue
# here that hands its jobs on unchanged, so a user's real printers stay in the list.
add_machine_printers() {
  local names name host=localhost
  case $machine_server in ""|/*) ;; *) host=$machine_server ;; esac
  if [ -n "$machine_server" ]; then names=$(CUPS_SERVER=$machine_server lpstat -e 2>/dev/null) || return 0
  else names=$(env -u CUPS_SERVER lpstat -e 2>/dev/null) || return 0; fi
  for name in $names; do
    [ "$name" != "$queue" ] || continue
    lpstat -p "$name" >/dev/null 2>&1 && continue
    lpadmin -p "$name" -v "ipp://$host/printers/$name" -m raw -E >/dev/null 2>&1 ||
      echo "cups.sh: the machine's printer $name could not be offered" >&2
  done
}

# The server's folders, made afresh: under root the filters (group lp) enter the server's folder
# and read the settings (the PPDs), the spooled jobs and the programs; nothing else of it.
make_server() {
  local group system sub bin part tmp previous=$sockets
  if [ "$uid" = 0 ]; then
    group=lp system=root sub=750
    own_dir "$spool" 710 lp
    check_above "$spool"
    own_dir "$server" 710 lp
    own_dir "$sockets" 700
  else
    group=$(id -gn) sub=700
    system=$group
    own_dir "$server" 700
    sockets=$server
    if [ $((${#sockets} + 10)) -gt 107 ]; then
      tmp=$(cd "${TMPDIR:-/tmp}" && pwd -P) || fail "TMPDIR ${TMPDIR:-/tmp} cannot be entered"
      check_upwards "$tmp" "TMPDIR or above it, where the print server's socket would lie"
      # A server started again listens where its programs were told it does (they keep the socket's
      # name from their start); a name someone took meanwhile gets a folder of a new name.
      if [ "$(dirname -- "$previous")" = "$tmp" ] && [ "${previous#"$tmp"/vortano-cups.}" != "$previous" ] &&
        mkdir -m 700 -- "$previous" 2>/dev/null; then
        sockets=$previous
      else
        sockets=$(mktemp -d "$tmp/vortano-cups.XXXXXX") || fail "no folder for the socket could be made in $tmp"
      fi
      chmod 700 "$sockets"
      printf '%s\n' "$sockets" > "$server/sockets"
    fi
    socket=$sockets/cups.sock
    export CUPS_SERVER=$socket
  fi
  [ ${#socket} -le 107 ] || fail "the socket $socket is longer than the 107 characters a socket's name may have: use a shorter print folder"
  for part in etc etc/ppd spool spool/tmp cache state bin bin/backend; do own_dir "$server/$part" $sub "$group"; done
  own_dir "$server/folders" 700
  # Where the PDF back-end keeps a PDF that its PDF folder has no room for.
  printf '%s\n' "$dir/kept" > "$server/kept"
  # The machine's filters and back-ends, with the PDF back-end beside them: run by root, since its
  # mode lets nobody else read it, or as the user when the user runs the server.
  bin=$server/bin
  for part in /usr/lib/cups/*; do [ "${part##*/}" = backend ] || ln -s "$part" "$bin/"; done
  ln -s /usr/lib/cups/backend/* "$bin/backend/"
  install -m 700 "$(dirname "$0")/pdf-backend" "$bin/backend/vortanopdf"
  cat > "$files" <<CONF
ServerRoot $server/etc
RequestRoot $server/spool
TempDir $server/spool/tmp
CacheDir $server/cache
StateDir $server/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
LogFilePerm 0600
ConfigFilePerm 0640
DataDir /usr/share/cups
ServerBin $bin
SystemGroup $system
PeerCred on
CONF
  # Only the user, known by the peer credentials of the socket, gets anything: the name a client
  # gives is not believed.
  cat > "$config" <<CONF
Listen $socket
LogLevel warn
# A job's record is on disk at once: the stop names a job it could not wait for by the title there.
DirtyCleanInterval 0
Browsing No
WebInterface No
DefaultAuthType Basic
DefaultPolicy user-only
<Location />
  AuthType Default
  Require user $me
  Order deny,allow
  Deny all
  Allow localhost
</Location>
<Policy user-only>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    AuthType Default
    Require user $me
    Order deny,allow
    Deny all
    Allow localhost
  </Limit>
</Policy>
CONF
  chmod 600 "$files" "$config"
}

# Waits, up to two minutes, while the server works on its jobs. Jobs it leaves waiting for 5 s (held,
# or to be tried again after their filter or back-end failed) are not waited for: they would not be
# done before the server stops, and each is named once, with its title, as not printed. A queue
# that gives no reason and a job without an alert are ordinary answers here, never a failure.
wait_for_jobs() {
  local told="" idle=0
  for _ in $(seq 600); do
    [ -n "$(lpstat -o 2>/dev/null)" ] || return 0
    if lpstat -p 2>/dev/null | grep -q 'now printing'; then idle=0; else idle=$((idle + 1)); fi
    [ "$idle" -lt 25 ] || break
    [ -n "$told" ] || { echo "Waiting for the print jobs of $dir to be done." >&2; told=yes; }
    sleep 0.2
  done
  local id why title said
  # The queues' own word for why they stopped: their indented lines that hold anything.
  said=$(lpstat -p 2>/dev/null | sed -n 's/^[[:space:]]\{1,\}\([^[:space:]]\)/\1/p' | sort -u | tr '\n' ' ')
  # Each job's line, then indented ones; its "Alerts:" say why it waits.
  while read -r id why; do
    title=$(job_title "${id##*-}" | tr '\000-\037\177' '?')
    why=${why:-${said% }}
    echo "cups.sh: the print job \"$title\" ($id) was not printed: it is lost with the stop of the print server of $dir${why:+ (the server said: $why)}" >&2
  done < <(lpstat -l -o 2>/dev/null | awk '
    /^[^ \t]/ { if (id != "") print id, why; id = $1; why = "" }
    /^[ \t]+Alerts:/ { why = $0; sub(/^[ \t]+Alerts:[ \t]*/, "", why) }
    END { if (id != "") print id, why }')
}
# The title of job N, from the server's record of the job (job-name, an IPP name attribute).
job_title() {
  perl -0777 -ne 'print substr($_, $+[0], unpack("n", $1)) if /\x42\x00\x08job-name(..)/s' \
    "$server/spool/c$(printf '%05d' "$1")" 2>/dev/null
}
# What the PDF back-end recorded of printouts it kept elsewhere or lost, said again at the end.
say_notices() {
  [ -f "$server/notices" ] && [ ! -L "$server/notices" ] || return 0
  sed 's/^/cups.sh: /' "$server/notices" >&2
}

# Starts the server with its queues, the lock held; the PDF queue writes into $pdf.
start_server() {
  local old
  # A server an older version of this script started (its socket where that one put it, no
  # process id recorded) serves a program still: it is left alone.
  for old in "$server/cups.sock" "$dir/cups.sock"; do
    if [ -S "$old" ] && [ ! -f "$pidfile" ] && CUPS_SERVER=$old lpstat -r 2>/dev/null | grep -q 'is running'; then
      fail "a print server of an older version of this script still runs on $old: end the program that prints through it first"
    fi
  done
  stop_server
  make_server
  # The server gets none of our descriptors: holding the lock it would outlive us with it.
  setsid cupsd -f -c "$config" -s "$files" </dev/null >"$dir/log/cupsd.out" 2>&1 \
    3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- &
  echo $! > "$pidfile"
  for _ in $(seq 100); do running && break; sleep 0.1; done
  running || { stop_server; fail "the print server did not start; see $dir/log"; }
  add_queue "$queue" pdf "$pdf"
  lpadmin -d "$queue"
  mode_queues
}
# The queues of the mode, also for a server that runs.
mode_queues() {
  if [ "$mode" = user ]; then
    add_machine_printers
  else
    # A server started before the long queue existed gets it now.
    own_dir "$dir/pdf-long" 700
    lpstat -p "$long_queue" >/dev/null 2>&1 || add_queue "$long_queue" pdf-long "$dir/pdf-long"
  fi
}
# The keeper of a server: a server that ends while runs still print through it (killed, or ended
# by a fault) is started again, saying so, or why printing stopped. It ends with the server's
# folder (the stop), or with the last run.
start_keeper() {
  setsid "$BASH" "$0" keep "$given" "$mode" "$pdf" </dev/null >/dev/null 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- &
  echo $! > "$server/keeper"
}
keeper_is_me() { local recorded; read -r recorded 2>/dev/null < "$server/keeper" && [ "$recorded" = "$$" ]; }

case $action in
start)
  if [ -n "$given_pdf" ]; then
    case $given_pdf in /*) ;; *) given_pdf=$PWD/$given_pdf ;; esac
    [ ! -L "$given_pdf" ] || fail "$given_pdf is a link: the print set-up follows none there; remove it"
    check_above "$given_pdf"
    make_dir "$given_pdf" 700
    pdf=$(physical "$given_pdf")
    # The user's own folder: checked, its mode left as the user has it.
    check_dir "$pdf"
  else
    own_dir "$dir/pdf" 700
    pdf=$dir/pdf
  fi
  own_dir "$dir/log" 700
  lock
  own_file "$dir/run.lock"
  if running; then
    # The queues of the server that runs write where they were set up to: a start for another
    # PDF folder gets none of them.
    read -r served < "$server/folders/pdf"
    [ "$served" = "$pdf" ] ||
      fail "the print server of $dir serves the PDF folder $served, not $pdf: give each PDF folder a print folder of its own"
    mode_queues
  else
    start_server
    start_keeper
  fi
  # The caller's run lock is taken before the server's lock is given up: a stop that waits for that
  # lock finds the server in use, and leaves it.
  [ ! /dev/fd/9 -ef "$dir/run.lock" ] || flock -s 9
  flock -u 8
  # Test seam: the checks hold a start here, its server's lock given up, until the file that
  # VORTANO_PRINT_TEST_HOLD names exists (up to 60 s); NAME.held says it is here.
  if [ -n "${VORTANO_PRINT_TEST_HOLD:-}" ]; then
    : > "$VORTANO_PRINT_TEST_HOLD.held"
    for _ in $(seq 600); do [ ! -e "$VORTANO_PRINT_TEST_HOLD" ] || break; sleep 0.1; done
  fi
  printf '%s\n' "CUPS_SERVER=$socket" "VORTANO_PDF_QUEUE=$queue" "VORTANO_PDF_FOLDER=$pdf"
  [ "$mode" = user ] || printf '%s\n' "VORTANO_PDF_LONG_QUEUE=$long_queue" "VORTANO_PDF_LONG_FOLDER=$dir/pdf-long"
  printf '%s\n' "VORTANO_PRINT_RUN_LOCK=$dir/run.lock"
  ;;
stop)
  # The last run out lets the jobs still being made into PDFs finish first: a program that ends
  # right after printing would lose its printout. Waited for before the lock, which a start that
  # joins meanwhile takes; the stop below then finds the server in use and leaves it. Whatever the
  # wait meets, the server is stopped after it.
  if running && [ -f "$dir/run.lock" ] && flock -n -x 9 9<"$dir/run.lock"; then wait_for_jobs || true; fi
  lock
  own_file "$dir/run.lock"
  # Runs still printing hold the run lock shared; only the last one out gets it alone.
  if flock -n -x 9 9<"$dir/run.lock"; then stop_server; fi
  ;;
pid)
  server_pid || true
  ;;
keep)
  # Started by a start as "keep FOLDER MODE PDF_FOLDER".
  pdf=$given_pdf
  while sleep 1; do
    keeper_is_me || exit 0
    ! server_pid >/dev/null || continue
    lock
    keeper_is_me || exit 0
    if server_pid >/dev/null; then flock -u 8; continue; fi
    # No run prints any more: nothing to start again for (the next start clears what is left).
    ! flock -n -x 9 9<"$dir/run.lock" || exit 0
    echo "cups.sh: the print server of $dir ended while a program printed through it; it starts again" >&2
    ( start_server ) || { echo "cups.sh: printing to PDF stopped: the print server of $dir could not start again" >&2; exit 1; }
    echo "$$" > "$server/keeper"
    echo "cups.sh: the print server of $dir runs again (process $(server_pid))" >&2
    flock -u 8
  done
  ;;
*) fail "$usage" ;;
esac
