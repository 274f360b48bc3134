#!/usr/bin/env bash
# Installs the build into a scratch folder under the prefix /usr, as the
# package does, and checks the result: every file a user needs is there, the
# icons have their sizes, the desktop entry and the metadata refer to what is
# installed, the metadata's newest release is the version being built, and,
# when appstreamcli is present, the installed tree validates and composes
# with nothing reported. Installed under /usr/local, the zsh completion goes
# to site-functions instead of vendor-completions.
#   staged_install_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1
app_id=$2
version=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

failures=0
fail() { echo "$*" >&2; failures=1; }

for file in \
    bin/grinmark bin/grinmark-cli \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/16x16/apps/grinmark.png share/icons/hicolor/32x32/apps/grinmark.png \
    share/icons/hicolor/48x48/apps/grinmark.png share/icons/hicolor/64x64/apps/grinmark.png \
    share/icons/hicolor/128x128/apps/grinmark.png share/icons/hicolor/256x256/apps/grinmark.png \
    share/icons/hicolor/scalable/apps/grinmark.svg share/doc-base/grinmark \
    share/man/man1/grinmark.1.gz share/man/man1/grinmark-cli.1.gz \
    share/bash-completion/completions/grinmark-cli share/zsh/vendor-completions/_grinmark-cli \
    share/doc/grinmark/copyright share/doc/grinmark/changelog.gz share/doc/grinmark/help/index.html; do
  [ -s "$root/$file" ] || fail "not installed: /usr/$file"
done
for program in grinmark grinmark-cli; do
  [ -x "$root/bin/$program" ] || fail "not executable: /usr/bin/$program"
done
for page in grinmark grinmark-cli; do
  gzip -t "$root/share/man/man1/$page.1.gz" 2>/dev/null || fail "not gzip: $page.1.gz"
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x$size/apps/grinmark.png
  [ -f "$png" ] || continue
  got=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$got" = "${size}x$size" ] || fail "${size}x$size/apps/grinmark.png is $got"
done

desktop=$root/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$root/bin/$exec_program" ] || fail "Exec=$exec_program is not an installed program"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  compgen -G "$root/share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    fail "Icon=$icon is not an installed icon"
fi
metainfo=$root/share/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $app_id.desktop"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
  newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
  [ "$newest" = "$version" ] || fail "the metadata's newest release is '$newest', building '$version'"
fi

if command -v appstreamcli >/dev/null; then
  bash "$(dirname "$0")/appstream_tree_test.sh" "$stage" || fail "the installed metadata is not clean"
fi

# zsh looks in site-functions for prefixes other than /usr.
local_stage=$(mktemp -d)
DESTDIR=$local_stage cmake --install "$build" --prefix /usr/local >/dev/null
[ -s "$local_stage/usr/local/share/zsh/site-functions/_grinmark-cli" ] ||
  fail "under /usr/local the zsh completion is not in share/zsh/site-functions"
[ ! -e "$local_stage/usr/local/share/zsh/vendor-completions" ] ||
  fail "under /usr/local a share/zsh/vendor-completions is installed"
rm -rf "$local_stage"
exit $failures
