#!/usr/bin/env bash
# tillvox.exe on a network printer under Wine (Winsock on Linux sockets): a
# socat listener on loopback plays the printer. It must receive exactly the
# bytes the same job writes into a file, answer the status requests, and a
# port nobody listens on must give the Portuguese error with exit code 1 (a
# host with no address: windows.silent_resolver, where no query leaves the
# machine).
#   socket.sh TILLVOX_EXE WINEPREFIX JOB WORKDIR
set -euo pipefail
exe=$1 prefix=$2 job=$3 work=$4
source "$(dirname "$0")/wine.sh" "$prefix"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
listener_pid=""
cleanup() { [ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null || true; }
trap cleanup EXIT

# Starts socat listening on a free loopback port for one connection, with
# the given options and far end; sets port once the port listens.
listen() {
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 40000))
    timeout 60 socat "${@:1:$#-1}" "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "${!#}" \
      2>>socat.log &
    listener_pid=$!
    local hex
    hex=$(printf '%04X' "$port")
    for _ in $(seq 50); do
      if grep -q "^ *[0-9]*: 0100007F:$hex 00000000:0000 0A" /proc/net/tcp; then return 0; fi
      kill -0 "$listener_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  done
  echo "no free loopback port for socat" >&2
  cat socat.log >&2
  exit 1
}
# Waits until the listener has ended: the connection is over.
finished() {
  wait "$listener_pid" || { echo "FAIL: the listener ended with $?" >&2; fail=1; }
  listener_pid=""
}

fail=0
model="Epson TM-T20"
"$wine" "$exe" run --model "$model" --device ./file.prn "$job"
[ -s file.prn ] || { echo "the job wrote nothing into a file" >&2; exit 1; }

listen -u "CREATE:$work/rx.bin"
"$wine" "$exe" run --model "$model" --device "socket://127.0.0.1:$port" "$job" ||
  { echo "FAIL: run on socket://127.0.0.1:$port exited $?" >&2; fail=1; }
finished
cmp file.prn rx.bin || { echo "FAIL: bytes over the network differ from the file's" >&2; fail=1; }
free_port=$port

# A ready printer: one status byte 12h for each DLE EOT n request.
cat >printer.sh <<'SCRIPT'
#!/bin/sh
for n in 1 2 3 4; do
  dd bs=3 count=1 iflag=fullblock status=none >/dev/null
  printf '\022'
done
cat >/dev/null
SCRIPT
chmod +x printer.sh
listen "EXEC:$work/printer.sh"
set +e
out=$("$wine" "$exe" status --model "$model" --device "socket://127.0.0.1:$port" 2>&1)
code=$?
set -e
finished
if [ $code != 0 ] || ! grep -q '^pronta: sim' <<<"${out//$'\r'/}"; then
  echo "FAIL: status gave exit $code: $out" >&2
  fail=1
fi

# device  what the error must say
while IFS='|' read -r device expect; do
  set +e
  out=$("$wine" "$exe" run --model "$model" --device "$device" "$job" 2>&1)
  code=$?
  set -e
  if [ $code != 1 ] || ! grep -qF "$expect" <<<"$out"; then
    echo "FAIL: $device gave exit $code: $out" >&2
    fail=1
  fi
done <<CASES
socket://127.0.0.1:$free_port|A impressora de rede 127.0.0.1:$free_port recusou a conexão (nada escuta nessa porta).
CASES
exit $fail
