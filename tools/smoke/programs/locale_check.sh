#!/usr/bin/env bash
# The shipped programs under a user's Russian locale (code page 1251 for Wine): started as the
# scripts start them, they still show their Western (1252) texts as written.
#   locale_check.sh PROGRAMS_TESTS_EXE OUT
# The locale is built into OUT with localedef, as a machine may have none but C.UTF-8.
set -u
exe=${1:?usage: locale_check.sh PROGRAMS_TESTS_EXE OUT}
out=${2:?usage: locale_check.sh PROGRAMS_TESTS_EXE OUT}
. "$(dirname "$0")/../../env.sh"
fail() { echo "locale_check: $*"; exit 1; }
mkdir -p "$out/locales"
if [ ! -d "$out/locales/ru_RU.UTF-8" ]; then
  localedef -i ru_RU -f UTF-8 "$out/locales/ru_RU.UTF-8" >"$out/localedef.log" 2>&1 ||
    fail "localedef could not build ru_RU.UTF-8 (package locales): $(cat "$out/localedef.log")"
fi
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export LOCPATH=$out/locales LANG=ru_RU.UTF-8

# The locale is one Wine takes for Russian: in it, Wine's own texts are Russian.
english="Active code page"
said=$(vortano_wine_in_user_locale cmd /c chcp 2>/dev/null)
case $said in *"$english"*) fail "Wine took $LANG from $LOCPATH for English: $said" ;; esac
said=$(vortano_wine cmd /c chcp 2>/dev/null)
case $said in *"$english"*) ;; *) fail "the programs' Wine runs in the user's locale: $said" ;; esac

"$VORTANO_ROOT/tools/gtest-run" "$exe" --gtest_color=no --gtest_filter='ShippedPrograms.*'
