# Sourced by the dist tests: reads what `grinmark-cli --help` lists.
#   help_subcommands CLI     the subcommands, one a line
#   help_options CLI [SUB]   the options, one a line: of the whole help text,
#                            or those SUB takes (its usage line and COMMON)

help_subcommands() {
  "$1" --help | sed -n 's/^  grinmark-cli \([a-z][a-z]*\) .*/\1/p'
}

help_options() {
  local text
  text=$("$1" --help) || return 1
  if [ -n "${2:-}" ]; then
    # The usage line of SUB with its indented continuation lines, then the
    # COMMON block up to the empty line that ends it.
    text=$(printf '%s\n' "$text" | awk -v sub_="$2" '
      /^  grinmark-cli / { inside = ($2 == sub_) }
      /^[^ ]/ && !/^  grinmark-cli / { inside = 0 }
      /^COMMON:/ { common = 1 }
      common && /^$/ { common = 0 }
      inside || common')
  fi
  printf '%s\n' "$text" | grep -oE '(^|[][ ,(])--?[a-z][a-z-]*' | sed 's/^[][ ,(]//' |
    grep -vx -- '--' | sort -u
}
