# Sourced by the benchmark scripts: a scratch directory, a private Xvfb server, and the
# statistics of interleaved rounds (medians of pairwise ratios, so that a load that comes and
# goes while a script runs weighs on both sides of a ratio alike).

# xbench_init: $work, removed at the end together with the programs in $started and the server.
xbench_init() {
    work=$(mktemp -d)
    xvfb_pid=
    started=()
    trap xbench_cleanup EXIT
    unset LC_NUMERIC LANGUAGE WAYLAND_DISPLAY
    # The scripts read and write their numbers in the C locale (a German one would turn the point
    # of $EPOCHREALTIME, awk's output and sort -g's input into commas); the programs start German.
    export LC_ALL=C
    mkdir -p "$work/run"
    chmod 700 "$work/run"
    export XDG_RUNTIME_DIR=$work/run
}
xbench_cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

# start_xvfb [SCREEN]: a server of our own, DISPLAY set to it.
start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb not found (Debian: apt-get install xvfb)"; exit 1; }
    # Xvfb picks a free display and writes its number once it accepts connections.
    Xvfb -displayfd 9 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 9>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# need_programs PATH...: each one there and runnable, else the script ends.
need_programs() {
    local p
    for p in "$@"; do
        [ -x "$p" ] || { echo "no program at $p (build first)"; exit 1; }
    done
}

# take_args N USAGE ARG...: the first N arguments name programs (made absolute; each must be
# there), the next one the number of rounds (default 21, at least 15), into $programs and
# $rounds; what follows is left in $rest.
take_args() {
    local n=$1 usage=$2 p
    shift 2
    (($# >= n)) || { echo "usage: $usage"; exit 2; }
    programs=()
    for p in "${@:1:n}"; do
        need_programs "$p"
        programs+=("$(realpath "$p")")
    done
    rounds=${*:n+1:1}
    rounds=${rounds:-21}
    check_rounds "$rounds"
    rest=("${@:n+2}")
}

# check_rounds N [MIN]: N is a number of rounds, at least MIN (default 15), else the script ends.
check_rounds() {
    if ! [[ $1 =~ ^[0-9]+$ ]] || (($1 < ${2:-15})); then
        echo "ROUNDS must be a number of at least ${2:-15} (got $1)"
        exit 1
    fi
}

# interleave FILE COMMAND...: $rounds rounds of the commands (functions without arguments, each
# printing its figures), in the order given in odd rounds and the reverse in even ones; a line of
# FILE per round, the outputs in the order given.
interleave() {
    local file=$1 round i k out
    shift
    local -a results
    : >"$file"
    for round in $(seq "$rounds"); do
        results=()
        for ((i = 0; i < $#; i++)); do
            k=$((round % 2 ? i : $# - 1 - i))
            out=$("${@:k+1:1}") || return 1
            results[k]=$out
        done
        echo "${results[*]}" >>"$file"
    done
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Median of one column of a rounds file, or of the ratio of two columns.
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
ratio_median() { awk -v a="$2" -v b="$3" '{ print $a / $b }' "$1" | median; }
# Lower and upper quartile of a ratio: how far the rounds scatter around the median.
ratio_quartiles() {
    awk -v a="$2" -v b="$3" '{ print $a / $b }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { print v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

# figure_line FILE NAME COL FLOORCOL SCALE UNIT GOAL: one line of the results table, the
# program's and the floor's medians divided by SCALE, the median ratio and its quartiles.
figure_line() {
    local file=$1 name=$2 a=$3 b=$4 scale=$5 unit=$6 goal=$7 lo hi
    read -r lo hi < <(ratio_quartiles "$file" "$a" "$b")
    awk -v name="$name" -v v="$(column_median "$file" "$a")" -v f="$(column_median "$file" "$b")" \
        -v r="$(ratio_median "$file" "$a" "$b")" -v lo="$lo" -v hi="$hi" -v s="$scale" -v u="$unit" \
        -v goal="$goal" 'BEGIN {
        printf "%-44s %9.2f %-3s floor %8.2f %-3s ratio %5.2f (quartiles %.2f to %.2f)  goal <= %s: %s\n",
               name, v / s, u, f / s, u, r, lo, hi, goal, (r <= goal) ? "met" : "missed"
    }'
}

# The command-line scripts: valtrin-plan ($cli) on "${files[@]}" against its floor ($floor) and,
# with $old set, an earlier build in the same rounds.
# cli_init SCRIPT ARG...: the arguments VALTRIN_PLAN CLI_FLOOR [ROUNDS [OLD_VALTRIN_PLAN]], then
# xbench_init.
cli_init() {
    take_args 2 "$1 VALTRIN_PLAN CLI_FLOOR [ROUNDS [OLD_VALTRIN_PLAN]]" "${@:2}"
    cli=${programs[0]}
    floor=${programs[1]}
    old=
    if ((${#rest[@]} > 0)); then
        need_programs "${rest[0]}"
        old=$(realpath "${rest[0]}")
    fi
    xbench_init
}
# cli_same_bytes WHAT: all three print the same bytes ($work/expected), or a failure.
cli_same_bytes() {
    "$cli" "${files[@]}" >"$work/expected" 2>"$work/errors"
    local rc=$?
    ((rc == 0)) || { echo "valtrin-plan failed ($rc) on the $1 files:"; head -5 "$work/errors"; return 1; }
    "$floor" "$work/expected" "${files[@]}" >"$work/floor-out" || return 1
    cmp -s "$work/expected" "$work/floor-out" || { echo "the floor's bytes differ from valtrin-plan's"; return 1; }
    if [ -n "$old" ]; then
        "$old" "${files[@]}" 2>/dev/null | cmp -s - "$work/expected" || { echo "the old build's bytes differ"; return 1; }
    fi
}
# One run: its wall time in microseconds.
timed() {
    local start=${EPOCHREALTIME/./}
    "$@" >/dev/null || return 1
    echo $((${EPOCHREALTIME/./} - start))
}
run_cli() { timed "$cli" "${files[@]}"; }
run_floor() { timed "$floor" "$work/expected" "${files[@]}"; }
run_old() { timed "$old" "${files[@]}"; }
# cli_figures WHAT GOAL: the interleaved rounds and their figure lines, "before" with $old.
cli_figures() {
    if [ -n "$old" ]; then
        interleave "$work/rounds" run_cli run_floor run_old || return 1
    else
        interleave "$work/rounds" run_cli run_floor || return 1
    fi
    echo "$rounds rounds, order alternating; $(wc -c <"$work/expected") bytes of summaries"
    [ -n "$old" ] && figure_line "$work/rounds" "before: valtrin-plan on 1 000 $1 files" 3 2 1000 ms "$2"
    figure_line "$work/rounds" "valtrin-plan on 1 000 $1 files" 1 2 1000 ms "$2"
}
