#!/usr/bin/env bash
# The test runs' own print server: a CUPS scheduler listening on a socket in the given folder,
# with a PDF queue whose documents land in that folder's "pdf" folder, and a second one, named
# longer than the 31 characters a Windows device-settings record holds, landing in "pdf-long".
# Nothing of the machine's printing is used or changed, apart from the PDF back-end's settings
# files for these queues (the back-end only reads its settings from /etc/cups) and, for a folder
# the filters cannot reach, /var/spool/vortano (below).
#   eval "$(tools/print/cups.sh start FOLDER)"   exports CUPS_SERVER, VORTANO_PDF_QUEUE, VORTANO_PDF_FOLDER,
#                                                VORTANO_PDF_LONG_QUEUE, VORTANO_PDF_LONG_FOLDER
#   tools/print/cups.sh stop FOLDER              the last run out stops the server
# With a third argument "user" (tools/start.sh), the long test queue is left out and the printers
# of the machine's own print server, if one runs, are offered beside the PDF queue.
# Runs that overlap in one folder share the server: each holds a shared lock while it runs.
# Started by root, the server's filters run as the user lp: when lp cannot reach the folder (a home
# folder of mode 700), the folder keeps the PDFs, the logs and the locks, and what the filters read
# (the spooled jobs, the queues' settings) goes into a folder of /var/spool/vortano named after it.
# Started by another user, the server and its filters run as that user, and the PDF queue's
# back-end is tools/print/pdf-backend instead of cups-pdf, which runs only as root.
# Needs the packages tools/setup.sh installs.
set -euo pipefail
# What is read of the tools' answers must not depend on the user's language.
export LC_ALL=C
unset LANGUAGE
# The server and its administration tool live in /usr/sbin, outside an ordinary user's PATH.
export PATH=$PATH:/usr/sbin:/sbin
action=${1:?usage: cups.sh start|stop FOLDER [user]}
dir=${2:?usage: cups.sh start|stop FOLDER [user]}
mode=${3:-test}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
queue=VortanoPDF
long_queue=VortanoPDFQueueWithANameLongerThan31Characters
# The back-end's settings file is named after the device, so each folder gets its own.
device=vortano$(echo "$dir" | sha256sum | cut -c1-12)
if [ "$(id -u)" != 0 ] || runuser -u lp -- test -r "$dir" -a -x "$dir" 2>/dev/null; then server=$dir
else server=/var/spool/vortano/$device; fi
socket=$server/cups.sock
config=$server/etc/cupsd.conf
machine_server=${CUPS_SERVER:-}
[ "$machine_server" != "$socket" ] || machine_server=
export CUPS_SERVER=$socket

running() { [ -S "$socket" ] && lpstat -r 2>/dev/null | grep -q 'is running'; }
# Bounded: a lock held for ever (a server that inherited it from an older script) ends with a word.
lock() {
  exec 8>"$dir/server.lock"
  flock -w 60 -x 8 ||
    { echo "cups.sh: $dir/server.lock is still held after 60 s; end the process that holds it (fuser -v $dir/server.lock)" >&2; exit 1; }
}
stop_server() {
  pkill -f "cupsd -f -c $config" || true
  for _ in $(seq 50); do pgrep -f "cupsd -f -c $config" >/dev/null || break; sleep 0.1; done
  rm -f "$socket"
  [ "$server" = "$dir" ] || rm -rf "$server"
}

# A PDF queue writing into a folder of its own: cups-pdf finds the folder by the device name,
# pdf-backend in the device itself.
add_queue() {
  local name=$1 device=$2 out=$dir/$3 uri
  mkdir -p "$out"
  if [ "$(id -u)" = 0 ]; then
    printf 'Out %s\nAnonDirName %s\n' "$out" "$out" > "/etc/cups/cups-pdf-$device.conf"
    uri=cups-pdf:/$device
  else
    uri=vortanopdf:/$3
  fi
  lpadmin -p "$name" -v "$uri" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null ||
    { echo "cups.sh: the PDF queue $name could not be set up; see $dir/log" >&2; exit 1; }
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

case $action in
start)
  lock
  if ! running; then
    mkdir -p "$server/etc/ppd" "$server/spool/tmp" "$server/cache" "$server/state" "$dir/log" "$dir/pdf"
    bin=/usr/lib/cups group=root
    if [ "$(id -u)" != 0 ]; then
      # The machine's filters, and the back-ends with the user's PDF back-end beside them.
      bin=$server/bin group=$(id -gn)
      rm -rf "$bin"; mkdir -p "$bin/backend"
      for part in /usr/lib/cups/*; do [ "${part##*/}" = backend ] || ln -s "$part" "$bin/"; done
      ln -s /usr/lib/cups/backend/* "$bin/backend/"
      install -m 700 "$(dirname "$0")/pdf-backend" "$bin/backend/vortanopdf"
    fi
    cat > "$server/etc/cups-files.conf" <<CONF
ServerRoot $server/etc
RequestRoot $server/spool
TempDir $server/spool/tmp
CacheDir $server/cache
StateDir $server/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
DataDir /usr/share/cups
ServerBin $bin
SystemGroup $group
CONF
    cat > "$config" <<CONF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
    rm -f "$socket"
    # The server gets none of our descriptors: holding the lock it would outlive us with it.
    (setsid cupsd -f -c "$config" -s "$server/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 \
      3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- &)
    for _ in $(seq 100); do running && break; sleep 0.1; done
    running || { stop_server; echo "cups.sh: the print server did not start; see $dir/log" >&2; exit 1; }
    add_queue "$queue" "$device" pdf
    lpadmin -d "$queue"
  fi
  if [ "$mode" = user ]; then
    add_machine_printers
  else
    # A server started before the long queue existed gets it now.
    lpstat -p "$long_queue" >/dev/null 2>&1 || add_queue "$long_queue" "${device}l" pdf-long
  fi
  flock -u 8
  # The lock a run holds while it prints; released when the run's shell ends.
  echo "exec 9>'$dir/run.lock'; flock -s 9"
  echo "export CUPS_SERVER='$socket' VORTANO_PDF_QUEUE='$queue' VORTANO_PDF_FOLDER='$dir/pdf'" \
    "VORTANO_PDF_LONG_QUEUE='$long_queue' VORTANO_PDF_LONG_FOLDER='$dir/pdf-long'"
  ;;
stop)
  lock
  # Runs still printing hold the run lock shared; only the last one out gets it alone.
  if flock -n -x 9 9>"$dir/run.lock"; then stop_server; fi
  ;;
*) echo "usage: cups.sh start|stop FOLDER [user]" >&2; exit 1 ;;
esac
