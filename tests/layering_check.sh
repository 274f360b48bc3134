#!/usr/bin/env bash
# Keeps the layers apart: only the desktop program may use Qt, the engine,
# transforms and file writing use the standard library (and POSIX) only, file
# writing sits below the document and the batch front end, the engine includes
# no other layer, the transforms only the engine, and the document neither the
# desktop program nor the batch front end.
set -u
root="$1"
status=0
if grep -rnE '#include *<Q' "$root"/engine "$root"/transforms "$root"/encoding "$root"/filewrite "$root"/document "$root"/cli; then
  echo "Qt headers outside shell/" >&2
  status=1
fi
if grep -rnE '#include *<(unicode/|Q)' "$root"/engine "$root"/transforms "$root"/filewrite; then
  echo "engine/, transforms/ and filewrite/ use the standard library only" >&2
  status=1
fi
if grep -rnE '#include *"[^"]*(document|shell|cli|encoding|engine|transforms)/' "$root"/filewrite; then
  echo "filewrite/ includes another layer" >&2
  status=1
fi
if grep -rnE '#include *"(\.\./)?(transforms|document|shell|cli|encoding|filewrite)/' "$root"/engine; then
  echo "engine/ includes another layer" >&2
  status=1
fi
if grep -rnE '#include *"(\.\./)?(document|shell|cli|encoding|filewrite)/' "$root"/transforms; then
  echo "transforms/ includes an upper layer" >&2
  status=1
fi
if grep -rnE '#include *"(\.\./)?(shell|cli)/' "$root"/document; then
  echo "document/ includes the desktop program or the batch front end" >&2
  status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
