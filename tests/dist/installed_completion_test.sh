#!/usr/bin/env bash
# The shell completion of grinmark-cli where it is installed: bash-completion
# loads it on first use from the installed tree, and zsh, after compinit, from
# the folder of its own default fpath for that prefix; each completes the
# subcommand "smi" to "smile".
#   installed_completion_test.sh --build BUILD_DIR   installed under /usr and /usr/local
#   installed_completion_test.sh --deb PACKAGE       the package's files (prefix /usr)
# Exits 77 (skipped) without bash-completion or zsh.
set -euo pipefail
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "bash-completion is not installed: skipped"; exit 77; }
command -v zsh >/dev/null || { echo "zsh is not installed: skipped"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "$*" >&2; failures=1; }

# check_bash ROOT PREFIX: bash-completion finds the completion under
# ROOT/PREFIX/share through XDG_DATA_DIRS, as it does under PREFIX/share.
check_bash() {
  local got
  got=$(XDG_DATA_DIRS="$1$2/share" bash --norc --noprofile -c '
    . "$1"
    _completion_loader grinmark-cli
    complete -p grinmark-cli >/dev/null || exit 1
    function=$(complete -p grinmark-cli | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    COMP_WORDS=(grinmark-cli smi); COMP_CWORD=1; COMP_LINE="grinmark-cli smi"; COMP_POINT=16
    "$function" grinmark-cli smi grinmark-cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$framework" 2>&1) || true
  [ "$got" = smile ] || fail "bash under $2: 'grinmark-cli smi<TAB>' gave [$got], not [smile]"
}

# check_zsh ROOT PREFIX: the completion is in a folder of zsh's default fpath
# for PREFIX; an interactive zsh with that folder (under ROOT) in its fpath
# completes the subcommand after compinit.
check_zsh() {
  local root=$1 prefix=$2 folder=""
  for candidate in $(zsh -f -c 'print -l $fpath'); do
    case $candidate in
      "$prefix"/*) [ -f "$root$candidate/_grinmark-cli" ] && folder=$root$candidate ;;
    esac
  done
  if [ -z "$folder" ]; then
    fail "zsh under $prefix: _grinmark-cli is in no folder of zsh's default fpath"
    return
  fi
  # The line as zsh runs it, printed by preexec between markers that the
  # echo of what is typed does not hold.
  local line
  line=$(HOME="$scratch" timeout 60 zsh -f -c "$(cat <<'ZSH'
zmodload zsh/zpty
zpty -b shell 'zsh -f -i'
zpty -w shell "PS1='> '; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'grinmark-cli() { : }; preexec() { print -r -- "<""<$1>"">" }'
zpty -w -n shell $'grinmark-cli smi\t\r'
out=
for i in {1..300}; do
  zpty -r -t shell chunk && out+=$chunk
  [[ $out == *'<<'*'>>'* ]] && break
  sleep 0.1
done
print -r -- "${${out##*<<}%%>>*}"
zpty -d shell
ZSH
)" _ "$folder" 2>&1) || true
  [ "$line" = "grinmark-cli smile" ] ||
    fail "zsh under $prefix: 'grinmark-cli smi<TAB>' ran [$line], not [grinmark-cli smile]"
}

case ${1:-} in
  --build)
    for prefix in /usr /usr/local; do
      DESTDIR=$scratch/stage$prefix cmake --install "$2" --prefix "$prefix" >/dev/null
      check_bash "$scratch/stage$prefix" "$prefix"
      check_zsh "$scratch/stage$prefix" "$prefix"
    done
    ;;
  --deb)
    dpkg-deb -x "$2" "$scratch/package"
    check_bash "$scratch/package" /usr
    check_zsh "$scratch/package" /usr
    ;;
  *) echo "usage: $0 --build BUILD_DIR | --deb PACKAGE" >&2; exit 64 ;;
esac
exit $failures
