#!/usr/bin/env bash
# Keeps the layers apart: only the desktop program may use Qt; the basics, the
# engine, transforms and file writing use the standard library only, and of
# the layers below the programs only platform/ calls the system (POSIX); the
# platform and file writing include no other layer, the basics only the
# platform, the engine only the basics, the encodings the basics and the
# platform, the transforms only the engine, and the document neither the
# desktop program nor the batch front end. Inside the engine, the rule set
# grants no friendship, and the pass and what it is built from work on a rule
# set through its public interface, never on the smile mode.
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

forbid '#include *<Q' "Qt headers outside shell/" platform base engine transforms encoding filewrite document cli
forbid '#include *<(unicode/|Q)' \
  "platform/, base/, engine/, transforms/ and filewrite/ use the standard library only" \
  platform base engine transforms filewrite
forbid '#include *"[^"]*(document|shell|cli|encoding|engine|transforms)/' \
  "filewrite/ includes another layer" filewrite
forbid '#include *<(sys/|unistd\.h|sched\.h|pthread\.h|fcntl\.h|dirent\.h|signal\.h|poll\.h|termios\.h|spawn\.h|dlfcn\.h|semaphore\.h|netinet/|arpa/)' \
  "a POSIX header outside platform/, filewrite/ and the programs: call the system through platform/" \
  base engine transforms encoding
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
