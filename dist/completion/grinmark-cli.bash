# bash completion for grinmark-cli, the batch front end of Grinmark.
# Installed as bash-completion's completions/grinmark-cli, loaded on first use.

_grinmark_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --encoding)
            COMPREPLY=($(compgen -W 'cp932 utf-8 utf-16le utf-16be euc-jp iso-2022-jp auto' -- "$cur"))
            return
            ;;
        --to)
            COMPREPLY=($(compgen -W 'cp932 utf-8 utf-16le utf-16be euc-jp iso-2022-jp' -- "$cur"))
            return
            ;;
        --line-ends)
            COMPREPLY=($(compgen -W 'auto crlf lf' -- "$cur"))
            return
            ;;
        --mode)
            _filedir sml
            return
            ;;
        -o | --places)
            _filedir
            return
            ;;
        --seed | --limit | --frequency | --range | --zenkaku | --hankaku)
            return
            ;;
    esac
    $split && return

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'smile mask delete reverse html --help --version' -- "$cur"))
        return
    fi

    # The options each subcommand takes besides the common ones.
    local options
    case ${words[1]} in
        smile) options='--frequency --mode --html-cut --cpp-cut --no-return-code --places' ;;
        mask) options='--frequency --zenkaku --hankaku --range' ;;
        delete) options='--frequency --range' ;;
        reverse) options='--range' ;;
        html) options='' ;;
        *) return ;;
    esac

    local i
    for ((i = 2; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--seed -o --encoding --to --line-ends --limit --help --version $options" -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _grinmark_cli grinmark-cli
