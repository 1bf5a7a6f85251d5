# Sourced by the valtrin-plan checks: $prog is the program. A problem is reported and the run
# goes on, so one pass shows every fault; the caller exits with $fail.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
problem() {
    echo "FAIL: $*"
    fail=1
}

# expect STATUS STDERR-TEXT ARGS... : the exit status, a text the message must hold, nothing on stdout.
expect() {
    local status=$1 message=$2
    shift 2
    "$prog" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" = "$status" ] || problem "valtrin-plan $*: exit $got, want $status ($(head -c 300 "$work/err"))"
    grep -qF -- "$message" "$work/err" || problem "valtrin-plan $*: message '$(cat "$work/err")', want '$message'"
    [ ! -s "$work/out" ] || problem "valtrin-plan $*: wrote to stdout on failure"
}

# same EXPECTED ARGS... : stdout equals the file byte for byte, exit 0, nothing on stderr.
same() {
    local expected=$1
    shift
    "$prog" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" = 0 ] || problem "valtrin-plan $*: exit $got ($(cat "$work/err"))"
    [ ! -s "$work/err" ] || problem "valtrin-plan $*: stderr '$(cat "$work/err")'"
    cmp -s "$work/out" "$expected" || {
        problem "valtrin-plan $*: output differs from $(basename "$expected")"
        diff "$expected" "$work/out" | head -n 20
    }
}
