#!/usr/bin/env bash
# Keeps the layers apart: only the desktop program may use Qt; the basics, the
# engine, transforms and file writing use the standard library (and POSIX)
# only; the basics include no other layer, the engine and the encodings only
# the basics, file writing none, the transforms only the engine, and the
# document neither the desktop program nor the batch front end, the page's
# module no more than the engine, the transforms and the encodings. Inside the
# engine, the rule set grants no friendship, and the pass and what it is built
# from work on a rule set through its public interface, never on the smile mode.
set -u
root="$1"
status=0

# forbid PATTERN MESSAGE FOLDER...: fails with MESSAGE when a file in one of
# the folders has a line that PATTERN matches (the lines are listed).
forbid() {
  local pattern="$1" message="$2"
  shift 2
  local folders=()
  for folder in "$@"; do folders+=("$root/$folder"); done
  if grep -rnE "$pattern" "${folders[@]}"; then
    echo "$message" >&2
    status=1
  fi
}

forbid '#include *<Q' "Qt headers outside shell/" base engine transforms encoding filewrite document cli web
forbid '#include *<(unicode/|Q)' "base/, engine/, transforms/ and filewrite/ use the standard library only" \
  base engine transforms filewrite
forbid '#include *"[^"]*(document|shell|cli|encoding|engine|transforms)/' \
  "filewrite/ includes another layer" filewrite
forbid '#include *"(\.\./)?(engine|transforms|document|shell|cli|encoding|filewrite)/' \
  "base/ includes another layer" base
forbid '#include *"(\.\./)?(transforms|document|shell|cli|encoding|filewrite)/' \
  "engine/ includes another layer" engine
forbid '#include *"(\.\./)?(engine|transforms|document|shell|cli|filewrite)/' \
  "encoding/ includes another layer than base/" encoding
forbid '#include *"(\.\./)?(document|shell|cli|encoding|filewrite)/' \
  "transforms/ includes an upper layer" transforms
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
[ $status -eq 0 ] && echo "layering ok"
exit $status
