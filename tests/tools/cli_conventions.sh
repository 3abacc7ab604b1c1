# shellcheck shell=dash
# shellcheck disable=SC2154  # $work comes from the test script that sources this
# The command-line conventions every tool keeps, checked case by case. Source it from a test script
# that defines fail() and $work, then feed the cases on standard input:
#   check_cli_conventions <name> <tool> <<CASES
#   <exit code> <out|err: the one stream the text goes to> <arguments...>
#   CASES
check_cli_conventions() {
    local name="$1" tool="$2" code stream args got quiet
    while read -r code stream args; do
        eval "set -- $args"
        "$tool" "$@" >"$work/out" 2>"$work/err"
        got=$?
        [ "$got" -eq "$code" ] || fail "$name $args: exit $got, expected $code"
        quiet=$([ "$stream" = out ] && echo err || echo out)
        [ -s "$work/$stream" ] || fail "$name $args: nothing on std$stream"
        [ ! -s "$work/$quiet" ] || fail "$name $args: unexpected std$quiet: $(cat "$work/$quiet")"
    done
    "$tool" --version | grep -Eq "^$name [0-9]+\.[0-9]+\.[0-9]+\$" || fail "--version is not '$name X.Y.Z'"
}
