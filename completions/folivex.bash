# Bash completion for folivex: the subcommands, their options, the values
# some options take, and file names for the rest.
_folivex() {
    local cur prev words cword
    _init_completion || return
    local commands="view make extract info play shot help"
    if [ "$cword" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local document="--title --attribute --cp437 --plain --replace --guide"
    local options
    case ${words[1]} in
    view) options="$document --engine --run-commands" ;;
    make) options="$document -o --output --notice" ;;
    extract) options="-o --output --utf8" ;;
    info) options="--map" ;;
    play) options="$document --engine --keys --keys-file --mode --attributes --state --trace" ;;
    shot) options="$document --keys --keys-file --mode -o --output --format --blink --no-cursor --scale --8dot --utf8" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
    esac
    case $prev in
    --engine) COMPREPLY=($(compgen -W "cpp 8086" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "png gif ans bin" -- "$cur")); return ;;
    --blink) COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
    --title | --attribute | --keys | --mode | --scale) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    else
        _filedir
    fi
}
complete -F _folivex folivex
