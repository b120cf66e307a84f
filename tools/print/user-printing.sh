# shellcheck shell=bash
# The printing of a program a user starts (tools/start.sh); sourced after tools/env.sh.
#   vortano_user_print_dir                the user's print folder (the server's logs and locks, and
#                                         what the PDF folder had no room for), beside the PDF folder
#   vortano_user_pdf_dir                  the user's PDF folder, where the PDF queue's documents land
#   vortano_user_print_server PRINT_DIR   starts the print server of PRINT_DIR with the PDF queue (and
#                                         the machine's printers beside it), or joins the one that runs
#   vortano_user_printing PRINT_DIR INI   starts the print server of PRINT_DIR with the PDF queue (and
#                                         the machine's printers beside it) and gives the ini file
#                                         "PDF Printers" and "PDF Folder" unless the user set them
#   vortano_user_printing_check PRINT_DIR prints a page through the PDF queue and reads it back; says
#                                         in one line why not when it does not come back
#   vortano_user_printing_stop PRINT_DIR  the last one out stops the server
. "$VORTANO_ROOT/tools/print/settings.sh"

# The PDFs are the user's work, kept in the user's data folder. A print server is the one of its
# PDF folder: its print folder (logs, locks, the server's files) lies beside it, so that starts
# with other data folders but one cache folder each get a server writing into their own.
vortano_user_print_dir() { echo "$VORTANO_DATA/print"; }
vortano_user_pdf_dir() { echo "$VORTANO_DATA/PDF"; }

# Gives KEY of SECTION the VALUE only when the ini file does not hold the key yet: a user's own
# settings stay as they are, and a file that holds the key is not written at all. Keeps the file's
# CRLF lines, its mode and its encoding (bytes of ASCII, UTF-8 or a code page, or UTF-16 with its
# byte-order mark, as the profile functions read and write it), and writes through a link to the
# file it names; names compare without case, as Windows'. A file it cannot edit safely (NUL bytes
# outside UTF-16 with a mark, UTF-16 that does not read back as the same bytes) is left as it is,
# and the key that was not added is named.
ini_default() {
  local file=$1 section=$2 key=$3 value=$4 target tmp="" encoding="" mark=""
  local -
  set -o pipefail
  # Through the environment: awk -v would read the backslashes of Windows paths as escapes.
  # INI_ADD empty: only whether the key is there.
  ini_awk() {
    # Bytes, not characters; a byte-order mark that an editor put before the first line is kept
    # and not taken for part of the first section's name.
    LC_ALL=C INI_SECTION=$section INI_KEY=$key INI_VALUE=$value INI_ADD=$1 awk '
      BEGIN { section = ENVIRON["INI_SECTION"]; key = ENVIRON["INI_KEY"]; value = ENVIRON["INI_VALUE"]; add = ENVIRON["INI_ADD"] != "" }
      function flush() { if (in_section && !has_key) { if (add) print key "=" value "\r"; has_key = 1 } }
      {
        line = $0; sub(/\r$/, "", line)
        if (NR == 1 && substr(line, 1, 3) == "\357\273\277") { line = substr(line, 4); if (add) printf "%s", "\357\273\277" }
        if (line ~ /^[ \t]*\[/) {
          flush()
          name = line; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name)
          in_section = tolower(name) == tolower(section)
          if (in_section) seen = 1
        } else if (in_section) {
          k = line; sub(/=.*$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", k)
          if (index(line, "=") && tolower(k) == tolower(key)) { has_key = 1; found = 1 }
        }
        if (add) print line "\r"
      }
      END { flush(); if (!seen && add) { print "[" section "]\r"; print key "=" value "\r" } if (!add) exit found ? 0 : 1 }
    '
  }
  # The file's text as the awk reads it (UTF-16 as UTF-8), and such text in the file's encoding.
  ini_text() { if [ -z "$encoding" ]; then cat -- "$target"; else tail -c +3 -- "$target" | iconv -f "$encoding" -t UTF-8; fi; }
  ini_encode() { if [ -z "$encoding" ]; then cat; else printf "$mark" && iconv -f UTF-8 -t "$encoding"; fi; }
  target=$(readlink -f -- "$file") && [ -f "$target" ] || { echo "start.sh: $file is not a file that can be read" >&2; return 1; }
  mark=$(od -An -tx1 -N2 -- "$target")
  case ${mark//[[:space:]]/} in
    fffe) encoding=UTF-16LE mark='\377\376' ;;
    feff) encoding=UTF-16BE mark='\376\377' ;;
  esac
  # Edited only as text that holds no NUL and reads back as the very same bytes.
  if [ "$(ini_text 2>/dev/null | LC_ALL=C grep -caP '\x00')" != 0 ] ||
    { [ -n "$encoding" ] && ! { ini_text | ini_encode | cmp -s - "$target"; } 2>/dev/null; }; then
    echo "start.sh: $target is in an encoding the start cannot edit safely: it is left as it is, and the key" \
      "\"$key\" of its section [$section] was not added (where it is missing, set it to $value)" >&2
    return 0
  fi
  ini_text | ini_awk "" && return 0
  tmp=$(mktemp "$target.XXXXXX") &&
    ini_text | ini_awk yes | ini_encode > "$tmp" && chmod --reference="$target" "$tmp" && mv -f "$tmp" "$target" || {
      [ -z "$tmp" ] || rm -f "$tmp"
      echo "start.sh: could not write $target$(vortano_full_note "$(dirname "$target")")" >&2
      return 1
    }
}

vortano_user_print_server() { vortano_print_start "$1" user "$(vortano_user_pdf_dir)"; }

vortano_user_printing() {
  local dir=$1 ini=$2 folder
  vortano_user_print_server "$dir" || return 1
  folder=$(vortano_wine winepath -w "$VORTANO_PDF_FOLDER" 2>/dev/null | tr -d '\r')
  [ -n "$folder" ] || { echo "user-printing: no Windows path for $VORTANO_PDF_FOLDER" >&2; return 1; }
  ini_default "$ini" "ORVA PRINT" "PDF Printers" "$VORTANO_PDF_QUEUE"
  ini_default "$ini" "ORVA PRINT" "PDF Folder" "$folder"
}

# The page's title is one that no PDF of the folder has, and its text names it: the check removes
# that one PDF, never another one (a page another program printed meanwhile stays). A page the PDF
# folder had no room for is kept by the server in PRINT_DIR/kept: the check's own is removed there
# too, and the cause is the server's word for that job.
vortano_user_printing_check() {
  local dir=$1 title pdf="" kept="" job="" logged text cause="" lines="" mine="" ended queued
  title="vortano-print-check-$$-$RANDOM$RANDOM"
  while [ -e "$VORTANO_PDF_FOLDER/$title.pdf" ] || [ -e "$dir/kept/$title.pdf" ]; do title="vortano-print-check-$$-$RANDOM$RANDOM"; done
  logged=$(stat -c %s "$dir/log/error_log" 2>/dev/null || echo 0)
  # PostScript, as Wine sends it: the same filters as a program's page.
  job=$(printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Vortano print check) show\n/Helvetica findfont 10 scalefont setfont 72 680 moveto (%s) show showpage\n' "$title" |
    LC_ALL=C lp -d "$VORTANO_PDF_QUEUE" -t "$title" 2>/dev/null | sed -n 's/^request id is \([^ ]*\).*/\1/p') || true
  [ -n "$job" ] || cause="the page could not be sent to $VORTANO_PDF_QUEUE"
  for _ in $(seq 150); do
    [ -z "$cause" ] || break
    # A job that has ended made its PDF before: none comes after (a page that could not be stored).
    ended=""
    if queued=$(LC_ALL=C lpstat -o 2>/dev/null); then cut -d' ' -f1 <<<"$queued" | grep -qxF "$job" || ended=yes; fi
    [ -f "$VORTANO_PDF_FOLDER/$title.pdf" ] && pdfinfo "$VORTANO_PDF_FOLDER/$title.pdf" >/dev/null 2>&1 &&
      { pdf=$VORTANO_PDF_FOLDER/$title.pdf; break; }
    # A kept page takes its name whole.
    [ ! -f "$dir/kept/$title.pdf" ] || { kept=$dir/kept/$title.pdf; rm -f "$kept"; break; }
    [ -z "$ended" ] || break
    sleep 0.2
  done
  if [ -n "$pdf" ]; then
    text=$(pdftotext "$pdf" - 2>/dev/null)
    rm -f "$pdf"
    grep -q "Vortano print check" <<<"$text" && grep -qF "$title" <<<"$text" && return 0
  fi
  # The server's own word for the fault: what it logged of this job, else what it logged meanwhile;
  # read before the cancel below, whose own answer is no cause. Of a page that was kept, where it
  # was kept is no longer true.
  if [ -z "$cause" ]; then
    # The server logs what the back-end said of a page it kept or lost as the job ends.
    for _ in $(seq 25); do
      lines=$(tail -c +$((logged + 1)) "$dir/log/error_log" 2>/dev/null | grep -a '^E ' | grep -av 'consult the') || true
      mine=$(grep -aF "] [Job ${job##*-}] " <<<"$lines") && break
      [ -n "$kept" ] || [ -n "$ended" ] || break
      sleep 0.2
    done
    cause=$(tail -n1 <<<"${mine:-$lines}" | sed 's/^E \[[^]]*\] \(\[Job [0-9]*\] \)\{0,1\}//; s/^job [0-9]* \\\{0,1\}"[^"]*": //; s/; its PDF is kept as .*$//')
  fi
  # A page that comes back later, or is tried again, does not land among the user's PDFs.
  [ -z "$job" ] || [ -n "$kept" ] || LC_ALL=C cancel "$job" >/dev/null 2>&1 || true
  [ -n "$cause" ] || { [ -n "$pdf" ] && cause="its PDF came back without the page's text" || cause="no PDF came back within 30 s"; }
  echo "start.sh: printing to PDF does not work: $cause (see $dir/log/error_log)" >&2
  return 1
}

vortano_user_printing_stop() {
  { flock -u 9; } 2>/dev/null || true
  "$VORTANO_ROOT/tools/print/cups.sh" stop "$1"
}
