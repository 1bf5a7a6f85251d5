#!/bin/bash
# startup.sh [BUILD_DIR] [RUNS] [PLATFORM]
#
# Start-up of Valtrin against a bare Qt Widgets window (bench/bare_window.cpp), run
# alternately RUNS times each (default 21) on a private Xvfb server through the xcb platform,
# or with PLATFORM=offscreen without an X server. Time to first frame: from the script's
# clock just before the exec to the program's report of its first painted frame (both wall
# clock, in microseconds). Peak memory: the program's peak resident size at that frame.
# Goal: Valtrin within 1.2x the bare window's median time and 1.15x its median memory.
set -u
build=${1:-build}
runs=${2:-21}
platform=${3:-xcb}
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
unset LC_ALL LC_NUMERIC LANGUAGE WAYLAND_DISPLAY
mkdir -p "$work/cwd" "$work/run"
chmod 700 "$work/run"
export LANG=de_DE.UTF-8 QT_QPA_PLATFORM=$platform XDG_RUNTIME_DIR=$work/run VALTRIN_REPORT_FIRST_FRAME=1
# The script's own figures with a decimal point, whatever the programs' locale.
awk() { LC_ALL=C command awk "$@"; }

# One start: prints "<microseconds to first frame> <peak kB>".
measure() {
    local out start frame rss
    # The clock's decimal sign follows the locale (a comma under de_DE once that locale exists).
    out=$(cd "$work/cwd" && printf 'start %s\n' "${EPOCHREALTIME//[.,]/}" && exec timeout 20 "$1" 2>/dev/null)
    start=$(sed -n 's/^start //p' <<<"$out")
    read -r frame rss < <(sed -n 's/^first-frame-us \([0-9]*\) peak-rss-kb \([0-9]*\)$/\1 \2/p' <<<"$out")
    [ -n "${frame:-}" ] || { echo "no first-frame report from $1" >&2; return 1; }
    echo "$((frame - start)) $rss"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# One unmeasured start each, so both find the libraries and fonts in the page cache.
measure "$valtrin" >/dev/null && measure "$bare" >/dev/null || exit 1
: >"$work/valtrin" && : >"$work/bare"
for _ in $(seq "$runs"); do
    measure "$valtrin" >>"$work/valtrin" || exit 1
    measure "$bare" >>"$work/bare" || exit 1
done

# Prints the line for one program and leaves "<median us> <median kB>" in FILE.median.
report() {
    local name=$1 file=$2 t m
    t=$(cut -d' ' -f1 "$file" | median)
    m=$(cut -d' ' -f2 "$file" | median)
    sort -n "$file" | awk -v name="$name" -v t="$t" -v m="$m" '
        NR == 1 { lo = $1 } { hi = $1 }
        END { printf "%-12s first frame median %6.1f ms (min %6.1f, max %6.1f)   peak RSS median %6.1f MB\n",
                     name, t / 1000, lo / 1000, hi / 1000, m / 1024 }'
    echo "$t $m" >"$file.median"
}
echo "platform $platform, $runs runs each, alternating"
report valtrin "$work/valtrin"
report bare_window "$work/bare"
read -r vt vm <"$work/valtrin.median"
read -r bt bm <"$work/bare.median"
awk -v vt="$vt" -v vm="$vm" -v bt="$bt" -v bm="$bm" 'BEGIN {
    tr = vt / bt; mr = vm / bm
    printf "ratio valtrin / bare: time %.2f (goal <= 1.20), memory %.2f (goal <= 1.15)\n", tr, mr
    print (tr <= 1.2 && mr <= 1.15) ? "goal met" : "goal missed"
}'
