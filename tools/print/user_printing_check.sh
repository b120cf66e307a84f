#!/usr/bin/env bash
# The printing tools/start.sh gives a user: in a scratch folder, the server of the user's mode
# (the PDF queue, no test queue) and an ini file that gets "PDF Printers" and "PDF Folder" only
# where the user set none; then a Windows program prints to the printer the ini file names and the
# PDF lands in the folder it names.
set -u
exe=${1:?usage: user_printing_check.sh PRINT_SMOKE_EXE SCRATCH_FOLDER}
scratch=${2:?usage: user_printing_check.sh PRINT_SMOKE_EXE SCRATCH_FOLDER}
. "$(dirname "$0")/../env.sh"
# The machine's own printers only: the test run's server is not the user's.
unset CUPS_SERVER
. "$VORTANO_ROOT/tools/print/user-printing.sh"
fail() { echo "user_printing_check: $*"; vortano_user_printing_stop "$scratch/print" >/dev/null 2>&1; exit 1; }
value() { tr -d '\r' < "$1" | awk -F= -v k="$2" 'tolower($1) == tolower(k) { sub(/^[^=]*=/, ""); print; exit }'; }
rm -rf "$scratch"; mkdir -p "$scratch"
printf '[ID]\r\nName=Pat\r\n' > "$scratch/fresh.ini"
printf '[ORVA PRINT]\r\nPDF Folder=C:\\Mine\r\n' > "$scratch/own.ini"
vortano_user_printing "$scratch/print" "$scratch/fresh.ini" || fail "set-up failed"
vortano_user_printing "$scratch/print" "$scratch/own.ini" || fail "set-up failed"

[ "$(value "$scratch/fresh.ini" "PDF Printers")" = VortanoPDF ] || fail "fresh ini: $(cat "$scratch/fresh.ini")"
folder=$(value "$scratch/fresh.ini" "PDF Folder")
[ "$(vortano_wine winepath -u "$folder" 2>/dev/null)" = "$scratch/print/pdf" ] || fail "PDF Folder $folder is not $scratch/print/pdf"
[ "$(value "$scratch/fresh.ini" Name)" = Pat ] || fail "the user's other keys must stay"
[ "$(value "$scratch/own.ini" "PDF Folder")" = 'C:\Mine' ] || fail "the user's own PDF Folder was replaced"
[ "$(value "$scratch/own.ini" "PDF Printers")" = VortanoPDF ] || fail "own ini: $(cat "$scratch/own.ini")"
lpstat -p VortanoPDF >/dev/null 2>&1 || fail "no VortanoPDF queue on $CUPS_SERVER"
! lpstat -p VortanoPDFQueueWithANameLongerThan31Characters >/dev/null 2>&1 || fail "a user gets no test queue"

name="vortano-user-print-$$"
VORTANO_PDF_QUEUE=$(value "$scratch/fresh.ini" "PDF Printers") "$VORTANO_ROOT/tools/wine-run" "$exe" "$name" ||
  fail "the program could not print"
pdf=""
for _ in $(seq 120); do
  pdf=$(ls "$scratch/print/pdf/$name"*.pdf 2>/dev/null | head -n1)
  [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
  pdf=""
  sleep 0.5
done
[ -n "$pdf" ] || fail "no PDF within 60 s in $scratch/print/pdf"
pdftotext "$pdf" - | grep -q "Vortano print check, page 1 of 2" || fail "the PDF lacks the printed text"
vortano_user_printing_stop "$scratch/print"
! [ -S "$scratch/print/cups.sock" ] || fail "the server still runs after the last one stopped"
echo "user_printing_check: the ini names the user's PDF printer and folder, and a page printed there lands in it"
