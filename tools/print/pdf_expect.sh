#!/usr/bin/env bash
# Reads back the PDFs a test program printed: for each NAME.expect in the folder (first line the
# page count, each further line a text that must appear) NAME.pdf must have those pages and
# texts. Page 1 of each is kept as NAME.png beside it.
set -u
dir=${1:?usage: pdf_expect.sh FOLDER}
status=0
shopt -s nullglob
expects=("$dir"/*.expect)
[ ${#expects[@]} -gt 0 ] || { echo "pdf_expect: nothing printed in $dir"; exit 1; }
for expect in "${expects[@]}"; do
  name=${expect%.expect}
  pdf=$name.pdf
  [ -f "$pdf" ] || { echo "pdf_expect: $pdf is missing"; status=1; continue; }
  want=$(head -n1 "$expect")
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "$pages" = "$want" ] || { echo "pdf_expect: $pdf has ${pages:-no} pages, not $want"; status=1; }
  text=$(pdftotext -layout "$pdf" - 2>/dev/null | tr -s ' \n' ' ')
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    grep -qF -- "$line" <<<"$text" || { echo "pdf_expect: $pdf lacks \"$line\""; status=1; }
  done < <(tail -n +2 "$expect")
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$name" 2>/dev/null
done
[ $status = 0 ] && echo "pdf_expect: ${#expects[@]} printed documents read back"
exit $status
