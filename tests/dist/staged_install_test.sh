#!/usr/bin/env bash
# Installs the build into a scratch folder under the prefix /usr, as the
# package does, and checks the result: every file a user needs is there, the
# desktop entry and the metadata refer to what is installed, the metadata's
# newest release is the version being built, and, when appstreamcli is
# present, the installed tree validates.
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
    share/icons/hicolor/48x48/apps/grinmark.png \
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
  appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree failed"
fi
exit $failures
