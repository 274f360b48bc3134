#!/usr/bin/env bash
# Keeps the layers apart: only the desktop program may use Qt; the basics, the
# engine, transforms and file writing use the standard library only, and of
# the layers below the programs only platform/ and file writing call the
# system (POSIX); the platform and file writing include no other layer, the
# basics only the platform, the engine only the basics, the encodings the
# basics and the platform, the transforms only the engine, the document
# neither the desktop program nor the batch front end, and the page's module
# no more than the engine, the transforms, the encodings and what is under
# them. Inside the engine, the rule set grants no friendship, and the pass and
# what it is built from work on a rule set through its public interface,
# never on the smile mode.
set -u
root="$1"
status=0

# forbid PATTERN MESSAGE FOLDER...: fails with MESSAGE when a file in one of
# the folders (or files; a glob is expanded) has a line that PATTERN matches
# (the lines are listed).
forbid() {
  local pattern="$1" message="$2"
  shift 2
  local folders=() folder path
  for folder in "$@"; do
    for path in "$root"/$folder; do folders+=("$path"); done
  done
  if grep -rnE "$pattern" "${folders[@]}"; then
    echo "$message" >&2
    status=1
  fi
}

forbid '#include *<Q' "Qt headers outside shell/" platform base engine transforms encoding filewrite document cli web
forbid '#include *<(unicode/|Q)' \
  "platform/, base/, engine/, transforms/ and filewrite/ use the standard library only" \
  platform base engine transforms filewrite
forbid '#include *"[^"]*(document|shell|cli|encoding|engine|transforms)/' \
  "filewrite/ includes another layer" filewrite
forbid '#include *<(sys/|unistd\.h|sched\.h|pthread\.h|fcntl\.h|dirent\.h|signal\.h|poll\.h|termios\.h|spawn\.h|dlfcn\.h|semaphore\.h|netinet/|arpa/)' \
  "a POSIX header outside platform/, filewrite/ and the programs: call the system through platform/" \
  base engine transforms encoding document
forbid '#include *"(\.\./)?(base|engine|transforms|document|shell|cli|encoding|filewrite)/' \
  "platform/ includes another layer" platform
forbid '#include *"(\.\./)?(engine|transforms|document|shell|cli|encoding|filewrite)/' \
  "base/ includes another layer" base
forbid '#include *"(\.\./)?(platform|transforms|document|shell|cli|encoding|filewrite)/' \
  "engine/ includes another layer than base/" engine
forbid '#include *"(\.\./)?(engine|transforms|document|shell|cli|filewrite)/' \
  "encoding/ includes another layer than base/ and platform/" encoding
forbid '#include *"(\.\./)?(platform|document|shell|cli|encoding|filewrite)/' \
  "transforms/ includes an upper layer or platform/" transforms
forbid '#include *"(\.\./)?(shell|cli)/' \
  "document/ includes the desktop program or the batch front end" document
forbid '#include *"(\.\./)?(document|shell|cli|filewrite)/' \
  "web/ includes more than the engine, the transforms and the encodings" web
forbid '^[^/]*\bfriend +(class|struct) ' \
  "an engine class grants friendship: use the rule set's public interface" engine
forbid '#include *"engine/smile_mode\.h"' \
  "the smile pass reaches past the rule set into the smile mode" \
  engine/smile_pass.h engine/smile_pass.cpp engine/smile_walk.h engine/smile_walk.cpp \
  engine/candidate_index.h engine/candidate_index.cpp engine/stop_scan.h engine/stop_scan.cpp \
  engine/replacement_writer.h engine/replacement_writer.cpp engine/rule_set.h \
  engine/rule_set.cpp engine/mode_file_loader.h engine/mode_file_loader.cpp

# forbid_circles FOLDER MESSAGE: fails with MESSAGE when the rooms of FOLDER (a
# file's name without its ending: a .cpp with its .h) include each other in a
# circle, so that one of them includes a room standing above it. Rooms that
# include no room left are taken away until none can be; the rooms left, in a
# circle or above one, are listed.
forbid_circles() {
  local folder="$1" message="$2"
  local -A includes=() left=()
  local file room target free changed=1
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    room="${file##*/}"
    room="${room%.*}"
    left[$room]=1
    while read -r target; do
      target="${target%.*}"
      [ "$target" = "$room" ] || includes[$room]+=" $target"
    done < <(sed -nE "s|^#include *\"$folder/([^\"/]+)\".*|\1|p" "$file")
  done
  while [ $changed -eq 1 ]; do
    changed=0
    for room in "${!left[@]}"; do
      free=1
      for target in ${includes[$room]:-}; do
        if [ -n "${left[$target]:-}" ]; then free=0; break; fi
      done
      if [ $free -eq 1 ]; then unset "left[$room]"; changed=1; fi
    done
  done
  if [ ${#left[@]} -gt 0 ]; then
    echo "$folder/: ${!left[*]}"
    echo "$message" >&2
    status=1
  fi
}

forbid '^[^/]*\bfriend +(class|struct) ' \
  "an encoding class grants friendship: give what the other needs a public interface" encoding
forbid '#include *"encoding/encoded_text\.h"' \
  "a file that the encoded text builds on includes it: take the error, the sink or the form from below" \
  'encoding/*_encoding.*' 'encoding/encoding_table.*' 'encoding/piecewise_conversion.*' \
  'encoding/stand_in_codes.*' 'encoding/cp932_*' encoding/prose_tally.h 'encoding/read_pages.*'
forbid '#include *"encoding/cp932_codec\.h"' \
  "the encodings build on the bulk conversion, not on the codec of the layers above" \
  'encoding/*.h' 'encoding/cp932_bulk.cpp' 'encoding/*_encoding.cpp' 'encoding/*_pieces.cpp' \
  'encoding/*_text.cpp' 'encoding/stand_in_codes.cpp' 'encoding/piecewise_conversion.cpp'
for folder in platform base encoding; do
  forbid_circles "$folder" "the files of $folder/ include each other in a circle: move what both use below both"
done

[ $status -eq 0 ] && echo "layering ok"
exit $status
