#!/usr/bin/env bash
# The test runs' own print server: a CUPS scheduler listening on a socket in the given folder,
# with a PDF queue whose documents land in that folder's "pdf" folder, and a second one, named
# longer than the 31 characters a Windows device-settings record holds, landing in "pdf-long".
# Nothing of the machine's printing is used or changed, apart from the PDF back-end's settings
# files for these queues (the back-end only reads its settings from /etc/cups).
#   eval "$(tools/print/cups.sh start FOLDER)"   exports CUPS_SERVER, VORTANO_PDF_QUEUE, VORTANO_PDF_FOLDER,
#                                                VORTANO_PDF_LONG_QUEUE, VORTANO_PDF_LONG_FOLDER
#   tools/print/cups.sh stop FOLDER              the last run out stops the server
# With a third argument "user" (tools/start.sh), the long test queue is left out and the printers
# of the machine's own print server, if one runs, are offered beside the PDF queue.
# Runs that overlap in one folder share the server: each holds a shared lock while it runs.
# Needs root (the PDF back-end refuses to run otherwise) and the packages tools/setup.sh installs.
set -euo pipefail
action=${1:?usage: cups.sh start|stop FOLDER [user]}
dir=${2:?usage: cups.sh start|stop FOLDER [user]}
mode=${3:-test}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
queue=VortanoPDF
long_queue=VortanoPDFQueueWithANameLongerThan31Characters
# The back-end's settings file is named after the device, so each folder gets its own.
device=vortano$(echo "$dir" | sha256sum | cut -c1-12)
socket=$dir/cups.sock
machine_server=${CUPS_SERVER:-}
[ "$machine_server" != "$socket" ] || machine_server=
export CUPS_SERVER=$socket

running() { [ -S "$socket" ] && lpstat -r 2>/dev/null | grep -q 'is running'; }

# A PDF queue writing into a folder of its own; the back-end finds the folder by the device name.
add_queue() {
  local name=$1 device=$2 out=$3
  mkdir -p "$out"
  printf 'Out %s\nAnonDirName %s\n' "$out" "$out" > "/etc/cups/cups-pdf-$device.conf"
  lpadmin -p "$name" -v "cups-pdf:/$device" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null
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
  exec 8>"$dir/server.lock"
  flock -x 8
  if ! running; then
    mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/pdf"
    cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
DataDir /usr/share/cups
ServerBin /usr/lib/cups
SystemGroup root
CONF
    cat > "$dir/etc/cupsd.conf" <<CONF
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
    (setsid cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &)
    for _ in $(seq 100); do running && break; sleep 0.1; done
    running || { echo "cups.sh: the print server did not start; see $dir/log" >&2; exit 1; }
    add_queue "$queue" "$device" "$dir/pdf"
    lpadmin -d "$queue"
  fi
  if [ "$mode" = user ]; then
    add_machine_printers
  else
    # A server started before the long queue existed gets it now.
    lpstat -p "$long_queue" >/dev/null 2>&1 || add_queue "$long_queue" "${device}l" "$dir/pdf-long"
  fi
  flock -u 8
  # The lock a run holds while it prints; released when the run's shell ends.
  echo "exec 9>'$dir/run.lock'; flock -s 9"
  echo "export CUPS_SERVER='$socket' VORTANO_PDF_QUEUE='$queue' VORTANO_PDF_FOLDER='$dir/pdf'" \
    "VORTANO_PDF_LONG_QUEUE='$long_queue' VORTANO_PDF_LONG_FOLDER='$dir/pdf-long'"
  ;;
stop)
  exec 8>"$dir/server.lock"
  flock -x 8
  # Runs still printing hold the run lock shared; only the last one out gets it alone.
  if flock -n -x 9 9>"$dir/run.lock"; then
    if [ -S "$socket" ]; then pkill -f "cupsd -f -c $dir/etc/cupsd.conf" || true; fi
    rm -f "$socket"
  fi
  ;;
*) echo "usage: cups.sh start|stop FOLDER [user]" >&2; exit 1 ;;
esac
