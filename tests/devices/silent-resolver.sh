#!/bin/bash
# A name lookup honours the connect time-out: with a resolver that takes the
# query and never answers, tillvox run on socket://NAME fails within the
# 5 s connect time, not after the resolver's own attempts (3 x 5 s here).
# And a name the system does not know (hosts looked up in /etc/hosts only)
# is said to be unknown, in Portuguese, at once.
# Runs in its own user, network and mount namespaces, so nothing leaves the
# machine: the resolver is a silent UDP listener on loopback.
# Usage: silent-resolver.sh TILLVOX, or silent-resolver.sh WINE TILLVOX.EXE
# (with WINEPREFIX set) for the Windows build, whose look-up goes through
# Wine to the same resolver.
set -u
tillvox="$*"
tmp=$(mktemp -d /tmp/tvx-dns-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
printf 'nameserver 127.0.0.1\noptions timeout:5 attempts:3\n' >"$tmp/resolv.conf"
printf 'Print "recibo" 1\n' >"$tmp/job.txt"
printf 'hosts: files\n' >"$tmp/nsswitch.conf"
if ! unshare -r -n -m true 2>/dev/null; then
  echo "SKIP: no user and network namespaces here (unshare -r -n -m)"
  exit 77
fi
export tillvox tmp
unshare -r -n -m bash -c '
  set -u
  ip link set lo up || exit 1
  mount --bind "$tmp/resolv.conf" /etc/resolv.conf || exit 1
  socat -u UDP-RECV:53,bind=127.0.0.1 OPEN:/dev/null & listener=$!
  sleep 0.3
  start=$(date +%s%N)
  cd "$tmp"
  $tillvox run --device socket://caixa.lan job.txt 2>"$tmp/err"
  code=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  kill $listener
  echo "exit $code after $took ms: $(cat "$tmp/err")"
  [ $code -eq 1 ] || { echo "FAIL: exit code $code, 1 expected"; exit 1; }
  grep -q "^Não foi possível encontrar o endereço da impressora de rede \"caixa.lan\": " "$tmp/err" ||
    { echo "FAIL: message"; exit 1; }
  [ $took -ge 4500 ] && [ $took -lt 9000 ] || { echo "FAIL: took $took ms, about 5000 expected"; exit 1; }
  mount --bind "$tmp/nsswitch.conf" /etc/nsswitch.conf || exit 1
  $tillvox run --device socket://caixa.invalid job.txt 2>"$tmp/err"
  code=$?
  echo "unknown name: exit $code: $(cat "$tmp/err")"
  [ $code -eq 1 ] || { echo "FAIL: exit code $code, 1 expected"; exit 1; }
  tr -d "\r" <"$tmp/err" | grep -qx "Não foi possível encontrar o endereço da impressora de rede \"caixa.invalid\": nome desconhecido" ||
    { echo "FAIL: message"; exit 1; }
  echo ok
'
