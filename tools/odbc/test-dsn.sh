#!/usr/bin/env bash
# Defines the ODBC data source VORTANO_DTL_TEST that the dtl tests connect to: an odbc.ini of
# its own (never the machine's) in the given folder, with a fresh SQLite database beside it.
# Idempotent. Prints the path of the odbc.ini, which the test run exports as ODBCINI:
#   export ODBCINI=$(tools/odbc/test-dsn.sh "$BUILD_DIR/odbc")
# Needs the SQLite3 ODBC driver (Debian libsqliteodbc, for the test programs' architecture).
set -euo pipefail
dir=${1:?usage: test-dsn.sh FOLDER}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if ! grep -qs '^\[SQLite3\]' /etc/odbcinst.ini; then
  echo "test-dsn.sh: the SQLite3 ODBC driver is not registered in /etc/odbcinst.ini (install libsqliteodbc)" >&2
  exit 1
fi
tmp=$(mktemp "$dir/odbc.ini.XXXXXX")
cat > "$tmp" <<INI
[VORTANO_DTL_TEST]
Description=Database of the dtl tests
Driver=SQLite3
Database=$dir/dtl_test.db
Timeout=5000
INI
mv -f "$tmp" "$dir/odbc.ini"
rm -f "$dir/dtl_test.db" "$dir/dtl_test.db-journal"
echo "$dir/odbc.ini"
