#!/usr/bin/env bash
# tillvox.exe printing through Wine's spooler (winspool) into a private cupsd
# whose raw queue captures each job: the job must hold exactly the bytes the
# same script writes into a file, under the title given; a queue that
# refuses jobs must give the Portuguese error and exit code 1.
#   spooler.sh TILLVOX_EXE WINEPREFIX JOB SOURCE_DIR
set -euo pipefail
exe=$1 prefix=$2 job=$3 src=$4
source "$(dirname "$0")/wine.sh" "$prefix"
# Short: the scheduler's socket path is limited to 107 bytes.
dir=$(mktemp -d /tmp/tvx-wspool.XXXXXX)
cleanup() { "$src/tests/infra/cups.sh" stop "$dir" || true; rm -rf "$dir"; }
trap cleanup EXIT
"$src/tests/infra/cups.sh" start "$dir"
# Wine's spooler lists the queues of the CUPS server it is pointed at.
export CUPS_SERVER=$dir/cups.sock
lpadmin -p Recibos -E -v "capture:$dir/out"
lpadmin -p Cozinha -E -v "capture:$dir/out"
lpadmin -d Recibos

fail=0
# A Windows path is a file, and the notice of a new file shows it unchanged.
out=$("$wine" "$exe" run --model "Epson TM-T20" --device "$(winpath "$dir/file.prn")" "$job" 2>&1)
grep -qF "gravado no arquivo $(winpath "$dir/file.prn")" <<<"$out" ||
  { echo "FAIL: new-file notice: $out" >&2; fail=1; }

devices=$("$wine" "$exe" devices | tr -d '\r')
for queue in Recibos Cozinha; do
  grep -qxF "$queue"$'\t'impressora <<<"$devices" || { echo "FAIL: $queue not in: $devices" >&2; fail=1; }
done

title="Caixa 1 – Pão de queijo"
"$wine" "$exe" run --model "Epson TM-T20" --device Recibos --title "$title" "$job" ||
  { echo "FAIL: run on Recibos exited $?" >&2; fail=1; }
# The scheduler finishes the job after the program has ended.
for _ in $(seq 200); do ls "$dir"/out/job-*.bin >/dev/null 2>&1 && break; sleep 0.1; done
jobfile=$(ls "$dir"/out/job-*.bin 2>/dev/null | head -n1)
if [ -z "$jobfile" ]; then
  echo "FAIL: no job reached the queue" >&2
  tail -n 30 "$dir/log/error_log" >&2 || true
  fail=1
else
  cmp "$dir/file.prn" "$jobfile" || { echo "FAIL: the job's bytes differ from the file's" >&2; fail=1; }
  got_title=$(cat "${jobfile%.bin}.title")
  [ "$got_title" = "$title" ] || { echo "FAIL: job title '$got_title', not '$title'" >&2; fail=1; }
fi

cupsreject Cozinha
set +e
out=$("$wine" "$exe" run --model "Epson TM-T20" --device Cozinha "$job" 2>&1)
code=$?
set -e
if [ $code != 1 ] || ! grep -q '"Cozinha"' <<<"$out"; then
  echo "FAIL: a queue refusing jobs gave exit $code: $out" >&2
  fail=1
fi
echo "refused job: $out"
exit $fail
