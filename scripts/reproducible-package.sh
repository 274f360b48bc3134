#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice, with `make package`, from two clones of the
# checkout's last commit in folders of different names and lengths, and
# without SOURCE_DATE_EPOCH in the environment, then compares the two packages
# byte for byte. When they differ it names the files that differ. The first
# package is kept as OUT_DIR/grinmark_VERSION_ARCH.deb.
#   scripts/reproducible-package.sh OUT_DIR
set -euo pipefail
out=${1:?usage: scripts/reproducible-package.sh OUT_DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$here" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packages=()
for clone in "$work/a" "$work/second-clone"; do
  git clone -q --no-checkout "$here" "$clone"
  git -C "$clone" checkout -q "$commit"
  echo "=== make package in $clone"
  env -u SOURCE_DATE_EPOCH make -C "$clone" package
  packages+=("$(ls "$clone"/build-package/grinmark_*.deb)")
done
mkdir -p "$out"
cp "${packages[0]}" "$out/"

if cmp -s "${packages[0]}" "${packages[1]}"; then
  echo "the two packages are identical: $(sha256sum <"${packages[0]}" | cut -d' ' -f1)"
  exit 0
fi
echo "the two packages differ:" >&2
for i in 0 1; do
  mkdir -p "$work/x$i/control"
  dpkg-deb -x "${packages[$i]}" "$work/x$i/data"
  dpkg-deb -e "${packages[$i]}" "$work/x$i/control"
  dpkg-deb -c "${packages[$i]}" >"$work/x$i/list"
done
diff "$work/x0/list" "$work/x1/list" >&2 || true
diff -rq "$work/x0/data" "$work/x1/data" >&2 || true
diff -rq "$work/x0/control" "$work/x1/control" >&2 || true
exit 1
