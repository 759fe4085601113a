# shellcheck shell=bash
# PHP's built-in web server, and PHP-FPM masters.

PHP_SERVER_PID=
PHP_SERVER_PIDS=()

# php_serve PORT DOCROOT LOG [PHP OPTIONS...]: PHP's built-in web server for DOCROOT on 127.0.0.1:PORT, its output
# in LOG, waited for until it answers; its process id is PHP_SERVER_PID. Fails when the port is taken or the
# server does not come up within 10 s.
php_serve() {
  local port=$1 docroot=$2 log=$3
  shift 3
  if port_answers "$port"; then
    lib_say "something already listens on 127.0.0.1:$port; stop it or set TABULON_PORT_OFFSET"
    return 1
  fi
  php "$@" -S "127.0.0.1:$port" -t "$docroot" </dev/null >"$log" 2>&1 &
  PHP_SERVER_PID=$!
  PHP_SERVER_PIDS+=("$PHP_SERVER_PID")
  if ! wait_for_port 10 "$PHP_SERVER_PID" "$port"; then
    lib_say "PHP's web server did not start on 127.0.0.1:$port, see $log"
    return 1
  fi
}

# php_stop_started: stops every web server that php_serve started, with its workers (PHP_CLI_SERVER_WORKERS), which
# outlive the server when it alone is stopped.
php_stop_started() {
  local pid workers worker
  for pid in "${PHP_SERVER_PIDS[@]}"; do
    workers=$(pgrep -P "$pid" || true)
    stop_pid "$pid"
    for worker in $workers; do
      stop_pid "$worker"
    done
  done
  PHP_SERVER_PIDS=()
  PHP_SERVER_PID=
}

# php_version: the installed PHP's version as Debian's package names carry it ("8.2"); empty without PHP.
php_version() {
  php -r 'echo PHP_MAJOR_VERSION, ".", PHP_MINOR_VERSION;' 2>/dev/null || true
}

# php_fpm_binary: the PHP-FPM program of the installed PHP. Debian names it after PHP's version (php-fpm8.2) and
# puts it in /usr/sbin, which an ordinary user's PATH may lack.
php_fpm_binary() {
  local version name
  version=$(php_version)
  for name in "php-fpm$version" php-fpm; do
    if PATH=$PATH:/usr/local/sbin:/usr/sbin command -v "$name"; then
      return 0
    fi
  done
  lib_say "no PHP-FPM program for PHP $version (php-fpm$version or php-fpm); install the package php-fpm"
  return 1
}

# php_fpm_start INI CONF: a PHP-FPM master with that php.ini and configuration; it runs on as a daemon whose
# process id goes where CONF says.
php_fpm_start() {
  local binary flags=()
  binary=$(php_fpm_binary) || return 1
  [ "$(id -u)" -ne 0 ] || flags=(--allow-to-run-as-root)
  "$binary" "${flags[@]}" -c "$1" -y "$2"
}
