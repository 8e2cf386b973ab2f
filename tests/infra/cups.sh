#!/usr/bin/env bash
# A private CUPS scheduler for tests and benchmarks: its own configuration,
# spool and log folders under DIR, listening on DIR/cups.sock only (no TCP
# port, so runs in parallel never collide), no systemd, nothing written to
# /etc/cups or /run/cups. Needs cups-daemon and cups-client.
#
#   cups.sh start DIR [PORT]  starts cupsd, waits until it answers; pid in DIR/cupsd.pid
#   cups.sh stop DIR          stops that pid (TERM, KILL after 10 s)
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock. With a PORT it is also a
# print server for other machines' clients, played on loopback: it listens
# on 127.0.0.1:PORT too and shares its queues (CUPS_SERVER=127.0.0.1:PORT). Queues are added with
# lpadmin -p NAME -E -v capture:DIR/out (a raw queue: no -m). The "capture"
# backend writes each job's bytes, unchanged, to DIR/out/job-<id>.bin and its
# title to job-<id>.title (through a .tmp file, so a reader never sees a
# partial job); a raw queue with a file: device would drop the data.
# Keep DIR short: Unix socket paths are limited to 107 bytes.
set -euo pipefail

# Whether the process runs. One that has ended stays a zombie until its
# parent collects it, and its parent is init (the starting shell is gone),
# which on some machines does that only a second or more later.
running() {
  local state
  if [ ! -e /proc/self/stat ]; then kill -0 "$1" 2>/dev/null; return; fi
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state%% *}" != Z ]
}

start() {
  local dir=$1 port=${2:-}
  if [ -f "$dir/cupsd.pid" ] && running "$(cat "$dir/cupsd.pid")"; then
    echo "cups.sh: a cupsd of $dir is running already" >&2; return 1
  fi
  mkdir -p "$dir"/{etc/ppd,state,cache,spool/tmp,log,out,lib/backend}
  dir=$(cd "$dir" && pwd)
  chmod 0755 "$dir" "$dir/lib" "$dir/lib/backend"
  # Backends run as user lp when cupsd runs as root.
  chmod 0777 "$dir/out"
  local f
  for f in /usr/lib/cups/*; do
    [ "$(basename "$f")" = backend ] || ln -sfn "$f" "$dir/lib/$(basename "$f")"
  done
  for f in /usr/lib/cups/backend/*; do ln -sfn "$f" "$dir/lib/backend/$(basename "$f")"; done
  # The socket backend alone (scripts/install-socket-backend.sh), when the
  # cups package is not installed.
  local socket=/usr/local/lib/tillvox/cups-backend/socket
  if [ ! -e "$dir/lib/backend/socket" ] && [ -x "$socket" ]; then
    ln -sfn "$socket" "$dir/lib/backend/socket"
  fi
  cat >"$dir/lib/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:/dir  ->  /dir/job-<id>.bin (the job's bytes) and /dir/job-<id>.title
umask 022
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture job bytes to a folder"'; exit 0; fi
if [ $# -lt 5 ] || [ $# -gt 6 ]; then echo "ERROR: usage: capture job user title copies options [file]" >&2; exit 1; fi
out=${DEVICE_URI#capture:}
out=/${out#"${out%%[!/]*}"}
printf '%s\n' "$3" >"$out/job-$1.title.tmp" && mv -f "$out/job-$1.title.tmp" "$out/job-$1.title"
if [ $# -eq 6 ]; then cat -- "$6"; else cat; fi >"$out/job-$1.bin.tmp" &&
  mv -f "$out/job-$1.bin.tmp" "$out/job-$1.bin" || { echo "ERROR: capture: cannot write $out" >&2; exit 1; }
exit 0
BACKEND
  chmod 0755 "$dir/lib/backend/capture"
  local shared=No tcp=
  if [ -n "$port" ]; then shared=Yes tcp="Listen 127.0.0.1:$port"; fi
  cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel info
MaxLogSize 0
Listen $dir/cups.sock
$tcp
Browsing No
WebInterface No
DefaultShared $shared
# A failing backend aborts its job instead of stopping the queue.
ErrorPolicy abort-job
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/lib
Printcap $dir/printcap
ServerKeychain $dir/ssl
User lp
Group lp
SystemGroup root
CONF
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/cupsd.pid"
  local i
  for i in $(seq 1 200); do  # up to 10 s
    if CUPS_SERVER="$dir/cups.sock" lpstat -r 2>/dev/null | grep -q 'is running'; then return 0; fi
    if ! running "$pid"; then
      echo "cups.sh: cupsd ended; see $dir/log" >&2
      tail -n 20 "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null || true
      return 1
    fi
    sleep 0.05
  done
  echo "cups.sh: cupsd not answering after 10 s" >&2
  stop "$dir"
  return 1
}

stop() {
  local dir=$1 pid i
  [ -f "$dir/cupsd.pid" ] || return 0
  pid=$(cat "$dir/cupsd.pid")
  if running "$pid"; then
    kill -TERM "$pid"
    for i in $(seq 1 200); do running "$pid" || break; sleep 0.05; done
    if running "$pid"; then kill -KILL "$pid"; fi
  fi
  rm -f "$dir/cupsd.pid"
}

case "${1:-}" in
  start) start "${2:?usage: cups.sh start DIR [PORT]}" "${3:-}" ;;
  stop) stop "${2:?usage: cups.sh stop DIR}" ;;
  *) echo "usage: cups.sh start DIR [PORT] | stop DIR" >&2; exit 2 ;;
esac
