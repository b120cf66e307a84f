#!/usr/bin/env bash
# Proves the printing path the print tests rely on: a Windows program prints two pages to the
# test run's PDF queue (tools/print/cups.sh), and the PDF that comes back has both pages and
# their texts. Page 1 is kept as a picture in the build tree.
set -u
exe=${1:?usage: print_check.sh PRINT_SMOKE_EXE OUTPUT_FOLDER}
out=${2:?usage: print_check.sh PRINT_SMOKE_EXE OUTPUT_FOLDER}
[ -n "${VORTANO_PDF_QUEUE:-}" ] || { echo "print_check: no print server; run through tools/test.sh"; exit 1; }
name="vortano-print-check-$$"
"$(dirname "$0")/../wine-run" "$exe" "$name" || { echo "print_check: the program failed"; exit 1; }
pdf=""
for _ in $(seq 120); do
  pdf=$(ls "$VORTANO_PDF_FOLDER/$name"*.pdf 2>/dev/null | head -n1)
  # The back-end writes the file in place: it is complete once it can be read whole.
  [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
  pdf=""
  sleep 0.5
done
[ -n "$pdf" ] || { echo "print_check: no PDF within 60 s in $VORTANO_PDF_FOLDER"; exit 1; }
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
text=$(pdftotext "$pdf" - | tr -s ' \n' ' ')
mkdir -p "$out"
pdftoppm -png -r 50 -f 1 -l 1 "$pdf" "$out/print_check_page" 2>/dev/null
rm -f "$pdf"
[ "$pages" = 2 ] || { echo "print_check: $pages pages, not 2"; exit 1; }
for page in 1 2; do
  grep -q "Vortano print check, page $page of 2" <<<"$text" || { echo "print_check: page $page's text is missing: $text"; exit 1; }
done
echo "print_check: two pages printed and read back"
