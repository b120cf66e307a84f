#!/usr/bin/env bash
# Defines the custom-print data source VORTANO_CUSTOM_PRINT for a run of the program: an odbc.ini
# of its own (never the machine's) in the given folder, naming a SQLite database beside it that
# is kept from run to run. Prints the path of the odbc.ini, to be exported as ODBCINI:
#   export ODBCINI=$(tools/odbc/custom-print-dsn.sh FOLDER)
set -euo pipefail
. "$(dirname "$0")/odbc-ini.sh"
dir=$(odbc_folder "${1:?usage: custom-print-dsn.sh FOLDER}")
write_odbc_ini "$dir" <<INI
[VORTANO_CUSTOM_PRINT]
Description=Custom-print database of Vortano
Driver=SQLite3
Database=$dir/custom_print.db
Timeout=5000
INI
echo "$dir/odbc.ini"
