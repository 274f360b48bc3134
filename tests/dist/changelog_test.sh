#!/usr/bin/env bash
# The changelog that the package carries parses as a Debian changelog, names
# the version being built and a maintainer with an address.
#   changelog_test.sh CHANGELOG VERSION
# Exits 77 (skipped) without dpkg-parsechangelog (package dpkg-dev).
set -euo pipefail
changelog=$1
version=$2
command -v dpkg-parsechangelog >/dev/null || { echo "dpkg-parsechangelog is not installed: skipped"; exit 77; }
failures=0
got=$(dpkg-parsechangelog -l "$changelog" -S Version 2>/dev/null)
[ "$got" = "$version" ] || { echo "changelog version '$got', building '$version'" >&2; failures=1; }
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer 2>/dev/null)
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  { echo "changelog maintainer '$maintainer' is not 'Name <address>'" >&2; failures=1; }
warnings=$(dpkg-parsechangelog -l "$changelog" 2>&1 >/dev/null)
[ -z "$warnings" ] || { printf '%s\n' "$warnings" >&2; failures=1; }
exit $failures
