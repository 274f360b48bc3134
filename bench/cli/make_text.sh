# Sourced by the benchmarks of grinmark-cli.
# make_text BYTES FILE SOURCES...: whole copies of the sources, at least BYTES bytes.
make_text() {
  local want="$1" out="$2"
  shift 2
  : >"$out"
  while [ "$(stat -c %s "$out")" -lt "$want" ]; do cat "$@" >>"$out"; done
}
