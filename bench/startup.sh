#!/bin/bash
# startup.sh [BUILD_DIR] [RUNS] [PLATFORM]
#
# Start-up of Valtrin against a bare Qt Widgets window (bench/bare_window.cpp) in RUNS rounds
# (default and least 21) on a private Xvfb server through the xcb platform, or with
# PLATFORM=offscreen without an X server. Each round starts both programs, one right after
# the other, Valtrin first in odd rounds and second in even ones, and takes their ratio;
# the figure is the median of those pairwise ratios, so a load that comes and goes while
# the script runs weighs on both sides of a ratio alike.
# Time to first frame: from the script's clock just before the exec to the program's report
# of its first painted frame (both wall clock, in microseconds). Peak memory: the program's
# peak resident size at that frame.
# Goal: Valtrin within 1.10x the bare window, in time and in memory.
set -u
build=${1:-build}
runs=${2:-21}
platform=${3:-xcb}
if ! [[ $runs =~ ^[0-9]+$ ]] || ((runs < 21)); then
    echo "RUNS must be a number of at least 21 (got $runs)"
    exit 1
fi
valtrin=$(realpath "$build/app/valtrin")
bare=$(realpath "$build/bench/bare_window")
for p in "$valtrin" "$bare"; do
    [ -x "$p" ] || { echo "no program at $p (build first)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$platform" = xcb ]; then
    command -v Xvfb >/dev/null || { echo "Xvfb not found; run with PLATFORM offscreen"; exit 1; }
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
fi
unset LC_NUMERIC LANGUAGE WAYLAND_DISPLAY
# The script reads and writes its numbers in the C locale (a German one would turn the point of
# $EPOCHREALTIME, awk's output and sort -g's input into commas); the programs start German.
export LC_ALL=C
mkdir -p "$work/cwd" "$work/run"
chmod 700 "$work/run"
export QT_QPA_PLATFORM=$platform XDG_RUNTIME_DIR=$work/run VALTRIN_REPORT_FIRST_FRAME=1

# One start: prints "<microseconds to first frame> <peak kB>".
measure() {
    local out start frame rss
    out=$(cd "$work/cwd" && printf 'start %s\n' "${EPOCHREALTIME/./}" && unset LC_ALL &&
        LANG=de_DE.UTF-8 exec timeout 20 "$1" 2>/dev/null)
    start=$(sed -n 's/^start //p' <<<"$out")
    read -r frame rss < <(sed -n 's/^first-frame-us \([0-9]*\) peak-rss-kb \([0-9]*\)$/\1 \2/p' <<<"$out")
    [ -n "${frame:-}" ] || { echo "no first-frame report from $1" >&2; return 1; }
    echo "$((frame - start)) $rss"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One unmeasured start each, so both find the libraries and fonts in the page cache.
measure "$valtrin" >/dev/null && measure "$bare" >/dev/null || exit 1
# One line per round: "<valtrin us> <valtrin kB> <bare us> <bare kB>".
: >"$work/rounds"
for round in $(seq "$runs"); do
    if ((round % 2)); then
        v=$(measure "$valtrin") && b=$(measure "$bare") || exit 1
    else
        b=$(measure "$bare") && v=$(measure "$valtrin") || exit 1
    fi
    echo "$v $b" >>"$work/rounds"
done

# Median of one column of the rounds, or of a ratio of two columns.
column() { awk -v c="$1" '{ print $c }' "$work/rounds" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$work/rounds" | median; }
# Lower and upper quartile of a ratio: how far the rounds scatter around the median.
quartiles() {
    awk -v a="$1" -v b="$2" '{ print $a / $b }' "$work/rounds" | sort -g |
        awk '{ v[NR] = $1 } END { print v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

report() {
    local name=$1 t=$2 m=$3
    awk -v c="$t" '{ print $c }' "$work/rounds" | sort -n | awk -v name="$name" -v t="$(column "$t")" \
        -v m="$(column "$m")" '
        NR == 1 { lo = $1 } { hi = $1 }
        END { printf "%-12s first frame median %6.1f ms (min %6.1f, max %6.1f)   peak RSS median %6.1f MB\n",
                     name, t / 1000, lo / 1000, hi / 1000, m / 1024 }'
}
echo "platform $platform, $runs rounds, order alternating from round to round"
report valtrin 1 2
report bare_window 3 4
read -r tlo thi < <(quartiles 1 3)
read -r mlo mhi < <(quartiles 2 4)
awk -v tr="$(ratio 1 3)" -v mr="$(ratio 2 4)" -v tlo="$tlo" -v thi="$thi" -v mlo="$mlo" -v mhi="$mhi" 'BEGIN {
    printf "ratio valtrin / bare, median of the pairwise ratios: time %.3f (quartiles %.2f to %.2f), memory %.3f (quartiles %.2f to %.2f)\n",
           tr, tlo, thi, mr, mlo, mhi
    printf "goal <= 1.10 each: %s\n", (tr <= 1.10 && mr <= 1.10) ? "met" : "missed"
}'
