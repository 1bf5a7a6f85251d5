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
. "$(dirname "${BASH_SOURCE[0]}")/xbench.sh" || exit 1
build=${1:-build}
runs=${2:-21}
platform=${3:-xcb}
check_rounds "$runs" 21
valtrin=$(realpath "$build/app/valtrin")
bare=$(realpath "$build/bench/bare_window")
need_programs "$valtrin" "$bare"

xbench_init
[ "$platform" = xcb ] && start_xvfb
mkdir -p "$work/cwd"
export QT_QPA_PLATFORM=$platform VALTRIN_REPORT_FIRST_FRAME=1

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

# One unmeasured start each, so both find the libraries and fonts in the page cache.
measure "$valtrin" >/dev/null && measure "$bare" >/dev/null || exit 1
# One line per round: "<valtrin us> <valtrin kB> <bare us> <bare kB>".
start_valtrin() { measure "$valtrin"; }
start_bare() { measure "$bare"; }
rounds=$runs
interleave "$work/rounds" start_valtrin start_bare || exit 1

report() {
    local name=$1 t=$2 m=$3
    awk -v c="$t" '{ print $c }' "$work/rounds" | sort -n | awk -v name="$name" \
        -v t="$(column_median "$work/rounds" "$t")" -v m="$(column_median "$work/rounds" "$m")" '
        NR == 1 { lo = $1 } { hi = $1 }
        END { printf "%-12s first frame median %6.1f ms (min %6.1f, max %6.1f)   peak RSS median %6.1f MB\n",
                     name, t / 1000, lo / 1000, hi / 1000, m / 1024 }'
}
echo "platform $platform, $runs rounds, order alternating from round to round"
report valtrin 1 2
report bare_window 3 4
read -r tlo thi < <(ratio_quartiles "$work/rounds" 1 3)
read -r mlo mhi < <(ratio_quartiles "$work/rounds" 2 4)
awk -v tr="$(ratio_median "$work/rounds" 1 3)" -v mr="$(ratio_median "$work/rounds" 2 4)" -v tlo="$tlo" \
    -v thi="$thi" -v mlo="$mlo" -v mhi="$mhi" 'BEGIN {
    printf "ratio valtrin / bare, median of the pairwise ratios: time %.3f (quartiles %.2f to %.2f), memory %.3f (quartiles %.2f to %.2f)\n",
           tr, tlo, thi, mr, mlo, mhi
    printf "goal <= 1.10 each: %s\n", (tr <= 1.10 && mr <= 1.10) ? "met" : "missed"
}'
