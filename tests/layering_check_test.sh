#!/usr/bin/env bash
# Shows that the layer check stops each arrow it is there to stop: on a copy of
# the tree's code, each case puts one arrow back (a line before the first
# include of a file), and the check must fail with its message; the copy as it
# is must pass.
set -u
root="$1"
check="$(cd "$(dirname "$0")" && pwd)/layering_check.sh"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$root" && find platform base engine transforms encoding filewrite document cli shell web \
  \( -name '*.h' -o -name '*.cpp' \) -print0 | tar --null -cf - -T -) | tar -xf - -C "$copy"

status=0
if ! bash "$check" "$copy" >/dev/null 2>&1; then
  echo "the copy of the tree does not pass the check as it is" >&2
  exit 1
fi

# FILE|LINE PUT BACK|WHAT THE CHECK MUST SAY
cases=(
  'base/memory_policy.cpp|#include <unistd.h>|a POSIX header outside platform/'
  'encoding/read_pages.cpp|#include <sys/mman.h>|a POSIX header outside platform/'
  'engine/stop_scan.cpp|#include <sched.h>|a POSIX header outside platform/'
  'transforms/input_filters.cpp|#include <fcntl.h>|a POSIX header outside platform/'
  'document/file_bytes.cpp|#include <sys/stat.h>|a POSIX header outside platform/'
  'platform/processors.cpp|#include "base/byte_words.h"|platform/ includes another layer'
  'base/memory_policy.cpp|#include "encoding/read_pages.h"|base/ includes another layer'
  'engine/stop_scan.cpp|#include "platform/processors.h"|engine/ includes another layer than base/'
  'encoding/cp932_codec.h|class X { friend class CCp932Bulk; };|an encoding class grants friendship'
  'encoding/encoded_text.h|class X { friend class CDecodedPieces; };|an encoding class grants friendship'
  'engine/rule_set.h|class X { friend class CSmileMode; };|an engine class grants friendship'
  'encoding/file_encoding.h|#include "encoding/encoded_text.h"|a file that the encoded text builds on includes it'
  'encoding/piecewise_conversion.h|#include "encoding/encoded_text.h"|a file that the encoded text builds on includes it'
  'encoding/stand_in_codes.cpp|#include "encoding/encoded_text.h"|a file that the encoded text builds on includes it'
  'encoding/cp932_bulk.h|#include "encoding/cp932_codec.h"|the encodings build on the bulk conversion'
  'encoding/read_pages.cpp|#include "encoding/decoded_pieces.h"|the files of encoding/ include each other in a circle'
  'base/parallel_pieces.cpp|#include "base/memory_policy.h"|the files of base/ include each other in a circle'
  'web/web_session.cpp|#include "cli/commands.h"|web/ includes more than the engine'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line message <<<"$entry"
  cp "$copy/$file" "$copy/$file.kept"
  sed -i "0,/^#include/s||$line\n#include|" "$copy/$file"
  said=$(bash "$check" "$copy" 2>&1)
  if [ $? -eq 0 ] || ! grep -qF -- "$message" <<<"$said"; then
    printf 'not stopped: %s in %s (wanted "%s")\n%s\n' "$line" "$file" "$message" "$said" >&2
    status=1
  fi
  mv "$copy/$file.kept" "$copy/$file"
done
[ $status -eq 0 ] && echo "the layer check stops each of ${#cases[@]} arrows"
exit $status
