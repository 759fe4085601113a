# shellcheck shell=bash
# The port of every private server that the scripts start, in one list. TABULON_PORT_OFFSET moves all of them
# together, so that two working copies can run their servers at once; the overrides named here move one.
# The database's port reaches scripts/mariadb as MARIADB_PORT, which each script sets from its own entry here.
lib_port_offset=${TABULON_PORT_OFFSET:-0}

PORT_RUNTIME_DB=$((23061 + lib_port_offset))      # the runtime suite's and the runtime benchmark's MariaDB
PORT_RUNTIME_BINLOG_DB=$((23080 + lib_port_offset))  # the runtime suite's second MariaDB, with a statement binary log
# The runtime suite's MariaDBs that ignore the character set a client asks for, each with its own: GBK, Big5, SJIS,
# latin1 and utf8mb3 (23082, 23084 to 23087)
PORT_RUNTIME_GBK_DB=$((23082 + lib_port_offset))
PORT_RUNTIME_BIG5_DB=$((23084 + lib_port_offset))
PORT_RUNTIME_SJIS_DB=$((23085 + lib_port_offset))
PORT_RUNTIME_LATIN1_DB=$((23086 + lib_port_offset))
PORT_RUNTIME_UTF8MB3_DB=$((23087 + lib_port_offset))
PORT_RUNTIME_MYSQL_MODE_DB=$((23083 + lib_port_offset))  # the runtime suite's MariaDB under MySQL 8's default sql_mode
PORT_DEMO_DB=$((23062 + lib_port_offset))         # the demo's and the browser suite's MariaDB
PORT_SITE_DB=$((23063 + lib_port_offset))         # the site's MariaDB (scripts/site, scripts/reliability)
PORT_PAIR_DB=$((23064 + lib_port_offset))         # the MariaDB suite's first server of two side by side
PORT_PAIR_DB2=$((23065 + lib_port_offset))        # and its second
PORT_LIGHTHOUSE_DB=$((23081 + lib_port_offset))   # scripts/lighthouse's MariaDB
PORT_DEMO_HTTP=${PORT:-$((8080 + lib_port_offset))}   # the demo's web server; PORT overrides
PORT_RUNTIME_HTTP=$((8461 + lib_port_offset))     # the runtime suite's web server
PORT_RUNTIME_MYSQL_MODE_HTTP=$((8464 + lib_port_offset))  # the runtime suite's web server on the MySQL 8 sql_mode server
PORT_BENCH_HTTP=$((8462 + lib_port_offset))       # the runtime benchmark's web server
PORT_BENCH_ADMINER=$((8463 + lib_port_offset))    # the runtime benchmark's web server for Adminer
PORT_BENCH_DELAY=$((23070 + lib_port_offset))     # the runtime benchmark's delaying proxy in front of its MariaDB
PORT_BROWSER_HTTP=${TABULON_BROWSER_HTTP_PORT:-$((8471 + lib_port_offset))}   # the browser suite's web server
PORT_BROWSER_FOREIGN_HTTP=$((8472 + lib_port_offset))   # the browser suite's pages of another origin
PORT_BROWSER_WEBKIT_DRIVER=$((8474 + lib_port_offset))   # the browser suite's WebKitWebDriver
PORT_LIGHTHOUSE_HTTP=$((8473 + lib_port_offset)) # scripts/lighthouse's web server
PORT_SITE_HTTP=$((8481 + lib_port_offset))        # the site's nginx on one PHP-FPM master
PORT_SITE_POOLS_HTTP=$((8482 + lib_port_offset))  # the site's nginx on two PHP-FPM masters in round-robin
PORT_SITE_REDIS=$((6391 + lib_port_offset))       # the site's Redis for the sessions of the two masters
# The site's Galera cluster (scripts/site cluster): node N (1 to 3) uses the port of each line plus N - 1. They
# lie below the range the system hands out for outgoing connections (ip_local_port_range, 32768 and up), so that
# no client connection holds one when a node starts or rejoins.
PORT_CLUSTER_DB=$((23066 + lib_port_offset))      # its MariaDB (23066 to 23068)
PORT_CLUSTER_GCOMM=$((23071 + lib_port_offset))   # its group communication (replication)
PORT_CLUSTER_IST=$((23074 + lib_port_offset))     # its incremental state transfer, for a rejoining node
PORT_CLUSTER_SST=$((23077 + lib_port_offset))     # its full state transfer by rsync, for a new node
PORT_CLUSTER_HTTP=$((8491 + lib_port_offset))     # its nginx, one server per node on that node's PHP-FPM master
PORT_CLUSTER_REDIS=$((6392 + lib_port_offset))    # its Redis for the sessions of the three masters
