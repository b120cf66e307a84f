# Sourced by the data-source scripts. odbc_folder FOLDER makes the folder and prints its absolute
# path; write_odbc_ini FOLDER puts standard input into FOLDER/odbc.ini at once (never half a file),
# after checking that the SQLite3 ODBC driver is registered (Debian libsqliteodbc).
odbc_folder() {
  mkdir -p "$1"
  (cd "$1" && pwd)
}

write_odbc_ini() {
  if ! grep -qs '^\[SQLite3\]' /etc/odbcinst.ini; then
    echo "$(basename "$0"): the SQLite3 ODBC driver is not registered in /etc/odbcinst.ini (install libsqliteodbc)" >&2
    return 1
  fi
  local tmp
  tmp=$(mktemp "$1/odbc.ini.XXXXXX")
  cat > "$tmp"
  mv -f "$tmp" "$1/odbc.ini"
}
