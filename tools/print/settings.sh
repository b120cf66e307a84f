# Sourced. Starts a print server, or joins the one that runs, and reads the settings
# `tools/print/cups.sh start` prints, one KEY=VALUE a line, as data, never as shell code: folder
# names may hold any character but a line break.
#   vortano_print_start FOLDER [user [PDF_FOLDER]]
# starts (or joins) FOLDER's server as `cups.sh start` does, holding its run lock shared on
# descriptor 9 from before the server's lock is given up, and reads its settings;
#   vortano_print_settings "$(tools/print/cups.sh start FOLDER)"
# only reads them. Both export CUPS_SERVER, VORTANO_PDF_QUEUE, VORTANO_PDF_FOLDER (and
# VORTANO_PDF_LONG_QUEUE and VORTANO_PDF_LONG_FOLDER when given) and hold the run lock shared on
# descriptor 9: the server keeps running while this shell or anything it starts holds it
# (`flock -u 9` lets it go).
vortano_print_start() {
  local cups lock settings
  cups=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/cups.sh
  # The lock is there but for a folder's first start; the start takes it only where it is the
  # folder's own (the same file), so a path that names another one is no harm.
  lock=$1/run.lock
  [ -f "$lock" ] && [ ! -L "$lock" ] || lock=$("$cups" run-lock "$1") || return 1
  [ /dev/fd/9 -ef "$lock" ] || exec 9<"$lock" || return 1
  settings=$("$cups" start "$@") || { exec 9<&-; return 1; }
  vortano_print_settings "$settings"
}
vortano_print_settings() {
  local line key
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    key=${line%%=*}
    case $key in
      CUPS_SERVER|VORTANO_PDF_QUEUE|VORTANO_PDF_FOLDER|VORTANO_PDF_LONG_QUEUE|VORTANO_PDF_LONG_FOLDER|VORTANO_PRINT_RUN_LOCK)
        export "$key=${line#*=}" ;;
      *) echo "vortano_print_settings: not a print setting: $line" >&2; return 1 ;;
    esac
  done <<<"$1"
  [ -n "${CUPS_SERVER:-}" ] && [ -n "${VORTANO_PRINT_RUN_LOCK:-}" ] ||
    { echo "vortano_print_settings: no print server was named" >&2; return 1; }
  # Held already when the start took it (vortano_print_start): opened again, it would be let go
  # for a moment.
  [ /dev/fd/9 -ef "$VORTANO_PRINT_RUN_LOCK" ] || exec 9<"$VORTANO_PRINT_RUN_LOCK" || return 1
  flock -s 9
}
