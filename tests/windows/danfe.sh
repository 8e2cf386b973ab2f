#!/usr/bin/env bash
# tillvox.exe danfe under Wine (XmlLite) gives the bytes, the exit code and
# the message of the Linux tillvox danfe (pugixml) for each NFC-e.
#   danfe.sh TILLVOX_EXE LINUX_TILLVOX WINEPREFIX FIXTURES WORKDIR MODEL...
set -euo pipefail
exe=$1 linux=$2 prefix=$3 fixtures=$4 work=$5
shift 5
source "$(dirname "$0")/wine.sh" "$prefix"
rm -rf "$work"
mkdir -p "$work"
good=$fixtures/homologacao-consumidor.xml
# Inputs made from a good one: the same NFC-e with the nfe: prefix in place
# of the default namespace, with CRLF and blanks around the QR code's CDATA
# and a reference in a name, and the bad ones.
sed -e 's/<\([a-zA-Z]\)/<nfe:\1/g' -e 's/<\/\([a-zA-Z]\)/<\/nfe:\1/g' \
  -e 's/xmlns=/xmlns:nfe=/g' -e 's/<nfe:!\[CDATA/<![CDATA/' "$good" >"$work/prefixo.xml"
sed 's/<?xml[^>]*>/<!DOCTYPE nfeProc [<!ENTITY x SYSTEM "file:\/\/\/etc\/passwd">]>/' "$good" \
  >"$work/doctype.xml"
sed -e 's/<qrCode><!\[CDATA\[/<qrCode>\r\n  <![CDATA[/' -e 's/\]\]><\/qrCode>/]]>\n<\/qrCode>/' \
  -e 's/<xNome>\([^<]*\) /<xNome>\1 \&amp; /' "$good" >"$work/espacos.xml"
printf 'isto não é XML' >"$work/nao-xml.xml"
sed 's/<mod>65</<mod>55</' "$good" >"$work/modelo-55.xml"
head -c 2000 "$good" >"$work/cortado.xml"
# name  XML  exit code  options
cases=()
for f in "$fixtures"/*.xml; do
  cases+=("$(basename "$f" .xml)|$f|0|")
done
cases+=("resumido|$good|0|--resumido" "prefixo|$work/prefixo.xml|0|" "espacos|$work/espacos.xml|0|"
  "doctype|$work/doctype.xml|2|" "modelo-55|$work/modelo-55.xml|2|"
  "nao-xml|$work/nao-xml.xml|2|" "cortado|$work/cortado.xml|2|")
failed=0 n=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
for model in "$@"; do
  for c in "${cases[@]}"; do
    IFS='|' read -r name xml rc options <<<"$c"
    n=$((n + 1))
    lout=$work/$n-linux.prn wout=$work/$n-windows.prn
    linux_rc=0 windows_rc=0
    # shellcheck disable=SC2086
    "$linux" danfe --model "$model" --device "$lout" $options "$xml" 2>"$work/$n-linux.err" ||
      linux_rc=$?
    # shellcheck disable=SC2086
    "$wine" "$exe" danfe --model "$model" --device "$(winpath "$wout")" $options \
      "$(winpath "$xml")" 2>"$work/$n-windows.err" || windows_rc=$?
    tr -d '\r' <"$work/$n-windows.err" >"$work/$n-windows.txt"
    if [ "$linux_rc" != "$rc" ] || [ "$windows_rc" != "$rc" ]; then
      fail "$model $name exits $linux_rc on Linux, $windows_rc on Windows, not $rc"
    elif [ "$rc" = 0 ]; then
      [ -s "$lout" ] && cmp "$lout" "$wout" || fail "$model $name: other bytes"
    elif [ -e "$lout" ] || [ -e "$wout" ]; then
      fail "$model $name: a refused NFC-e wrote something"
    elif [ "$(wc -l <"$work/$n-windows.txt")" != 1 ]; then
      fail "$model $name: not one line on Windows"
    # Where the parser names what is wrong, its reason and byte are its own.
    elif [ "${name%-xml}" != "$name" ] || [ "$name" = cortado ]; then
      grep -q '^O arquivo não é um XML bem formado (' "$work/$n-linux.err" &&
        grep -q '^O arquivo não é um XML bem formado (' "$work/$n-windows.txt" ||
        fail "$model $name: $(cat "$work/$n-linux.err") / $(cat "$work/$n-windows.txt")"
    else
      diff "$work/$n-linux.err" "$work/$n-windows.txt" || fail "$model $name: other words"
    fi
  done
done
echo "$((n - failed)) passed, $failed failed"
[ $failed = 0 ]
