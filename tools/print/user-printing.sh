# The printing of a program a user starts (tools/start.sh); sourced after tools/env.sh.
#   vortano_user_print_dir                the user's print folder; PDFs land in its "pdf"
#   vortano_user_printing PRINT_DIR INI   starts the print server of PRINT_DIR with the PDF queue (and
#                                         the machine's printers beside it) and gives the ini file
#                                         "PDF Printers" and "PDF Folder" unless the user set them
#   vortano_user_printing_check PRINT_DIR prints a page through the PDF queue and reads it back; says
#                                         in one line why not when it does not come back
#   vortano_user_printing_stop PRINT_DIR  the last one out stops the server

vortano_user_print_dir() { echo "$VORTANO_CACHE/print"; }

# Gives KEY of SECTION the VALUE only when the ini file does not hold the key yet: a user's own
# settings stay as they are. Keeps the file's CRLF lines; names compare without case, as Windows'.
ini_default() {
  local file=$1 section=$2 key=$3 value=$4 tmp
  tmp=$(mktemp "$file.XXXXXX")
  # Through the environment: awk -v would read the backslashes of Windows paths as escapes.
  INI_SECTION=$section INI_KEY=$key INI_VALUE=$value awk '
    BEGIN { section = ENVIRON["INI_SECTION"]; key = ENVIRON["INI_KEY"]; value = ENVIRON["INI_VALUE"] }
    function flush() { if (in_section && !has_key) { print key "=" value "\r"; has_key = 1 } }
    {
      line = $0; sub(/\r$/, "", line)
      if (line ~ /^[ \t]*\[/) {
        flush()
        name = line; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name)
        in_section = tolower(name) == tolower(section)
        if (in_section) seen = 1
      } else if (in_section) {
        k = line; sub(/=.*$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", k)
        if (index(line, "=") && tolower(k) == tolower(key)) has_key = 1
      }
      print line "\r"
    }
    END { flush(); if (!seen) { print "[" section "]\r"; print key "=" value "\r" } }
  ' "$file" > "$tmp" && mv "$tmp" "$file" || { rm -f "$tmp"; echo "start.sh: could not write $file" >&2; return 1; }
}

vortano_user_printing() {
  local dir=$1 ini=$2 folder settings
  settings=$("$VORTANO_ROOT/tools/print/cups.sh" start "$dir" user) || return 1
  eval "$settings"
  folder=$(vortano_wine winepath -w "$VORTANO_PDF_FOLDER" 2>/dev/null | tr -d '\r')
  [ -n "$folder" ] || { echo "user-printing: no Windows path for $VORTANO_PDF_FOLDER" >&2; return 1; }
  ini_default "$ini" "ORVA PRINT" "PDF Printers" "$VORTANO_PDF_QUEUE"
  ini_default "$ini" "ORVA PRINT" "PDF Folder" "$folder"
}

vortano_user_printing_check() {
  local dir=$1 title="vortano-print-check-$$" before logged pdf="" text cause=""
  before=$(ls "$VORTANO_PDF_FOLDER")
  logged=$(stat -c %s "$dir/log/error_log" 2>/dev/null || echo 0)
  # PostScript, as Wine sends it: the same filters as a program's page.
  printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Vortano print check) show showpage\n' |
    LC_ALL=C lp -d "$VORTANO_PDF_QUEUE" -t "$title" >/dev/null 2>&1 || cause="the page could not be sent to $VORTANO_PDF_QUEUE"
  for _ in $(seq 150); do
    [ -z "$cause" ] || break
    pdf=$(ls "$VORTANO_PDF_FOLDER" | grep -vxF -- "$before" | grep -m1 '\.pdf$' || true)
    [ -n "$pdf" ] && pdfinfo "$VORTANO_PDF_FOLDER/$pdf" >/dev/null 2>&1 && break
    pdf=""
    sleep 0.2
  done
  if [ -n "$pdf" ]; then
    text=$(pdftotext "$VORTANO_PDF_FOLDER/$pdf" - 2>/dev/null)
    rm -f "$VORTANO_PDF_FOLDER/$pdf"
    grep -q "Vortano print check" <<<"$text" && return 0
  fi
  # The server's own word for the fault, when it logged one.
  [ -n "$cause" ] || cause=$(tail -c +$((logged + 1)) "$dir/log/error_log" 2>/dev/null | grep -a '^E ' |
    grep -v 'consult the' | tail -n1 | sed 's/^E \[[^]]*\] \(\[Job [0-9]*\] \)\{0,1\}//')
  [ -n "$cause" ] || { [ -n "$pdf" ] && cause="its PDF came back without the page's text" || cause="no PDF came back within 30 s"; }
  echo "start.sh: printing to PDF does not work: $cause (see $dir/log/error_log)" >&2
  return 1
}

vortano_user_printing_stop() {
  { flock -u 9; } 2>/dev/null || true
  "$VORTANO_ROOT/tools/print/cups.sh" stop "$1"
}
