# Bash completion for folivex: the subcommands, their options, the values
# some options take, and file names for the rest.
_folivex() {
    local cur prev words cword
    _init_completion || return
    local commands="view make extract info play shot html check help"
    if [ "$cword" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local document="--title --attribute --cp437 --encoding --plain --replace --guide"
    local run="--keys --keys-file --mode"
    local options
    case ${words[1]} in
    view) options="$document --engine --run-commands" ;;
    make) options="$document -o --output --notice" ;;
    extract) options="-o --output --utf8" ;;
    info) options="--map" ;;
    play) options="$document --engine $run --attributes --state --trace" ;;
    shot) options="$document $run -o --output --format --blink --no-cursor --scale --8dot --utf8" ;;
    html) options="$document -o --output" ;;
    check) options="$document" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
    esac
    case $prev in
    --engine) COMPREPLY=($(compgen -W "cpp 8086" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "png gif ans bin" -- "$cur")); return ;;
    --blink) COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
    --encoding) COMPREPLY=($(compgen -W "utf-8 cp437 latin1 cp1252" -- "$cur")); return ;;
    --title | --attribute | --keys | --mode | --scale) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help --version" -- "$cur"))
    else
        _filedir
    fi
}
complete -F _folivex folivex
