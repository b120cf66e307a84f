#!/usr/bin/env bash
# The printing tools/start.sh gives a user, set up as it does: the print folder computed from the
# cache folder and the PDF folder from the data folder under a home folder of mode 700 (root's is,
# on Debian), the server of the user's mode (the PDF queue, no test queue), and an ini file that
# gets "PDF Printers" and "PDF Folder" only where the user set none; then a Windows program prints
# to the printer the ini file names and the PDF, with the page's text, lands in the folder it names.
# A second data folder on the same cache folder gets a server and PDF folder of its own, and the
# ini file keys that are there already are not written (a read-only file, a link kept as they are).
# Folders are made with the modes the check states, whatever the caller's umask.
set -u
umask 022
exe=${1:?usage: user_printing_check.sh PRINT_SMOKE_EXE SCRATCH_FOLDER}
scratch=${2:?usage: user_printing_check.sh PRINT_SMOKE_EXE SCRATCH_FOLDER}
# What an earlier run left running there is stopped first; what this one leaves, once it has ended,
# however it ends.
[ ! -d "$scratch" ] || "$(dirname "$0")/../smoke/leftovers.sh" stop "$scratch"
rm -rf "$scratch"; mkdir -p "$scratch/home"
chmod 755 "$scratch"; chmod 700 "$scratch/home"
"$(dirname "$0")/../smoke/leftovers.sh" watch "$scratch" $$ || { echo "user_printing_check: no watcher for $scratch"; exit 1; }
# The user's cache folder, as env.sh finds it; the test run's display, wineserver and prefix stay.
export HOME=$scratch/home
unset VORTANO_CACHE XDG_CACHE_HOME VORTANO_DATA XDG_DATA_HOME
. "$(dirname "$0")/../env.sh"
# The machine's own printers only: the test run's server is not the user's.
unset CUPS_SERVER
. "$VORTANO_ROOT/tools/print/user-printing.sh"
print_dir=$(vortano_user_print_dir)
pdf_dir=$(vortano_user_pdf_dir)
fail() { echo "user_printing_check: $*"; vortano_user_printing_stop "$print_dir" >/dev/null 2>&1; exit 1; }
value() { tr -d '\r' < "$1" | awk -F= -v k="$2" 'tolower($1) == tolower(k) { sub(/^[^=]*=/, ""); print; exit }'; }
printf '[ID]\r\nName=Pat\r\n' > "$scratch/fresh.ini"
printf '[ORVA PRINT]\r\nPDF Folder=C:\\Mine\r\n' > "$scratch/own.ini"
vortano_user_printing "$print_dir" "$scratch/fresh.ini" || fail "set-up failed"
vortano_user_printing "$print_dir" "$scratch/own.ini" || fail "set-up failed"
first_server=$CUPS_SERVER

[ "$(value "$scratch/fresh.ini" "PDF Printers")" = VortanoPDF ] || fail "fresh ini: $(cat "$scratch/fresh.ini")"
folder=$(value "$scratch/fresh.ini" "PDF Folder")
[ "$pdf_dir" = "$HOME/.local/share/vortano/PDF" ] || fail "the PDF folder is $pdf_dir, not in the user's data folder"
[ "$print_dir" = "$HOME/.local/share/vortano/print" ] || fail "the print folder is $print_dir, not beside the PDF folder"
[ "$(vortano_wine winepath -u "$folder" 2>/dev/null)" = "$pdf_dir" ] || fail "PDF Folder $folder is not $pdf_dir"
[ "$(value "$scratch/fresh.ini" Name)" = Pat ] || fail "the user's other keys must stay"
[ "$(value "$scratch/own.ini" "PDF Folder")" = 'C:\Mine' ] || fail "the user's own PDF Folder was replaced"
[ "$(value "$scratch/own.ini" "PDF Printers")" = VortanoPDF ] || fail "own ini: $(cat "$scratch/own.ini")"
lpstat -p VortanoPDF >/dev/null 2>&1 || fail "no VortanoPDF queue on $CUPS_SERVER"
! lpstat -p VortanoPDFQueueWithANameLongerThan31Characters >/dev/null 2>&1 || fail "a user gets no test queue"

# Keys that are there are not written: a read-only ini file and one that is a link keep their
# file (inode and mode), and the link still names it. A missing key goes into the file the link
# names, whose mode stays.
inode_mode() { stat -L -c '%i %a' "$1"; }
cp "$scratch/fresh.ini" "$scratch/readonly.ini"; chmod 444 "$scratch/readonly.ini"
cp "$scratch/fresh.ini" "$scratch/target.ini"; chmod 640 "$scratch/target.ini"; ln -s target.ini "$scratch/link.ini"
before=$(inode_mode "$scratch/readonly.ini")
vortano_user_printing "$print_dir" "$scratch/readonly.ini" || fail "set-up failed with a read-only ini file"
[ "$(inode_mode "$scratch/readonly.ini")" = "$before" ] || fail "a read-only ini file holding both keys was written: $before, now $(inode_mode "$scratch/readonly.ini")"
before=$(inode_mode "$scratch/link.ini")
vortano_user_printing "$print_dir" "$scratch/link.ini" || fail "set-up failed with an ini file that is a link"
[ -L "$scratch/link.ini" ] && [ "$(inode_mode "$scratch/link.ini")" = "$before" ] ||
  fail "an ini file link holding both keys was written: $before, now $(ls -l "$scratch/link.ini"; inode_mode "$scratch/link.ini")"
printf '[ID]\r\nName=Pat\r\n' > "$scratch/target.ini"
vortano_user_printing "$print_dir" "$scratch/link.ini" || fail "set-up failed with an ini file that is a link"
[ -L "$scratch/link.ini" ] || fail "the ini file's link was replaced by a file"
[ "$(value "$scratch/target.ini" "PDF Printers")" = VortanoPDF ] && [ "$(value "$scratch/target.ini" "PDF Folder")" = "$folder" ] ||
  fail "the keys did not go into the file the link names: $(cat "$scratch/target.ini")"
[ "$(stat -c %a "$scratch/target.ini")" = 640 ] || fail "the ini file's mode 640 became $(stat -c %a "$scratch/target.ini")"
# An ini file that an editor saved with a byte-order mark: its first section is known as such, so
# a key it holds is not added again in a second section of that name; a missing key goes into it,
# and the mark stays.
printf '\357\273\277[ORVA PRINT]\r\nPDF Printers=VortanoPDF\r\n[ID]\r\nName=Pat\r\n' > "$scratch/bom.ini"
vortano_user_printing "$print_dir" "$scratch/bom.ini" || fail "set-up failed with an ini file that begins with a byte-order mark"
[ "$(grep -c 'ORVA PRINT' "$scratch/bom.ini")" = 1 ] && [ "$(head -c 3 "$scratch/bom.ini" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
  [ "$(value "$scratch/bom.ini" "PDF Folder")" = "$folder" ] ||
  fail "an ini file with a byte-order mark did not get its key in its own section, the mark kept: $(cat -A "$scratch/bom.ini")"
# Ini files in UTF-16 with its byte-order mark, as other Windows programs save them and the profile
# functions read and write them, little- and big-endian: one without "PDF Folder" gets it in its own
# section, keeping its mark, byte order and every other line (read back through iconv); one holding
# both keys is not written. A file the start cannot edit safely (UTF-16 without its mark, which the
# profile functions cannot read; UTF-16 cut inside a character) is left byte for byte, and the keys
# it did not get are named. The keys as vortano_user_printing gives them, without its server.
utf16() { printf "$2"; printf "$3" | iconv -f UTF-8 -t "$1"; }
for row in 'UTF-16LE|\377\376' 'UTF-16BE|\376\377'; do
  encoding=${row%|*} mark=${row#*|}
  utf16 "$encoding" "$mark" '[ORVA PRINT]\r\nPDF Printers=Mine\r\n[ID]\r\nName=P\303\244t\r\n' > "$scratch/$encoding.ini"
  utf16 "$encoding" "$mark" '[ID]\r\nName=P\303\244t\r\n[ORVA PRINT]\r\nPDF Printers=Mine\r\nPDF Folder=C:\\Mine\r\n' > "$scratch/$encoding-full.ini"
  before=$(inode_mode "$scratch/$encoding-full.ini") sum=$(sha256sum < "$scratch/$encoding-full.ini")
  for file in "$scratch/$encoding.ini" "$scratch/$encoding-full.ini"; do
    ini_default "$file" "ORVA PRINT" "PDF Printers" VortanoPDF && ini_default "$file" "ORVA PRINT" "PDF Folder" "$folder" ||
      fail "the keys could not be given to an ini file in $encoding"
  done
  [ "$(head -c 2 "$scratch/$encoding.ini")" = "$(printf "$mark")" ] ||
    fail "the ini file in $encoding lost its byte-order mark: $(od -An -tx1 -N4 "$scratch/$encoding.ini")"
  got=$(tail -c +3 "$scratch/$encoding.ini" | iconv -f "$encoding" -t UTF-8 | od -An -c)
  want=$(printf '[ORVA PRINT]\r\nPDF Printers=Mine\r\nPDF Folder=%s\r\n[ID]\r\nName=P\303\244t\r\n' "$folder" | od -An -c)
  [ "$got" = "$want" ] || fail "the ini file in $encoding reads back as: $got"
  [ "$(inode_mode "$scratch/$encoding-full.ini") $(sha256sum < "$scratch/$encoding-full.ini")" = "$before $sum" ] ||
    fail "an ini file in $encoding holding both keys was written"
done
utf16 UTF-16LE '' '[ORVA PRINT]\r\nPDF Printers=Mine\r\n' > "$scratch/unmarked.ini"
{ utf16 UTF-16LE '\377\376' '[ORVA PRINT]\r\n'; printf '['; } > "$scratch/cut.ini"
for name in unmarked cut; do
  sum=$(sha256sum < "$scratch/$name.ini")
  said=$({ ini_default "$scratch/$name.ini" "ORVA PRINT" "PDF Printers" VortanoPDF &&
    ini_default "$scratch/$name.ini" "ORVA PRINT" "PDF Folder" "$folder"; } 2>&1) || fail "the keys failed with $name.ini: $said"
  [ "$(sha256sum < "$scratch/$name.ini")" = "$sum" ] || fail "$name.ini, which the start cannot edit safely, was written"
  grep -F "$scratch/$name.ini" <<<"$said" | grep -qF '"PDF Printers"' && grep -F "$scratch/$name.ini" <<<"$said" | grep -qF '"PDF Folder"' ||
    fail "the keys $name.ini did not get were not named: $said"
done

# A start with a data folder of its own on the same cache folder, while the first server runs: a
# server of its own, the PDF folder and the ini file its own.
other_data=$scratch/other-data
said=$(
  export VORTANO_DATA=$other_data
  printf '[ID]\r\nName=Pat\r\n' > "$scratch/other.ini"
  other_print=$(vortano_user_print_dir)
  vortano_user_printing "$other_print" "$scratch/other.ini" || { echo "its set-up failed"; exit 1; }
  [ "$VORTANO_PDF_FOLDER" = "$other_data/PDF" ] || { echo "its PDFs go to $VORTANO_PDF_FOLDER"; exit 1; }
  other_folder=$(value "$scratch/other.ini" "PDF Folder")
  [ "$(vortano_wine winepath -u "$other_folder" 2>/dev/null)" = "$other_data/PDF" ] || { echo "its ini names $other_folder"; exit 1; }
  [ "$other_print" != "$print_dir" ] && [ "$CUPS_SERVER" != "$first_server" ] || { echo "it joined the server of $print_dir"; exit 1; }
  printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Other Data) show showpage\n' |
    lp -d "$VORTANO_PDF_QUEUE" -t "Other Data" >/dev/null || { echo "its page could not be sent"; exit 1; }
  for _ in $(seq 150); do pdfinfo "$other_data/PDF/Other Data.pdf" >/dev/null 2>&1 && break; sleep 0.2; done
  pdftotext "$other_data/PDF/Other Data.pdf" - 2>/dev/null | grep -q "Other Data" ||
    { echo "its page is not in $other_data/PDF: $(ls -A "$other_data/PDF" "$pdf_dir")"; exit 1; }
  vortano_user_printing_stop "$other_print" || { echo "its server did not stop"; exit 1; }
  echo passed) 2>&1
[ "${said##*$'\n'}" = passed ] || fail "a start with another data folder on the same cache: $said"
[ -z "$(ls -A "$pdf_dir")" ] || fail "the other data folder's page landed in $pdf_dir: $(ls -A "$pdf_dir")"
lpstat -r 2>/dev/null | grep -q 'is running' || fail "the first server stopped with the other data folder's"

# start.sh's check of its queue: a working one passes and keeps the PDF folder as it was; under
# root, whose filters run as the user lp, one whose filter cannot read the spooled job (the fault of
# a server kept under a home folder of mode 700) is named in one line with the log. (The filters
# of another user's server are that user's: they read whatever the server keeps.)
vortano_user_printing_check "$print_dir" || fail "the start's check failed on a working queue"
[ -z "$(ls "$pdf_dir")" ] || fail "the start's check left $(ls "$pdf_dir")"
if [ "$(id -u)" = 0 ]; then
  spool=$(dirname "$(dirname "$CUPS_SERVER")")/spool
  chmod 700 "$spool"
  said=$(vortano_user_printing_check "$print_dir" 2>&1) && fail "the start's check passed a queue whose filter cannot read its jobs"
  chmod 710 "$spool"
  [ "$(wc -l <<<"$said")" = 1 ] && grep -q 'Permission denied' <<<"$said" && grep -qF "$print_dir/log/error_log" <<<"$said" ||
    fail "the start's check said: $said"
fi

name="vortano-user-print-$$"
VORTANO_PDF_QUEUE=$(value "$scratch/fresh.ini" "PDF Printers") "$VORTANO_ROOT/tools/wine-run" "$exe" "$name" ||
  fail "the program could not print"
pdf=""
for _ in $(seq 120); do
  pdf=$(ls "$pdf_dir/$name"*.pdf 2>/dev/null | head -n1)
  [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
  pdf=""
  sleep 0.5
done
[ -n "$pdf" ] || fail "no PDF within 60 s in $pdf_dir"
[ "$pdf" = "$pdf_dir/$name.pdf" ] || fail "the PDF is named $pdf, not after the printout"
pdftotext "$pdf" - | grep -q "Vortano print check, page 1 of 2" || fail "the PDF lacks the printed text"
vortano_user_printing_stop "$print_dir"
! [ -S "$CUPS_SERVER" ] || fail "the server still runs after the last one stopped"

# An ordinary user's start, when this one is root's: the server runs as that user, with the
# PDF back-end of its own, and its page comes back under a home folder of mode 700 too. The
# user's PATH is Debian's for users: without /usr/sbin. The home folder's path is long enough
# that the socket's name would pass the 107 characters a socket's name may have, whatever the
# checkout's path: the socket lies in a folder of the user's own in TMPDIR, removed at the stop.
# The user's home lies in a folder of /tmp, which the user reaches wherever the checkout is (below
# root's home folder of mode 700, or a build folder of the user's alone), and so do the scripts:
# this checkout's, or a copy of them there when the user cannot read these.
if [ "$(id -u)" = 0 ]; then
  reach=$(mktemp -d /tmp/vortano-user-printing.XXXXXX) || fail "no folder in /tmp"
  trap 'rm -rf "$reach"' EXIT
  chmod 755 "$reach"
  tools_root=$VORTANO_ROOT
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -r "$VORTANO_ROOT/tools/env.sh"; then
    mkdir "$reach/checkout"; cp -r "$VORTANO_ROOT/tools" "$reach/checkout/"; chmod -R a+rX "$reach/checkout"
    tools_root=$reach/checkout
  fi
  other=$reach/other/a-home-folder-whose-path-makes-the-socket-name-too-long
  mkdir -p "$other/home"; chmod 700 "$other/home"; chown -R nobody:nogroup "$reach/other"
  said=$(cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups env -u VORTANO_CACHE -u XDG_CACHE_HOME \
    -u VORTANO_DATA -u XDG_DATA_HOME -u CUPS_SERVER HOME="$other/home" PATH=/usr/local/bin:/usr/bin:/bin bash -c '
      . "$1/tools/env.sh"; . "$VORTANO_ROOT/tools/print/user-printing.sh"
      "$VORTANO_ROOT/tools/smoke/leftovers.sh" watch "$HOME" "$2" || { echo "no watcher for $HOME"; exit 1; }
      dir=$(vortano_user_print_dir)
      fail() { echo "$*"; vortano_user_printing_stop "$dir" >/dev/null 2>&1; exit 1; }
      vortano_user_print_server "$dir" || fail "its server did not start"
      [ -f "$dir/server/sockets" ] && read -r sockets < "$dir/server/sockets" ||
        fail "the socket of $dir/server, whose name would have over 107 characters, has no folder of its own"
      [ "$CUPS_SERVER" = "$sockets/cups.sock" ] && [ -S "$CUPS_SERVER" ] || fail "its socket is $CUPS_SERVER, not $sockets/cups.sock"
      [ "$(stat -c "%U %a" "$sockets")" = "nobody 700" ] || fail "the socket folder $sockets is $(stat -c "%U %a" "$sockets")"
      [ "$VORTANO_PDF_FOLDER" = "$HOME/.local/share/vortano/PDF" ] || fail "its PDF folder is $VORTANO_PDF_FOLDER"
      vortano_user_printing_check "$dir" || fail "the start'"'"'s check failed"
      vortano_user_printing_stop "$dir" || fail "its server did not stop"
      [ ! -e "$sockets" ] || fail "the socket folder $sockets is left after the stop"
      echo passed' - "$tools_root" $$ 2>&1)
  [ "${said##*$'\n'}" = passed ] || fail "an ordinary user's print set-up: $said"
fi
echo "user_printing_check: the ini names the user's PDF printer and folder, and a page printed there lands in it"
