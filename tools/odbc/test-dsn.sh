#!/usr/bin/env bash
# Defines the ODBC data sources of the test run: VORTANO_DTL_TEST, which the dtl tests connect
# to, and VORTANO_CUSTOM_PRINT, the custom-print data source of the program's tests. An odbc.ini
# of its own (never the machine's) in the given folder, with fresh SQLite databases beside it.
# Idempotent. Prints the path of the odbc.ini, which the test run exports as ODBCINI:
#   export ODBCINI=$(tools/odbc/test-dsn.sh "$BUILD_DIR/odbc")
# Needs the SQLite3 ODBC driver (Debian libsqliteodbc, for the test programs' architecture).
set -euo pipefail
. "$(dirname "$0")/odbc-ini.sh"
dir=$(odbc_folder "${1:?usage: test-dsn.sh FOLDER}")
write_odbc_ini "$dir" <<INI
[VORTANO_DTL_TEST]
Description=Database of the dtl tests
Driver=SQLite3
Database=$dir/dtl_test.db
Timeout=5000

[VORTANO_CUSTOM_PRINT]
Description=Custom-print database of the tests
Driver=SQLite3
Database=$dir/custom_print.db
Timeout=5000
INI
rm -f "$dir/dtl_test.db" "$dir/dtl_test.db-journal" "$dir/custom_print.db" "$dir/custom_print.db-journal"
echo "$dir/odbc.ini"
