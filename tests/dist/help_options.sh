# Sourced by the dist tests: reads what `grinmark-cli --help` lists.
#   help_subcommands CLI     the subcommands, one a line
#   help_options CLI [SUB]   the options, one a line: of the whole help text,
#                            or those SUB takes (the "Options of ...:" sections
#                            that name SUB or every subcommand)

help_subcommands() {
  "$1" --help | sed -n 's/^  grinmark-cli \([a-z][a-z]*\) .*/\1/p'
}

help_options() {
  local text
  text=$("$1" --help) || return 1
  if [ -n "${2:-}" ]; then
    # Only the option lines themselves: their first words, up to the description.
    text=$(printf '%s\n' "$text" | awk -v sub_="$2" '
      /^Options of .*:$/ {
        heading = substr($0, 12, length($0) - 12)
        inside = heading == "every subcommand" || (" " heading " ") ~ ("[ ,]" sub_ "[ ,]")
        next
      }
      /^$/ { inside = 0 }
      inside && /^  -/ { sub(/   .*/, ""); print }')
  fi
  printf '%s\n' "$text" | grep -oE '(^|[][ ,(])--?[a-z][a-z-]*' | sed 's/^[][ ,(]//' |
    grep -vx -- '--' | sort -u
}
