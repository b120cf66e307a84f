#!/usr/bin/env bash
# The print server's scripts under a German locale, whose tools answer in German: tools/print/cups.sh
# starts its server, a page prints to PDF, and stopping ends the server without waiting for ever on
# its lock.
set -u
# What the check makes has the modes it states, whatever the caller's umask.
umask 022
scratch=${1:?usage: print_locale_check.sh SCRATCH_FOLDER}
. "$(dirname "$0")/../env.sh"
. "$VORTANO_ROOT/tools/print/user-printing.sh"
cups=$VORTANO_ROOT/tools/print/cups.sh
# What an earlier run left running there is stopped first; what this one leaves, once it has ended,
# however it ends.
[ ! -d "$scratch" ] || "$VORTANO_ROOT/tools/smoke/leftovers.sh" stop "$scratch"
rm -rf "$scratch"; mkdir -p "$scratch/locale"; chmod 755 "$scratch"
"$VORTANO_ROOT/tools/smoke/leftovers.sh" watch "$scratch" $$ || { echo "print_locale_check: no watcher for $scratch"; exit 1; }
# Built here: CI's machine may lack the locale.
localedef -i de_DE -f UTF-8 "$scratch/locale/de_DE.UTF-8" >/dev/null 2>&1 ||
  { echo "print_locale_check: localedef could not build de_DE.UTF-8"; exit 1; }
# Given to each command: this shell cannot take a locale from LOCPATH.
german=(env LOCPATH="$scratch/locale" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de)
unset CUPS_SERVER
# The server's process, known once it has started: a server the script left behind would hold its
# lock for ever.
pid=""
fail() {
  echo "print_locale_check: $*"
  { flock -u 9; } 2>/dev/null
  "${german[@]}" timeout 60 "$cups" stop "$scratch/print" >/dev/null 2>&1
  [ -z "$pid" ] || kill "$pid" 2>/dev/null
  exit 1
}
settings=$("${german[@]}" timeout 60 "$cups" start "$scratch/print") || fail "the print server did not start under the German locale"
vortano_print_settings "$settings" || fail "the print server's settings could not be read: $settings"
pid=$("${german[@]}" "$cups" pid "$scratch/print")
[ -n "$pid" ] || fail "the print server's process is not known"
# Without German answers the test proves nothing.
answer=$("${german[@]}" lpstat -r 2>&1)
[ "$answer" != "${answer/is running/}" ] && fail "lpstat answers in English under the German locale: $answer"
vortano_user_printing_check "$scratch/print" || fail "no page printed under the German locale"
flock -u 9
"${german[@]}" timeout 60 "$cups" stop "$scratch/print" || fail "the print server did not stop within 60 s"
! kill -0 "$pid" 2>/dev/null || fail "the print server $pid still runs after the stop"
echo "print_locale_check: under the German locale the print server started, printed a page and stopped"
