#!/usr/bin/env bash
# tillvox.exe on COM5 under Wine, where COM5 is one end of a socat pty pair:
# the far end must get exactly the bytes the same job writes into a file, and
# the port must carry the settings asked for.
#   serial.sh TILLVOX_EXE TESTS_EXE WINEPREFIX JOB WORKDIR
set -euo pipefail
exe=$1 tests=$2 prefix=$3 job=$4 work=$5
source "$(dirname "$0")/wine.sh" "$prefix"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
socat_pid="" cat_pid=""
cleanup() {
  rm -f "$prefix/dosdevices/com5"
  [ -z "$cat_pid" ] || kill "$cat_pid" 2>/dev/null || true
  [ -z "$socat_pid" ] || kill "$socat_pid" 2>/dev/null || true
}
trap cleanup EXIT
socat pty,raw,echo=0,link="$work/ttyW" pty,raw,echo=0,link="$work/ttyL" 2>socat.log &
socat_pid=$!
for _ in $(seq 100); do [ -e ttyW ] && [ -e ttyL ] && break; sleep 0.1; done
[ -e ttyW ] && [ -e ttyL ] || { echo "socat made no pty pair" >&2; cat socat.log >&2; exit 1; }
ln -sfn "$work/ttyW" "$prefix/dosdevices/com5"

fail=0
# The far end reads what arrives until the job is over.
receive() { timeout 60 cat ttyL >"$1" & cat_pid=$!; }
received() {
  # The pty hands the bytes on at once; give the reader a moment to drain.
  sleep 0.5
  kill "$cat_pid" 2>/dev/null || true
  wait "$cat_pid" 2>/dev/null || true
  cat_pid=""
}

"$wine" "$exe" run --model "Bematech MP-4200 TH" --device 'Z:'"$(printf '%s' "$work/file.prn" | tr / '\\')" "$job"
[ -s file.prn ] || { echo "the job wrote nothing into a file" >&2; exit 1; }

# name  extra options  what stty must show on the port afterwards. CTS
# output flow and RTS handshake are one switch on a tty, so turning it off
# takes both.
while IFS='|' read -r name options expect; do
  receive rx.bin
  # shellcheck disable=SC2086
  "$wine" "$exe" run --model "Bematech MP-4200 TH" --device "$name" $options "$job" ||
    { echo "FAIL: run on $name exited $?" >&2; fail=1; }
  received
  if ! cmp file.prn rx.bin; then echo "FAIL: bytes through $name differ from the file's" >&2; fail=1; fi
  settings=$(stty -F ttyW -a)
  for want in $expect; do
    grep -qw -- "$want" <<<"$settings" || { echo "FAIL: $name: no '$want' in: $settings" >&2; fail=1; }
  done
done <<'CASES'
COM5|--speed 19200 --stop-bits sbTwo --cts fsEnable --out-xon-xoff fsEnable|19200 cstopb crtscts ixon
COM5:|--speed 9600 --stop-bits sbOne --cts fsDisable --rts rtsEnable --out-xon-xoff fsDisable|9600 -cstopb -crtscts -ixon
\\.\COM5|--speed 115200|115200 -cstopb
CASES

# A port that does not exist: the Portuguese open error, exit code 1.
set +e
out=$("$wine" "$exe" run --device COM42 "$job" 2>&1)
code=$?
set -e
if [ $code != 1 ] || ! grep -q 'Não é possível abrir a porta "COM42"' <<<"$out"; then
  echo "FAIL: COM42 gave exit $code: $out" >&2
  fail=1
fi

# The port opened by the test program: every spelling, settings, time-outs.
receive rx2.bin
TILLVOX_TEST_COM_PORT=COM5 "$wine" "$tests" --gtest_filter='ComPort.*' || fail=1
received

# Nobody reads the far end: once the buffers are full WriteFile gives up on
# the write time-out, and the short write is reported, exit code 1.
set +e
out=$(timeout 120 "$wine" "$exe" run --device COM5 --speed 115200 --repeat 300 "$job" 2>&1)
code=$?
set -e
if [ $code != 1 ] || ! grep -q 'Falha ao enviar para "COM5": [0-9]* de [0-9]* bytes foram aceitos (tempo esgotado: o dispositivo parou de receber)' <<<"$out"; then
  echo "FAIL: a stalled port gave exit $code: $out" >&2
  fail=1
fi
exit $fail
