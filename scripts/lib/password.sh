# shellcheck shell=bash
# Passwords of the database users that the pages connect as: random, and only hexadecimal digits, so that they go
# into SQL and settings files as they are.

# password_new: a fresh password.
password_new() {
  printf 'pw%s' "$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
}

# password_kept FILE: the password kept in FILE, made there first (readable by its owner only) when there is none.
password_kept() {
  if [ ! -s "$1" ]; then
    (umask 077 && password_new >"$1")
  fi
  cat "$1"
}
