#!/bin/bash
# plan_window.sh VALTRIN PLAN_FLOOR XPROBE [ROUNDS] [FIGURE...]
#
# The plan window of the real program (VALTRIN, e.g. build/app/valtrin) against its floors
# (PLAN_FLOOR, build/bench/plan_floor), on a private Xvfb server through real key presses
# (XTEST, as xdotool sends them) and what they draw (X DAMAGE), timed by XPROBE
# (build/bench/xprobe). ROUNDS (default 21, at least 15) interleaved rounds, the program first
# in odd rounds and second in even ones; each figure is the median of the pairwise ratios.
# FIGURE: keystroke, chart, financing, opening or memory; all but chart when none is named.
#
#   keystroke  "1" typed after the interest rate (3,5 -> 3,51) and taken back with BackSpace,
#              in the plan window with a 30-year plan on its year table, the same on its chart
#              tab, and a 40-year plan with 20 special repayments on its chart tab; against
#              `plan_floor keystroke`, a field whose textChanged sets a label, with the same keys.
#              Figures: to the first drawing after the key (the payment repainted: the window is
#              painted in one go after the handler), and to the last before 150 ms without any
#              ("settled"); the mean of the two keys.
#   chart      the same keys on the chart tab, 30 years and 40 years with 20 special repayments,
#              against the chart's floor (`plan_floor chart YEARS SPECIALS`: a field whose
#              textChanged computes a plan and has a plain QPainter widget draw the same bars, line,
#              grid, axes and legend); the chart's own share of a keystroke against drawing it.
#   financing  the reference financing (examples/finanzierung.json, opened as `valtrin FILE`): the
#              first loan's interest cell (3,6) edited in place, "1" typed after it and entered
#              with Return (3,61), then taken back alike; the Return is timed, as a cell takes its
#              text on Return; on the burden chart and on the year table. And a keystroke in
#              "Weitere Kosten" ("1", then BackSpace), a field that recomputes on every key, on
#              the burden chart. Against `plan_floor keystroke` as above.
#   opening    Extras > Finanzierungsplan... after a calculation in the main window, to the first
#              drawing on the window it opens; first opening, then after Esc the second; against
#              plan_floor's window of the same controls without a chart, opened alike.
#   memory     peak resident size (VmHWM) with the plan window open on the 40-year plan (from the
#              command line) and its chart on screen, against the main window alone after the same
#              calculation; and, to tell the shares, the same plan on the year table with the chart
#              never shown, and the first opened through the file dialog instead.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/xbench.sh" || exit 1
take_args 3 "plan_window.sh VALTRIN PLAN_FLOOR XPROBE [ROUNDS] [keystroke|chart|financing|opening|memory...]" "$@"
valtrin=${programs[0]}
floor=${programs[1]}
xprobe=${programs[2]}
figures=${rest[*]:-keystroke financing opening memory}
for tool in xdotool timeout; do
    command -v "$tool" >/dev/null || { echo "$tool not found (Debian: apt-get install xdotool)"; exit 1; }
done

# The program's keys: the main window's menu path to the plan window (its titles have no access
# keys), the plan window's fields and tabs.
MENU_KEYS="alt Right Right Down"
MENU_ITEM=f
INTEREST_KEY=alt+s
CHART_KEY=alt+k
YEARS_KEY=alt+j
OPEN_KEY=ctrl+o
# The financing window's: the loans' table, its tabs, the field "Weitere Kosten".
LOANS_KEY=alt+l
BURDEN_KEY=alt+e
FIN_YEARS_KEY=alt+j
OTHER_COSTS_KEY=alt+w
examples=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../examples")

xbench_init
start_xvfb 1280x1024x24

# 300 000 at 3,5 % with 1,89 % repayment: 360 months. The same at 1 % repayment, 10 years fixed,
# then 4,5 %, with 20 special repayments: 484 months.
cat >"$work/plan30.json" <<'EOF'
{"format": "valtrin-plan", "version": 1, "name": "30 Jahre", "principal": 300000, "interest": 3.5,
 "repayment": 1.89, "first_payment": "2027-01"}
EOF
{
    echo '{"format": "valtrin-plan", "version": 1, "name": "40 Jahre", "principal": 300000, "interest": 3.5,'
    echo ' "repayment": 1, "first_payment": "2027-01", "fixed_years": 10, "follow_interest": 4.5,'
    echo ' "special_repayments": ['
    for k in $(seq 0 19); do
        printf '  {"amount": %d, "month": %d}%s\n' $((2000 + 250 * (k % 5))) $((18 * k + 12)) \
            "$([ "$k" = 19 ] || echo ,)"
    done
    echo ']}'
} >"$work/plan40.json"

probe() { "$xprobe" "$@"; }
# The visible window with exactly this title; waits up to 15 s.
window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] || { echo "no window '$1'" >&2; return 1; }
    echo "$id"
}
# No window manager gives the focus: we do, and wait until the window has drawn what that changes.
focus() {
    timeout 5 xdotool windowfocus --sync "$1" && probe idle "$1" --pause 150
}
keys() { xdotool key --delay 40 "$@"; }

# launch NAME PROGRAM [ARG...]: started in a directory of its own (so a fresh valtrin.ini), German;
# its pid in $pid.
launch() {
    local dir=$work/$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && unset LC_ALL && LANG=de_DE.UTF-8 QT_QPA_PLATFORM=xcb exec "$@") >"$dir.log" 2>&1 &
    pid=$!
    started+=("$pid")
}
stop() {
    local p rest=()
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    for p in "${started[@]}"; do
        [ "$p" = "$1" ] || rest+=("$p")
    done
    started=("${rest[@]}")
}

# The main window's calculation: 300 000 at 3,5 % with 1,89 % repayment, "Berechnen".
calculate() {
    focus "$1" || return 1
    xdotool type --delay 10 300000
    keys Tab
    xdotool type --delay 10 3,5
    keys Tab
    xdotool type --delay 10 1,89
    keys alt+b
    probe idle "$1" --pause 150
}
# open_plan_file WINDOW FILE: Datei > Öffnen..., the path typed.
open_plan_file() {
    local dialog
    focus "$1" || return 1
    keys "$OPEN_KEY"
    dialog=$(window "Öffnen") || return 1
    focus "$dialog" || return 1
    xdotool type --delay 5 "$2"
    keys Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Öffnen\$" >/dev/null 2>&1 || break
        sleep 0.05
    done
    focus "$1"
}
# The menu path up to its item, then the item's key, timed: "<first µs> <settled µs> <window>".
timed_opening() {
    focus "$1" || return 1
    keys $MENU_KEYS
    sleep 0.3
    probe open "$MENU_ITEM" --pause 150
}

# open_thirty NAME TABKEY: Valtrin launched as NAME, its plan window ($plan) opened from the menu
# with the 30-year plan, the tab TABKEY shown and the interest field focused at its end.
open_thirty() {
    local main
    launch "$1" "$valtrin"
    main=$(window Valtrin) || return 1
    calculate "$main" || return 1
    focus "$main" && keys $MENU_KEYS $MENU_ITEM
    plan=$(window "Valtrin - Finanzierungsplan") || return 1
    open_plan_file "$plan" "$work/plan30.json" || return 1
    focus "$plan" && keys "$2" "$INTEREST_KEY" End
}

# --- keystroke -----------------------------------------------------------------------------------
# A pair of keys in the focused field: "<first µs> <settled µs>", the means of "1" and BackSpace.
keystroke() {
    local a b
    focus "$1" || return 1
    a=$(probe key "$1" 1 --pause 150) && b=$(probe key "$1" BackSpace --pause 150) || return 1
    awk -v a="$a" -v b="$b" 'BEGIN { split(a, x, " "); split(b, y, " "); print (x[1] + y[1]) / 2, (x[2] + y[2]) / 2 }'
}
# keystroke_rounds FILE: "<valtrin first> <settled> <floor first> <settled>" a round, in the plan
# window $plan and the floor's field $edit.
keys_valtrin() { keystroke "$plan"; }
keys_floor() { keystroke "$edit"; }
keystroke_rounds() {
    interleave "$1" keys_valtrin keys_floor
}
keystroke_figures() {
    local floor_pid
    launch floor-keys "$floor" keystroke
    floor_pid=$pid
    edit=$(window "Floor - Tastendruck") || return 1
    focus "$edit" && keys End
    open_thirty valtrin-keys "$YEARS_KEY" || return 1
    keystroke "$plan" >/dev/null && keystroke "$edit" >/dev/null || return 1
    keystroke_rounds "$work/keys-years" || return 1
    focus "$plan" && keys "$CHART_KEY" "$INTEREST_KEY" End
    keystroke "$plan" >/dev/null || return 1
    keystroke_rounds "$work/keys-chart" || return 1
    open_plan_file "$plan" "$work/plan40.json" || return 1
    focus "$plan" && keys "$CHART_KEY" "$INTEREST_KEY" End
    keystroke "$plan" >/dev/null || return 1
    keystroke_rounds "$work/keys-forty" || return 1
    stop "$pid"
    stop "$floor_pid"
    figure_line "$work/keys-years" "keystroke, 30 years, year table" 1 3 1000 ms 1.7
    figure_line "$work/keys-chart" "keystroke, 30 years, chart" 1 3 1000 ms 2.1
    figure_line "$work/keys-chart" "  the same until settled" 2 4 1000 ms 2.1
    figure_line "$work/keys-forty" "keystroke, 40 years, 20 specials, chart" 1 3 1000 ms 2.4
    figure_line "$work/keys-forty" "  the same until settled" 2 4 1000 ms 2.4
}

# --- chart ---------------------------------------------------------------------------------------
keys_chartfloor() { keystroke "$chartedit"; }
chart_rounds() {
    interleave "$1" keys_valtrin keys_chartfloor
}
# chart_floor YEARS SPECIALS: the floor's window for a plan of that shape, its field focused.
chart_floor() {
    [ -n "${chart_pid:-}" ] && stop "$chart_pid"
    launch floor-chart "$floor" chart "$1" "$2"
    chart_pid=$pid
    chartedit=$(window "Floor - Grafik") || return 1
    focus "$chartedit" && keys End
}
chart_figures() {
    chart_floor 30 0 || return 1
    open_thirty valtrin-chart "$CHART_KEY" || return 1
    keystroke "$plan" >/dev/null && keystroke "$chartedit" >/dev/null || return 1
    chart_rounds "$work/chart-thirty" || return 1
    chart_floor 41 20 || return 1
    open_plan_file "$plan" "$work/plan40.json" || return 1
    focus "$plan" && keys "$CHART_KEY" "$INTEREST_KEY" End
    keystroke "$plan" >/dev/null && keystroke "$chartedit" >/dev/null || return 1
    chart_rounds "$work/chart-forty" || return 1
    stop "$pid"
    stop "$chart_pid"
    figure_line "$work/chart-thirty" "chart tab keystroke, 30 years, chart floor" 1 3 1000 ms 1.3
    figure_line "$work/chart-thirty" "  the same until settled" 2 4 1000 ms 1.3
    figure_line "$work/chart-forty" "  40 years, 20 specials, chart floor" 1 3 1000 ms 1.3
    figure_line "$work/chart-forty" "  the same until settled" 2 4 1000 ms 1.3
}

# --- financing -----------------------------------------------------------------------------------
# A pair of edits of the current cell in the focused table: "<first µs> <settled µs>", the means of
# the two Returns that enter "1" typed after the cell's text and the text taken back.
cell_edit() {
    local w=$1 a b
    focus "$w" || return 1
    keys F2 End 1 && probe idle "$w" --pause 150 >/dev/null || return 1
    a=$(probe key "$w" Return --pause 150) || return 1
    keys F2 End BackSpace && probe idle "$w" --pause 150 >/dev/null || return 1
    b=$(probe key "$w" Return --pause 150) || return 1
    awk -v a="$a" -v b="$b" 'BEGIN { split(a, x, " "); split(b, y, " "); print (x[1] + y[1]) / 2, (x[2] + y[2]) / 2 }'
}
cells_financing() { cell_edit "$fin"; }
keys_financing() { keystroke "$fin"; }
financing_figures() {
    local floor_pid
    launch floor-fin "$floor" keystroke
    floor_pid=$pid
    edit=$(window "Floor - Tastendruck") || return 1
    focus "$edit" && keys End
    cp "$examples/finanzierung.json" "$work/haus.valtrin.json"
    launch valtrin-fin "$valtrin" "$work/haus.valtrin.json"
    fin=$(window "Valtrin - Finanzierung – haus.valtrin.json") || return 1
    # The first loan's interest: the table's first cell, three to the right.
    focus "$fin" && keys "$BURDEN_KEY" "$LOANS_KEY" ctrl+Home Right Right Right
    cell_edit "$fin" >/dev/null && keystroke "$edit" >/dev/null || return 1
    interleave "$work/fin-chart" cells_financing keys_floor || return 1
    focus "$fin" && keys "$FIN_YEARS_KEY" "$LOANS_KEY"
    cell_edit "$fin" >/dev/null || return 1
    interleave "$work/fin-years" cells_financing keys_floor || return 1
    focus "$fin" && keys "$BURDEN_KEY" "$OTHER_COSTS_KEY" End
    keystroke "$fin" >/dev/null || return 1
    interleave "$work/fin-field" keys_financing keys_floor || return 1
    stop "$pid"
    stop "$floor_pid"
    figure_line "$work/fin-chart" "financing: loan's interest entered, chart" 1 3 1000 ms 2.1
    figure_line "$work/fin-chart" "  the same until settled" 2 4 1000 ms 2.1
    figure_line "$work/fin-years" "financing: the same, year table" 1 3 1000 ms 2.5
    figure_line "$work/fin-years" "  the same until settled" 2 4 1000 ms 2.5
    figure_line "$work/fin-field" "financing: keystroke in a cost field, chart" 1 3 1000 ms 2.5
    figure_line "$work/fin-field" "  the same until settled" 2 4 1000 ms 2.5
}

# --- opening -------------------------------------------------------------------------------------
# openings NAME PROGRAM MAINTITLE WINDOWTITLE [calculate]: "<first opening µs> <second µs>".
openings() {
    launch "$1" "$2"
    two_openings "$3" "$4" "${5:-}" || { stop "$pid"; return 1; }
    stop "$pid"
}
two_openings() {
    local main w first second
    main=$(window "$1") || return 1
    [ -z "$3" ] || calculate "$main" || return 1
    first=$(timed_opening "$main") || return 1
    w=$(window "$2") || return 1
    focus "$w" && keys Escape
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1 || break
        sleep 0.05
    done
    second=$(timed_opening "$main") || return 1
    echo "${first%% *} ${second%% *}"
}
open_valtrin() { openings valtrin-open "$valtrin" Valtrin "Valtrin - Finanzierungsplan" calculate; }
open_floor() { openings floor-open "$floor" Floor "Floor - Finanzierungsplan"; }
opening_figures() {
    # One unmeasured round, so both find the libraries and fonts in the page cache.
    open_valtrin >/dev/null && open_floor >/dev/null || return 1
    interleave "$work/open" open_valtrin open_floor || return 1
    figure_line "$work/open" "menu -> plan window painted, first opening" 1 3 1000 ms 4
    figure_line "$work/open" "second opening" 2 4 1000 ms 2
}

# --- memory --------------------------------------------------------------------------------------
# peak NAME [plan|table|dialog]: the program's VmHWM in KiB after the calculation. "plan": the
# 40-year plan opened from the command line (the plan window opens with it), the calculation done
# in the main window, then the plan window's chart shown; "table": the same on its year table, the
# chart never shown; "dialog": as "plan", but the plan opened through Datei > Öffnen... from the
# window the menu opens, so Qt's file dialog (ICU, the MIME database, its file-system model and
# icons) is in the peak too.
peak() {
    local kib
    # The last round's windows may outlive their process for a moment: a search would find them.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Valtrin' >/dev/null 2>&1 || break
        sleep 0.05
    done
    if [ "${2:-}" = plan ] || [ "${2:-}" = table ]; then
        launch "$1" "$valtrin" "$work/plan40.json"
    else
        launch "$1" "$valtrin"
    fi
    kib=$(peak_steps "${2:-}") || { stop "$pid"; return 1; }
    # SMAPS=DIR keeps the last round's /proc/PID/smaps of each figure there, to tell where it goes.
    [ -z "${SMAPS:-}" ] || cat "/proc/$pid/smaps" >"$SMAPS/$1.smaps"
    stop "$pid"
    [ -n "$kib" ] && echo "$kib"
}
peak_steps() {
    local main plan
    main=$(window Valtrin) || return 1
    # Opened with a file, the window's title names it.
    [ -z "$1" ] || [ "$1" = dialog ] || plan=$(window "Valtrin - Finanzierungsplan – plan40.json") || return 1
    calculate "$main" || return 1
    if [ "$1" = dialog ]; then
        focus "$main" && keys $MENU_KEYS $MENU_ITEM
        plan=$(window "Valtrin - Finanzierungsplan") || return 1
        open_plan_file "$plan" "$work/plan40.json" || return 1
    fi
    if [ -n "$1" ]; then
        focus "$plan"
        [ "$1" = table ] || keys "$CHART_KEY"
        probe idle "$plan" --pause 300
    fi
    awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
}
peak_chart() { peak mem-plan plan; }
peak_main() { peak mem-main; }
peak_table() { peak mem-table table; }
peak_dialog() { peak mem-dialog dialog; }
memory_figures() {
    interleave "$work/memory" peak_chart peak_main peak_table peak_dialog || return 1
    figure_line "$work/memory" "peak memory, plan window, 40 years, chart" 1 2 1024 MiB 1.3
    # Where it goes: the window with its year table, the chart never shown; and the file dialog's
    # own share when the plan is opened through it.
    figure_line "$work/memory" "  the same, year table only (chart not shown)" 3 2 1024 MiB 1.25
    figure_line "$work/memory" "  the same as the first, opened by file dialog" 4 2 1024 MiB 1.25
}

echo "$rounds rounds, order alternating from round to round; figure, its floor, median of the pairwise ratios"
for f in $figures; do
    case $f in
    keystroke) keystroke_figures || { echo "keystroke: failed"; exit 1; } ;;
    chart) chart_figures || { echo "chart: failed"; exit 1; } ;;
    financing) financing_figures || { echo "financing: failed"; exit 1; } ;;
    opening) opening_figures || { echo "opening: failed"; exit 1; } ;;
    memory) memory_figures || { echo "memory: failed"; exit 1; } ;;
    *) echo "unknown figure $f" && exit 2 ;;
    esac
done
