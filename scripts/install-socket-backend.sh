#!/usr/bin/env bash
# CUPS' socket backend (socket://HOST:PORT, how a queue reaches a network
# receipt printer) without the rest of the cups package, whose dependencies
# (ghostscript, poppler, the filters: 26 packages, 76 MB) nothing here needs:
# the one program is taken from the Debian package into
# /usr/local/lib/tillvox/cups-backend, which tests/infra/cups.sh offers to its
# private scheduler. Its libraries are libcups2's own. Run as root.
set -euo pipefail
dest=/usr/local/lib/tillvox/cups-backend
if [ -x /usr/lib/cups/backend/socket ] || [ -x "$dest/socket" ]; then exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
download() { (cd "$work" && apt-get download -q cups >/dev/null 2>&1); }
# A fresh machine may have no package lists yet.
download || { apt-get update -qq >/dev/null 2>&1 || true; download; } || {
  echo "install-socket-backend: apt-get download cups failed" >&2; exit 1; }
dpkg-deb -x "$work"/cups_*.deb "$work/x"
install -D -m 0755 "$work/x/usr/lib/cups/backend-available/socket" "$dest/socket"
echo "CUPS socket backend: $dest/socket"
