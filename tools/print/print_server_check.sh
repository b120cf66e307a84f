#!/usr/bin/env bash
# The print server of a user's start (tools/print/cups.sh), run as tools/start.sh runs it: the
# user's print and PDF folders computed by tools/env.sh and tools/print/user-printing.sh from a
# scratch home folder. Each case runs as the user who runs the test and, under root, also as the
# ordinary user vprint1 (made with useradd -m when missing, as is vprint2).
#   print_server_check.sh access SCRATCH    submitting to, administering and reading the jobs of a
#                                           server another user started are refused (root only)
#   print_server_check.sh umask SCRATCH     a run under umask 000 and one under 077, each followed
#                                           by one under 022: modes as intended, a page prints; the
#                                           check run under umask 000 and then 022 passes
#   print_server_check.sh session SCRATCH   one start and stop in a fresh home (what the umask case
#                                           runs under other umasks)
#   print_server_check.sh folders SCRATCH   print folders named with an apostrophe, "(2)" and "c++":
#                                           start, print, stop, no server left; a run killed with
#                                           -9 leaves a server that a later run joins and stops;
#                                           killed while that run prints, it starts again, saying so
#   print_server_check.sh names SCRATCH     the same printout printed in three server sessions
#                                           leaves three PDFs named after it; titles with
#                                           separators, folder paths, letters of other languages
#                                           and over 255 bytes become whole names; a folder or a
#                                           link holding the PDF's name does not take it
#   print_server_check.sh full SCRATCH      a PDF folder with no room (a small file system of its
#                                           own): the printout is kept on another file system and
#                                           named, in the log and at the stop; with no room there
#                                           either, named as lost at once; the start's check names
#                                           the full folder (root only)
#   print_server_check.sh store SCRATCH     where the back-end stores a PDF, a table of folders
#                                           (full, read-only, removed, on other file systems): the
#                                           PDF stored, kept or named as lost, nothing else left
#                                           behind (root only)
#   print_server_check.sh check SCRATCH     the start's check beside another job's PDF leaves that
#                                           PDF
#   print_server_check.sh refuse SCRATCH    a print folder that is a link, or that others may write,
#                                           is refused, naming it, and what a link points to stays;
#                                           so is a TMPDIR others may write, for a long path's socket
#   print_server_check.sh join SCRATCH      a start that joins a running server, held at the moment
#                                           it gives up the server's lock while the other run
#                                           stops: the server stays for it, and its stop ends it
# Run under any umask, the check makes its own folders with the modes it states (umask 022, the
# scratch folder it keeps made 755 again).
# A case that needs root exits 77 (a skip for ctest) under another user.
set -uo pipefail
umask 022
case_name=${1:?usage: print_server_check.sh CASE SCRATCH}
scratch=${2:?usage: print_server_check.sh CASE SCRATCH}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
cups=$root/tools/print/cups.sh
. "$root/tools/smoke/local-users.sh"
# cupsenable and cupsdisable live in /usr/sbin, outside an ordinary user's PATH.
export PATH=$PATH:/usr/sbin:/sbin
fail() { echo "FAILED: print_server_check $case_name ($(id -un)): $*" >&2; exit 1; }
note() { echo "print_server_check $case_name ($(id -un)): $*"; }

# A shell of the user's start: HOME a scratch folder, the rest as env.sh finds it.
user_start() {
  export HOME=$1
  unset VORTANO_CACHE XDG_CACHE_HOME VORTANO_DATA XDG_DATA_HOME CUPS_SERVER
  . "$root/tools/env.sh"
  . "$VORTANO_ROOT/tools/print/user-printing.sh"
  print_dir=$(vortano_user_print_dir)
  pdf_dir=$(vortano_user_pdf_dir)
}
# Starts (or joins) the server as start.sh does.
session_start() { vortano_user_print_server "$print_dir" || fail "the print server of $print_dir did not start"; }
session_stop() { vortano_user_printing_stop "$print_dir" || fail "the print server of $print_dir did not stop"; }
# The cupsd processes whose command line names a folder: none may be left once a server stopped.
servers_naming() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(cat "$proc/comm" 2>/dev/null)" = cupsd ] || continue
    tr '\0' '\n' < "$proc/cmdline" 2>/dev/null | grep -qF -- "$1" && echo "${proc#/proc/}"
  done
}
# The cupsd processes of this run's print folder: its command line names the folder, or, under
# root, the server's own folder in /var/spool/vortano.
servers_of_run() { { servers_naming "$print_dir"; servers_naming "$(server_dir)/"; } | sort -u; }
# The keepers (cups.sh keep FOLDER ...) of a print folder.
keepers_naming() {
  local cmdline
  grep -lzxF -- "$1" /proc/[0-9]*/cmdline 2>/dev/null | while read -r cmdline; do
    ! grep -qzx keep "$cmdline" 2>/dev/null || { cmdline=${cmdline#/proc/}; echo "${cmdline%/cmdline}"; }
  done
}
# The server's own folder (its settings name it): the socket's, or the one above it under root.
server_dir() { local d; d=$(dirname "$CUPS_SERVER"); [ "$(id -u)" != 0 ] || d=$(dirname "$d"); echo "$d"; }
# Prints a PostScript page titled TITLE and waits for its PDF NAME (default TITLE.pdf); the
# document's own title, when given, as Wine writes it into the PostScript (%%Title).
print_page() {
  local title=$1 name=${2:-$1.pdf} text=${3:-Vortano print check} dsc=${4:-}
  { printf '%%!PS-Adobe-3.0\n'
    [ -z "$dsc" ] || printf '%%%%Title: %s\n' "$dsc"
    printf '%%%%EndComments\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (%s) show showpage\n' "$text"; } |
    lp -d "$VORTANO_PDF_QUEUE" -t "$title" >/dev/null || fail "the page $title could not be sent"
  wait_pdf "$name"
}
wait_pdf() {
  for _ in $(seq 150); do
    pdfinfo "$VORTANO_PDF_FOLDER/$1" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "no PDF $1 came back in $VORTANO_PDF_FOLDER (it holds: $(ls "$VORTANO_PDF_FOLDER" | tr '\n' '|'))"
}
# A case's home folder HOME, of mode 700, in a folder of its own below the scratch folder, made afresh.
fresh_home() { rm -rf "$(dirname "$1")"; mkdir -p "$1"; chmod 700 "$1"; }
mode_of() { stat -c %a "$1"; }
# The mode (and owner and group) a path must have.
expect_mode() {
  local path=$1 want=$2 owner=${3:-} group=${4:-} got
  got=$(mode_of "$path") || fail "$path is missing"
  [ "$got" = "$want" ] || fail "$path has mode $got, not $want"
  [ -z "$owner" ] || [ "$(stat -c %U "$path")" = "$owner" ] || fail "$path belongs to $(stat -c %U "$path"), not $owner"
  [ -z "$group" ] || [ "$(stat -c %G "$path")" = "$group" ] || fail "$path has the group $(stat -c %G "$path"), not $group"
}
# No file or folder below a folder that others than its owner (and, under root, the group lp) may
# reach: mode bits for others are none but x of the sticky spool tmp folder.
expect_private() {
  local found
  found=$(find "$1" -xdev \( -perm -o+w -o -perm -o+r \) ! -type l ! -type s -printf '%m %p\n' 2>/dev/null | grep -v '/cache/rss$\|/state$\|/etc$\|/etc/ppd$\|/state/certs$' || true)
  [ -z "$found" ] || fail "others may read or write below $1: $found"
}

# Where the other users reach the checkout and a scratch folder (vroot, vscratch): this checkout
# and scratch folder, or, when they lie out of those users' reach (below a folder of mode 700), a
# copy of the checkout's tools and a scratch folder in a folder of /tmp, removed when the check ends.
reach_for_users() {
  [ -z "${vroot:-}" ] || return 0
  if runuser -u vprint1 -- test -r "$here/print_server_check.sh" && runuser -u vprint1 -- test -x "$scratch"; then
    vroot=$root vscratch=$scratch
  else
    vscratch=$(mktemp -d /tmp/vortano-print-check.XXXXXX) || fail "no folder in /tmp"
    chmod 755 "$vscratch"
    copies+=("$vscratch")
    mkdir "$vscratch/checkout"; cp -r "$root/tools" "$vscratch/checkout/"; chmod -R a+rX "$vscratch/checkout"
    vroot=$vscratch/checkout
  fi
}
copies=()
# As the ordinary user vprint1 (under root), the same case in a scratch folder of that user's.
as_vprint1() {
  reach_for_users
  local sub=$vscratch/vprint1
  mkdir -p "$sub"; chown vprint1: "$sub"; chmod 700 "$sub"
  runuser -u vprint1 -- env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    bash "$vroot/tools/print/print_server_check.sh" "$case_name" "$sub" </dev/null
}
make_users() {
  local user
  for user in vprint1 vprint2; do local_user "$user" || fail "the user $user could not be made"; done
}

case_access() {
  [ "$(id -u)" = 0 ] || { echo "SKIPPED: print_server_check access needs root (useradd, runuser)"; exit 77; }
  make_users
  reach_for_users
  mkdir -p "$vscratch/vprint1" "$scratch/root"
  chown vprint1: "$vscratch/vprint1"; chmod 700 "$vscratch/vprint1" "$scratch/root"
  # vprint1's server ends with the check too, by a watcher of vprint1's.
  runuser -u vprint1 -- env -i PATH=/usr/local/bin:/usr/bin:/bin "$vroot/tools/smoke/leftovers.sh" watch "$vscratch/vprint1" $$ ||
    fail "no watcher for $vscratch/vprint1"
  local owner home settings socket tries try said state_before state_after job pub link
  for owner in vprint1 root; do
    home=$scratch/$owner/home; [ "$owner" = root ] || home=$vscratch/$owner/home
    # The owner's server, started as start.sh starts it, with one job done and one held.
    settings=$(runuser -u "$owner" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" bash -c '
      . "$1/tools/print/print_server_check.sh" lib "$2"
      user_start "$HOME"; session_start
      print_page "Owner Secret" >/dev/null
      job=$(echo held | lp -H hold -d "$VORTANO_PDF_QUEUE" -t "Held Job" | sed -n "s/^request id is \([^ ]*\).*/\1/p")
      echo "$CUPS_SERVER"; echo "$job"; echo "$print_dir"' - "$vroot" "$(dirname "$home")" </dev/null) ||
      fail "$owner's server did not start: $settings"
    { read -r socket; read -r job; read -r print_dir; } <<<"$settings"
    [ -S "$socket" ] && [ -n "$job" ] || fail "$owner's server: $settings"
    expect_mode "$(dirname "$socket")" 700 "$owner"
    ! grep -qiE '^[[:space:]]*(Allow[[:space:]]+all|DefaultAuthType[[:space:]]+None)' "$(dirname "$socket")"/etc/cupsd.conf \
      "$(dirname "$(dirname "$socket")")"/etc/cupsd.conf 2>/dev/null || fail "$owner's server admits everyone"
    # A folder vprint2 and lp reach, on the socket's file system: a hard link of the socket there
    # gets past the folder modes, so that what the server itself admits is tried too.
    pub=$(mktemp -d "$(dirname "$home")/pub.XXXXXX")
    [ "$owner" != root ] || pub=$(mktemp -d /var/spool/vortano-check.XXXXXX)
    copies+=("$pub")
    chmod 755 "$pub"
    link=$pub/cups.sock
    ln "$socket" "$link" || fail "no hard link of $socket in $pub"
    # vprint1's scratch folder made reachable up to the link for the time of the tries.
    [ "$owner" = root ] || chmod 711 "$(dirname "$home")"
    state() { runuser -u "$owner" -- env -i PATH=/usr/bin:/bin CUPS_SERVER="$socket" bash -c 'lpstat -v; lpstat -W all -o; lpstat -p -d' 2>&1; }
    state_before=$(state)
    grep -q "$job" <<<"$state_before" || fail "the owner does not see its own held job: $state_before"
    # What vprint2 tries: read the jobs, submit (as itself and under the owner's name), administer
    # (the attack of issue 101: the queue's device pointed elsewhere), cancel and release jobs.
    tries=(
      "lpstat -W all -o"
      "lpstat -l -p VortanoPDF"
      "echo stolen | lp -d VortanoPDF -t Intruder"
      "echo stolen | lp -U $owner -d VortanoPDF -t Intruder"
      "lpadmin -U $owner -p VortanoPDF -v socket://127.0.0.1:9100"
      "lpadmin -U $owner -p Intruder -v file:/dev/null -E"
      "cancel -U $owner $job"
      "cancel -a -U $owner"
      "lp -U $owner -i $job -H resume"
    )
    for via in "$socket" "$link"; do
      for try in "${tries[@]}"; do
        for who in vprint2 lp; do
          said=$(setsid -w runuser -u "$who" -- env -i PATH=/usr/bin:/bin CUPS_SERVER="$via" bash -c "$try" </dev/null 2>&1) &&
            ! grep -qiE 'forbidden|unauthorized|not running|does not exist|not authorized' <<<"$said" &&
            fail "$who reached $owner's server through $via: $try: $said"
        done
      done
    done
    state_after=$(state)
    [ "$state_after" = "$state_before" ] || fail "$owner's server changed under vprint2's tries: before: $state_before after: $state_after"
    [ -z "$(find "$home/.local/share/vortano/PDF" -newer "$link" -name 'Intruder*')" ] ||
      fail "vprint2's page landed in $owner's PDF folder"
    note "vprint2 and lp were refused by $owner's server, directly and through a link of its socket"
    rm -rf "$pub"
    [ "$owner" = root ] || chmod 700 "$(dirname "$home")"
    runuser -u "$owner" -- env -i PATH=/usr/bin:/bin CUPS_SERVER="$socket" cancel -a >/dev/null 2>&1
    runuser -u "$owner" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" "$cups" stop "$print_dir" ||
      fail "$owner's server did not stop"
    [ -z "$(servers_naming "$print_dir")$(servers_naming "$(dirname "$socket")")" ] || fail "$owner's server is left"
  done
}

# One session under a umask: start, the start's check prints a page, stop.
umask_session() {
  ( umask "$1"
    user_start "$2"
    session_start
    vortano_user_printing_check "$print_dir" || exit 1
    session_stop ) || fail "a page did not print in a run under umask $1"
}
case_umask() {
  local u home
  for u in 000 077; do
    home=$scratch/umask$u/home
    fresh_home "$home"
    umask_session "$u" "$home"
    # The run under 022: modes as intended while the server runs, and a page prints.
    ( umask 022
      user_start "$home"
      session_start
      expect_mode "$print_dir" 700; expect_mode "$print_dir/log" 700
      expect_mode "$print_dir/server.lock" 600; expect_mode "$print_dir/run.lock" 600
      expect_mode "$pdf_dir" 700; expect_mode "$HOME/.local/share" 700; expect_mode "$VORTANO_DATA" 700
      expect_private "$print_dir"
      server=$(server_dir)
      if [ "$(id -u)" = 0 ]; then
        expect_mode /var/spool/vortano 710 root lp
        expect_mode "$server" 710 root lp
        expect_mode "$server/run" 700 root
        expect_mode "$server/folders" 700 root
        expect_mode "$server/bin/backend/vortanopdf" 700 root
        expect_private "$server"
      else
        expect_mode "$server" 700
      fi
      vortano_user_printing_check "$print_dir" || exit 1
      print_page "Umask $u" >/dev/null
      expect_mode "$pdf_dir/Umask $u.pdf" 600
      session_stop ) || fail "the run under umask 022 after one under $u failed"
    note "umask $u, then 022: modes as intended, a page printed"
  done
  # The check itself run under umask 000, then under 022 in the scratch folder the first run left.
  for u in 000 022; do
    ( umask "$u"; bash "$here/print_server_check.sh" session "$scratch/nested" ) > "$scratch/nested.said" 2>&1 ||
      fail "the check run under umask $u failed: $(cat "$scratch/nested.said")"
  done
  note "the check passed run under umask 000 and then under 022"
}

case_folders() {
  local home pid kept
  # The second home lies so deep that an ordinary user's socket lies in TMPDIR, wherever the
  # checkout is: a server started again there must listen where its programs were told.
  local deep="a folder whose name is long enough that an ordinary user's print server socket cannot lie below it"
  for home in "$scratch/it's mine/home" "$scratch/tree (2)/c++/$deep/home"; do
    fresh_home "$home"
    ( user_start "$home"
      session_start
      pid=$("$cups" pid "$print_dir")
      [ -n "$pid" ] || fail "no server process is known for $print_dir"
      # What finds a server left after the stop finds this one while it runs.
      [ "$(servers_of_run)" = "$pid" ] || fail "the running server $pid is not found as $print_dir's: $(servers_of_run)"
      print_page "Folder Check" >/dev/null
      session_stop
      ! kill -0 "$pid" 2>/dev/null || fail "the server $pid of $print_dir still runs after the stop"
      [ -z "$(servers_of_run)" ] || fail "a server of $print_dir is left: $(servers_of_run)"
      [ "$(id -u)" = 0 ] || [ ! -e "$print_dir/server" ] || fail "$print_dir/server is left after the stop"

      # A run killed with -9 while it prints leaves its server; a later run joins it.
      bash -c '. "$1/tools/print/print_server_check.sh" lib "$2"; user_start "$3"; session_start; echo started; exec sleep 600' \
        - "$root" "$scratch" "$home" > "$scratch/killed.out" 2>&1 &
      kept=$!
      for _ in $(seq 150); do grep -qs started "$scratch/killed.out" && break; sleep 0.2; done
      pid=$("$cups" pid "$print_dir")
      [ -n "$pid" ] || fail "the run to be killed started no server: $(cat "$scratch/killed.out")"
      kill -9 "$kept"; wait "$kept" 2>/dev/null
      kill -0 "$pid" 2>/dev/null || fail "the server $pid ended with the run killed by -9: nothing to try"
      session_start
      # The server killed while this run prints through it: its keeper starts it again before the
      # next page, saying so where the start that started it writes its messages.
      kill -9 "$pid"
      for _ in $(seq 150); do grep -qs 'runs again' "$scratch/killed.out" && break; sleep 0.2; done
      grep -qF "the print server of $print_dir ended while a program printed through it" "$scratch/killed.out" &&
        grep -q 'runs again' "$scratch/killed.out" || fail "the killed server was not named and started again: $(cat "$scratch/killed.out")"
      pid=$("$cups" pid "$print_dir")
      [ -n "$pid" ] || fail "no server runs again for $print_dir"
      print_page "Folder Check" "Folder Check (2).pdf" >/dev/null
      # The later run's stop ends the server and its keeper.
      session_stop
      ! kill -0 "$pid" 2>/dev/null || fail "the server $pid a later run joined still runs after that run stopped"
      for _ in $(seq 30); do [ -n "$(keepers_naming "$print_dir")" ] || break; sleep 0.1; done
      [ -z "$(keepers_naming "$print_dir")" ] || fail "the server's keeper $(keepers_naming "$print_dir") still runs after the stop"
      [ -z "$(servers_of_run)" ] || fail "a server of $print_dir is left: $(servers_of_run)" ) || exit 1
    note "$home: started, printed and stopped, no server left; a server left by a killed run joined by the next," \
      "started again when killed, and stopped by that run"
  done
}

case_names() {
  local home=$scratch/names/home
  fresh_home "$home"
  ( user_start "$home"
    # The same printout in three sessions.
    session_start; print_page "Pump Report" "Pump Report.pdf" "Session 1"; session_stop
    session_start; print_page "Pump Report" "Pump Report (2).pdf" "Session 2"; session_stop
    session_start; print_page "Pump Report" "Pump Report (3).pdf" "Session 3"
    local n
    for n in 1 2 3; do
      name="Pump Report.pdf"; [ $n = 1 ] || name="Pump Report ($n).pdf"
      pdftotext "$pdf_dir/$name" - | grep -q "Session $n" || fail "$name does not hold the page of session $n"
    done
    [ "$(ls "$pdf_dir" | wc -l)" = 3 ] || fail "the PDF folder holds: $(ls "$pdf_dir" | tr '\n' '|')"

    # The whole title as the name. A title over 255 bytes reaches the back-end as "Untitled": the
    # document's own title serves, as Wine writes it (its first 128 characters in the Windows code
    # page, octal escapes where they are not plain ASCII). A long name is cut at a character's end
    # so that the name with " (N).pdf" keeps within 255 bytes: "a" and 124 "ö" (249 bytes) give
    # "a" and 121 "ö" (243 bytes).
    local long121 long124 grosse20 title file dsc
    long121=a$(printf 'ö%.0s' $(seq 121)); long124=a$(printf 'ö%.0s' $(seq 124))
    grosse20=$(printf 'Größe %.0s' $(seq 20))
    local -a table=(
      "Steel 1/2 in||Steel 1-2 in.pdf"
      "Größe m³||Größe m³.pdf"
      "a.b: <c>?*\"q\"||a.b_ _c____q_.pdf"
      "C:\\Users\\pat\\Pump Report||C_-Users-pat-Pump Report.pdf"
      "$long124||$long121.pdf"
      "$long124||$long121 (2).pdf"
      "$(printf 'x%.0s' $(seq 300))|($(printf 'Gr\\366\\337e %.0s' $(seq 20)))|${grosse20% }.pdf"
    )
    for entry in "${table[@]}"; do
      title=${entry%%|*}; file=${entry##*|}; dsc=${entry#*|}; dsc=${dsc%|*}
      print_page "$title" "$file" "Title Check" "$dsc" >/dev/null
    done
    # A folder, or a link to one, holding the PDF's name: the PDF takes the next name, and nothing
    # lands in the folder.
    mkdir "$pdf_dir/Held.pdf" "$scratch/names/elsewhere"
    ln -s "$scratch/names/elsewhere" "$pdf_dir/Linked.pdf"
    print_page Held "Held (2).pdf" >/dev/null
    print_page Linked "Linked (2).pdf" >/dev/null
    local swallowed
    swallowed=$(find "$pdf_dir/Held.pdf" "$scratch/names/elsewhere" -mindepth 1)
    [ -z "$swallowed" ] || fail "a PDF went into a folder holding its name: $swallowed"
    session_stop ) || exit 1
  note "three sessions left Pump Report.pdf, Pump Report (2).pdf and Pump Report (3).pdf; titles became whole names"
}

case_check() {
  local home=$scratch/check/home
  fresh_home "$home"
  ( user_start "$home"
    session_start
    # The start's check while another job's page comes back first: the queue is held until both
    # jobs wait, so that the other PDF is new to the check.
    cupsdisable VortanoPDF || fail "the queue could not be held"
    printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Another Job) show showpage\n' |
      lp -d VortanoPDF -t "Another Job" >/dev/null || fail "another job could not be sent"
    vortano_user_printing_check "$print_dir" > "$scratch/check.out" 2>&1 &
    checking=$!
    for _ in $(seq 100); do [ "$(lpstat -o | wc -l)" -ge 2 ] && break; sleep 0.1; done
    [ "$(lpstat -o | wc -l)" -ge 2 ] || fail "the check's page did not come to the queue"
    cupsenable VortanoPDF
    wait "$checking" || fail "the start's check failed: $(cat "$scratch/check.out")"
    for _ in $(seq 50); do [ -z "$(lpstat -o)" ] && break; sleep 0.2; done
    ls "$pdf_dir" | grep -q '^Another.Job.*\.pdf$' ||
      fail "the start's check removed another job's PDF: the folder holds $(ls "$pdf_dir" | tr '\n' '|')"
    ! ls "$pdf_dir" | grep -q vortano-print-check || fail "the start's check left its page: $(ls "$pdf_dir")"
    [ "$(ls "$pdf_dir" | wc -l)" = 1 ] || fail "the PDF folder holds: $(ls "$pdf_dir" | tr '\n' '|')"
    session_stop ) || exit 1
  note "the start's check removed its own page and left another job's PDF"
}

case_refuse() {
  local home=$scratch/refuse/home said elsewhere=$scratch/refuse/elsewhere
  fresh_home "$home"; mkdir -p "$home/.local/share/vortano" "$elsewhere"
  : > "$elsewhere/kept"
  ( user_start "$home"
    # The print folder a link to another folder.
    ln -s "$elsewhere" "$print_dir"
    said=$("$cups" start "$print_dir" user "$pdf_dir" 2>&1) && fail "a print folder that is a link was taken"
    grep -qF "$print_dir is a link" <<<"$said" || fail "the refusal does not name the link: $said"
    [ "$(ls -A "$elsewhere")" = kept ] || fail "something was written where the link points: $(ls -A "$elsewhere")"
    rm "$print_dir"
    # A folder above it that others may write.
    chmod 777 "$VORTANO_DATA"
    said=$("$cups" start "$print_dir" user "$pdf_dir" 2>&1) && fail "a data folder of mode 777 was taken"
    grep -qF "$VORTANO_DATA" <<<"$said" && grep -q 'may be written by others' <<<"$said" || fail "the refusal does not name the folder: $said"
    chmod 700 "$VORTANO_DATA"
    # A print folder that others may write.
    mkdir -p "$print_dir"; chmod 777 "$print_dir"
    said=$("$cups" start "$print_dir" user "$pdf_dir" 2>&1) && fail "a print folder of mode 777 was taken"
    grep -qF "$print_dir may be written by others" <<<"$said" || fail "the refusal does not name the folder: $said"
    chmod 700 "$print_dir"
    if [ "$(id -u)" = 0 ]; then
      # Root's server folder in /var/spool/vortano a link: refused, and nothing written there.
      device=vortano$(printf '%s\n' "$(cd "$print_dir" && pwd -P)" | sha256sum | cut -c1-12)
      mkdir -p /var/spool/vortano
      ln -s "$elsewhere" "/var/spool/vortano/$device"
      said=$("$cups" start "$print_dir" user "$pdf_dir" 2>&1) && fail "a server folder that is a link was taken"
      rm -f "/var/spool/vortano/$device"
      grep -qF "/var/spool/vortano/$device is a link" <<<"$said" || fail "the refusal does not name the link: $said"
      [ "$(ls -A "$elsewhere")" = kept ] || fail "something was written where the link points: $(ls -A "$elsewhere")"
    fi
    # A print folder whose socket name would be too long gets its socket's folder in TMPDIR: a
    # TMPDIR that others may write is refused, naming it (a root's server keeps its socket in
    # /var/spool/vortano).
    if [ "$(id -u)" != 0 ]; then
      local shared=$scratch/refuse/shared deep
      deep=$scratch/refuse/$(printf 'folder-of-a-long-name-%.0s' 1 2 3 4 5)
      mkdir -p "$shared" "$deep"; chmod 777 "$shared"
      said=$(TMPDIR=$shared "$cups" start "$deep/print" user "$deep/pdf" 2>&1) && fail "a TMPDIR of mode 777 was taken"
      grep -qF "$shared, TMPDIR or above it, where the print server's socket would lie, may be written by others" <<<"$said" ||
        fail "the refusal does not name TMPDIR: $said"
      chmod 700 "$shared"
      "$cups" stop "$deep/print" >/dev/null 2>&1
    fi
    # Mended, the same folders serve.
    session_start; vortano_user_printing_check "$print_dir" || exit 1; session_stop ) || exit 1
  note "links and folders others may write were refused, naming them"
}

# A PDF folder with no room: a small file system of its own, filled up, in a mount namespace of the
# check's own, where the server runs too. The folder for kept printouts is a small file system as
# well, so not the one of the server's temporary folder: the PDF reaches it only as a copy. While it
# has room, the printout is kept and named, in the server's log and at the stop, and the start's
# check names the full PDF folder and removes its own page; once it is full too, the printout is
# named as lost at once, and nothing is left in either folder.
case_full() {
  [ "$(id -u)" = 0 ] || { echo "SKIPPED: print_server_check full needs root (a file system mounted in a namespace of its own)"; exit 77; }
  local home=$scratch/full/home said=$scratch/full/said
  fresh_home "$home"
  user_start "$home"
  local kept=$print_dir/kept
  mkdir -p "$pdf_dir" "$kept"
  unshare --mount --propagation private bash -c '
    . "$1/tools/print/print_server_check.sh" lib "$2"
    user_start "$3"
    kept=$print_dir/kept out=$2/full
    mount -t tmpfs -o size=256k,mode=700 tmpfs "$pdf_dir" && [ "$(stat -f -c %T "$pdf_dir")" = tmpfs ] || exit 99
    dd if=/dev/zero of="$pdf_dir/filler" bs=4k count=64 >/dev/null 2>&1
    mount -t tmpfs -o size=1m,mode=700 tmpfs "$kept" && [ "$(stat -f -c %T "$kept")" = tmpfs ] || exit 99
    session_start
    page() {
      printf "%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (%s) show showpage\n" "$2" |
        lp -d "$VORTANO_PDF_QUEUE" -t "$1" >/dev/null || fail "the page $1 could not be sent"
    }
    page "Full Report" "Kept Page"
    for _ in $(seq 150); do [ -f "$kept/Full Report.pdf" ] && break; sleep 0.2; done
    vortano_user_printing_check "$print_dir" > "$out/check.kept" 2>&1 && fail "the start'"'"'s check passed on a full PDF folder"
    # No room left for kept printouts either: the next one is lost, said at once.
    dd if=/dev/zero of="$kept/filler" bs=4k count=512 >/dev/null 2>&1
    page "Lost Report" "Lost Page"
    for n in $(seq 300); do grep -qsF "\"Lost Report\"" "$(server_dir)/notices" && break; sleep 0.1; done
    echo "$((n / 10))" > "$out/lost.seconds"
    vortano_user_printing_check "$print_dir" > "$out/check.lost" 2>&1 && fail "the start'"'"'s check passed on a full PDF folder"
    session_stop
    pdftotext "$kept/Full Report.pdf" "$out/kept.txt" 2>/dev/null
    ls -A "$pdf_dir" > "$out/left"; ls -A "$kept" | sort > "$out/left.kept"' - "$root" "$scratch" "$home" > "$said" 2>&1 ||
    fail "the prints in a full PDF folder: $(cat "$said")"
  local full="the PDF could not be written into $pdf_dir: the folder $pdf_dir is full"
  local -a named=(
    "\"Full Report\": $full; its PDF is kept as $kept/Full Report.pdf"
    "\"Lost Report\": $full, and it could not be kept in $kept: the folder $kept is full: the printout is lost"
  )
  local entry
  for entry in "${named[@]}"; do
    grep -qF -- "$entry" "$said" || fail "the stop did not say: $entry; it said: $(cat "$said")"
    # The server's log writes a title's quotes as \".
    grep -a '^E ' "$print_dir/log/error_log" | sed 's/\\"/"/g' | grep -qF -- "$entry" ||
      fail "the log does not say: $entry; it holds: $(grep -a '^E ' "$print_dir/log/error_log")"
  done
  [ "$(cat "$scratch/full/lost.seconds")" -lt 20 ] || fail "the lost printout was not named within 20 s"
  grep -qs "Kept Page" "$scratch/full/kept.txt" || fail "no PDF of the page was kept: $(cat "$scratch/full/left.kept")"
  [ "$(cat "$scratch/full/left")" = filler ] || fail "left in the full PDF folder: $(cat "$scratch/full/left")"
  [ "$(cat "$scratch/full/left.kept")" = "$(printf 'Full Report.pdf\nfiller')" ] ||
    fail "left in the folder of kept printouts: $(head -c 2000 "$scratch/full/left.kept")"
  # The start's check on the full PDF folder: one line that names it, the page its own kept by nobody.
  local check
  for check in kept lost; do
    [ "$(wc -l < "$scratch/full/check.$check")" = 1 ] && grep -qF "printing to PDF does not work: $full" "$scratch/full/check.$check" ||
      fail "the start's check with the kept folder $check did not name the full PDF folder: $(cat "$scratch/full/check.$check")"
  done
  note "a printout a full PDF folder had no room for was kept on another file system and named; once that was full, named as lost at once"
}

# Where the PDF back-end stores a PDF, run as the server runs it (the device, the job's arguments,
# TMPDIR its temporary folder), with folders on small file systems of their own in a mount namespace
# of the check's own: every road by which it links, copies, reserves a name or renames, and how each
# ends where it cannot. A PDF is stored whole under its name, or kept, or named as lost; within
# 60 s; and nothing else is left in any of the folders.
case_store() {
  [ "$(id -u)" = 0 ] || { echo "SKIPPED: print_server_check store needs root (file systems mounted in a namespace of its own)"; exit 77; }
  mkdir -p "$scratch/store"
  unshare --mount --propagation private bash -c '. "$1/tools/print/print_server_check.sh" lib "$2"; case_name=store; store_table' \
    - "$root" "$scratch" > "$scratch/store/said" 2>&1 || fail "$(cat "$scratch/store/said")"
  cat "$scratch/store/said"
}
# A folder of a row: "disk" a folder of the scratch folder's file system (that of the temporary
# folder too), "work" one on the temporary folder's own small file system, "room" a small file
# system of its own, "full" one filled up, "ro" one mounted read-only.
store_folder() {
  local kind=$1 path=$2
  mkdir -m 700 "$path"
  case $kind in
    disk|work) ;;
    room) mount -t tmpfs -o size=1m,mode=700 tmpfs "$path" ;;
    full) mount -t tmpfs -o size=256k,mode=700 tmpfs "$path" && dd if=/dev/zero of="$path/filler" bs=4k count=64 >/dev/null 2>&1 ;;
    ro) mount -t tmpfs -o ro,size=1m,mode=700 tmpfs "$path" ;;
  esac || fail "no $kind folder $path"
}
store_table() {
  local base=$scratch/store
  # The back-end's page, and a Ghostscript that removes a folder once the PDF is made.
  printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Pump Report Page) show showpage\n' > "$base/page.ps"
  mkdir -p "$base/bin"
  # shellcheck disable=SC2016
  printf '#!/bin/sh\n/usr/bin/gs "$@"; status=$?\nrmdir "$REMOVED_WHILE_MADE"\nexit $status\n' > "$base/bin/gs"
  chmod 755 "$base/bin/gs"
  local P K n=0 entry row pdf kept removed where status said dir out work started got
  local full=": the folder @P@ is full" lost=": the printout is lost"
  # PDF folder|kept folder|removed while the PDF is made|where it lands|status|what is said (@P@, @K@: the folders)
  local -a table=(
    "disk|disk||P|0|"
    "room|disk||P|0|"
    "full|work||K|0|the PDF could not be written into @P@$full; its PDF is kept as @K@/Pump Report.pdf"
    "full|room||K|0|the PDF could not be written into @P@$full; its PDF is kept as @K@/Pump Report.pdf"
    "full|full|||5|the PDF could not be written into @P@$full, and it could not be kept in @K@: the folder @K@ is full$lost"
    "full|ro|||5|the PDF could not be written into @P@$full, and it could not be kept in @K@: the folder @K@ cannot be written$lost"
    "ro|room||K|0|the PDF could not be written into @P@: the folder @P@ cannot be written; its PDF is kept as @K@/Pump Report.pdf"
    "disk|room|P|K|0|the PDF could not be written into @P@: the folder @P@ is missing; its PDF is kept as @K@/Pump Report.pdf"
    "full|disk|K|K|0|the PDF could not be written into @P@$full; its PDF is kept as @K@/Pump Report.pdf"
  )
  for entry in "${table[@]}"; do
    n=$((n + 1)); row=$entry
    IFS='|' read -r pdf kept removed where status said <<<"$entry"
    dir=$base/$n
    mkdir -m 700 "$dir" "$dir/fs"
    [ "$kept" != work ] || mount -t tmpfs -o size=4m,mode=700 tmpfs "$dir/fs" || fail "no file system at $dir/fs"
    work=$dir/fs/work P=$dir/pdf K=$dir/fs/kept
    mkdir -m 700 "$work"
    store_folder "$pdf" "$P"; store_folder "$kept" "$K"
    mkdir -p "$dir/server/bin/backend" "$dir/server/folders"
    install -m 700 "$root/tools/print/pdf-backend" "$dir/server/bin/backend/vortanopdf"
    printf '%s\n' "$P" > "$dir/server/folders/pdf"; printf '%s\n' "$K" > "$dir/server/kept"
    removed=${removed/P/$P}; removed=${removed/K/$K}
    started=$SECONDS
    if [ -n "$removed" ]; then
      REMOVED_WHILE_MADE=$removed PATH=$base/bin:$PATH DEVICE_URI=vortanopdf:/pdf TMPDIR=$work \
        timeout 60 "$dir/server/bin/backend/vortanopdf" 7 root "Pump Report" 1 "" "$base/page.ps" 2>"$dir/stderr"
    else
      DEVICE_URI=vortanopdf:/pdf TMPDIR=$work timeout 60 "$dir/server/bin/backend/vortanopdf" 7 root "Pump Report" 1 "" "$base/page.ps" 2>"$dir/stderr"
    fi
    got=$?
    row="row $n (PDF folder $pdf, kept folder $kept${removed:+, $removed removed while the PDF is made})"
    [ "$got" != 124 ] || fail "$row: the back-end did not end within 60 s; K holds $(ls -A "$K" | wc -l) files"
    [ "$got" = "$status" ] || fail "$row: the back-end ended with $got, not $status: $(cat "$dir/stderr")"
    said=${said//@P@/$P}
    said=${said//@K@/$K}
    if [ -n "$said" ]; then
      grep -qxF "ERROR: job 7 \"Pump Report\": $said" "$dir/stderr" || fail "$row: the log is not told: $said; it is told: $(cat "$dir/stderr")"
      grep -qxF "job 7 \"Pump Report\": $said" "$dir/server/notices" || fail "$row: the stop is not told: $said; it is: $(cat "$dir/server/notices" 2>&1)"
    else
      [ ! -s "$dir/stderr" ] && [ ! -e "$dir/server/notices" ] || fail "$row: said: $(cat "$dir/stderr")"
    fi
    # What each folder holds afterwards: its filler, the PDF where it lands, nothing else.
    for out in P K; do
      local folder=${!out} want=""
      [ ! -f "$folder/filler" ] || want="filler"
      [ "$where" != "$out" ] || want=$(printf '%s\n%s' "Pump Report.pdf" "$want")
      want=$(sed '/^$/d' <<<"$want" | sort)
      if [ "$folder" = "$removed" ] && [ "$out" = P ]; then
        [ ! -e "$folder" ] || fail "$row: the removed PDF folder was made again"
        continue
      fi
      [ "$(ls -A "$folder" | sort)" = "$want" ] || fail "$row: $folder holds: $(ls -A "$folder" | head -n 20 | tr '\n' '|')"
    done
    [ -z "$(ls -A "$work")" ] || fail "$row: left in the temporary folder: $(ls -A "$work")"
    [ "$(stat -c %a "$K")" = 700 ] || fail "$row: the kept folder has mode $(stat -c %a "$K")"
    if [ -n "$where" ]; then
      pdftotext "${!where}/Pump Report.pdf" - 2>/dev/null | grep -q "Pump Report Page" || fail "$row: the stored PDF lacks its page"
      [ "$(stat -c %a "${!where}/Pump Report.pdf")" = 600 ] || fail "$row: the stored PDF has mode $(stat -c %a "${!where}/Pump Report.pdf")"
    fi
    note "$row: ended with $got within $((SECONDS - started)) s"
  done
}

# Two starts and one stop interleaved where the second start, joining the first one's server, has
# given up the server's lock (the test seam VORTANO_PRINT_TEST_HOLD holds it there): the first run's
# stop, let in at that moment, must find the server in use and leave it.
case_join() {
  local home=$scratch/join/home
  fresh_home "$home"
  ( user_start "$home"
    bash -c '. "$1/tools/print/print_server_check.sh" lib "$2"; user_start "$3"; session_start; echo started
      while [ ! -e "$2/join/stop-first" ]; do sleep 0.1; done; session_stop; echo stopped' \
      - "$root" "$scratch" "$home" > "$scratch/join/first.out" 2>&1 &
    local first=$! pid
    for _ in $(seq 150); do grep -qs started "$scratch/join/first.out" && break; sleep 0.2; done
    pid=$("$cups" pid "$print_dir")
    [ -n "$pid" ] || fail "the first run started no server: $(cat "$scratch/join/first.out")"
    # Once the second start is held, the first run stops; then the second goes on.
    ( for _ in $(seq 600); do [ -e "$scratch/join/go.held" ] && break; sleep 0.1; done
      : > "$scratch/join/stop-first"
      for _ in $(seq 600); do grep -qs stopped "$scratch/join/first.out" && break; sleep 0.1; done
      : > "$scratch/join/go" ) &
    VORTANO_PRINT_TEST_HOLD=$scratch/join/go session_start
    wait "$first" || fail "the first run failed: $(cat "$scratch/join/first.out")"
    grep -q stopped "$scratch/join/first.out" || fail "the first run did not stop: $(cat "$scratch/join/first.out")"
    [ "$("$cups" pid "$print_dir")" = "$pid" ] ||
      fail "the first run's stop ended the server the second start was joining (it was $pid, now: $("$cups" pid "$print_dir"))"
    print_page "Joined" >/dev/null
    session_stop
    ! kill -0 "$pid" 2>/dev/null || fail "the server $pid still runs after the last run stopped"
    for _ in $(seq 30); do [ -n "$(keepers_naming "$print_dir")" ] || break; sleep 0.1; done
    [ -z "$(keepers_naming "$print_dir")" ] || fail "the server's keeper $(keepers_naming "$print_dir") still runs after the stop" ) || exit 1
  note "the first run's stop left the server the second start was joining; the second run printed and stopped it"
}

case_session() {
  local home=$scratch/session/home
  fresh_home "$home"
  ( user_start "$home"; session_start; session_stop ) || exit 1
}

# Sourced with "lib": only the functions.
[ "$case_name" != lib ] || return 0 2>/dev/null
# The servers of the print folders below the scratch folder that are this user's: stopped before
# the folder is emptied, when the check ends, and, however the check ends (ctest's time limit
# kills it), by a watcher of its own (under root a server's folder lies outside, in
# /var/spool/vortano).
stop_servers() { "$root/tools/smoke/leftovers.sh" stop "$scratch"; }
stop_servers
trap 'stop_servers; [ ${#copies[@]} = 0 ] || rm -rf "${copies[@]}"' EXIT
# Emptied, not removed: under root the scratch folder of vprint1 lies in one of root's.
mkdir -p "$scratch" && chmod 755 "$scratch" && find "$scratch" -mindepth 1 -maxdepth 1 -exec rm -rf {} + ||
  fail "$scratch could not be emptied"
"$root/tools/smoke/leftovers.sh" watch "$scratch" $$ || fail "no watcher for $scratch"
case $case_name in
  access) case_access ;;
  full) case_full ;;
  store) case_store ;;
  session) case_session ;;
  umask|folders|names|check|refuse|join)
    "case_$case_name"
    # Under root, the same case again as an ordinary user.
    if [ "$(id -u)" = 0 ]; then make_users; as_vprint1 || exit 1; fi ;;
  *) fail "no case $case_name" ;;
esac
note "passed"
