# Sourced by the real-window tests: the program on a private Xvfb server (xcb), driven with keys.
# The caller sets program, shots, scale and failure_shot (the name of the screenshot on a failure).
# Exit 1 failed, 77 skipped (no X server or no X tools here).

skip() {
    echo "SKIP: $*"
    exit 77
}

# xsession_init [TOOL...]: the X tools plus the test's own, the program, the screenshot folder and
# a work dir removed at the end with the program and the server.
xsession_init() {
    local tool
    for tool in Xvfb xdotool xclip xprop import "$@" timeout; do
        command -v "$tool" >/dev/null ||
            skip "$tool not found (Debian: apt-get install xvfb xauth xdotool xclip x11-utils imagemagick)"
    done
    [ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }
    # The program runs in a working directory of its own.
    program=$(realpath "$program")
    mkdir -p "$shots"
    shots=$(realpath "$shots")

    work=$(mktemp -d)
    xvfb_pid=
    app_pid=
    trap cleanup EXIT
}
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    import -window root "$shots/$failure_shot.png" 2>/dev/null && echo "screen at the failure: $shots/$failure_shot.png"
    if [ -s "$work/app.log" ]; then
        echo "--- program output"
        cat "$work/app.log"
    fi
    exit 1
}

# start_xvfb LARGE_SCREEN [SCREEN]: SCREEN (default 1280x1024x24) at scale 1, else the larger one.
start_xvfb() {
    local screen=${2:-1280x1024x24}
    [ "$scale" = 1 ] || screen=$1
    # Xvfb picks a free display and writes its number once it accepts connections.
    Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || skip "Xvfb did not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# start_program [ARG...]: the program in $work/cwd with these arguments, its output in
# $work/app.log, its pid in app_pid.
start_program() {
    mkdir -p "$work/cwd" "$work/run"
    chmod 700 "$work/run"
    unset LC_ALL LC_NUMERIC LANGUAGE WAYLAND_DISPLAY QT_QPA_PLATFORM
    export LANG=de_DE.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale XDG_RUNTIME_DIR=$work/run
    # Under the sanitizer build: libdbus, which Qt's xcb platform loads, keeps its allocations
    # to the end by design. Only that library is let off; leaks of ours still fail.
    echo "leak:libdbus-1.so" >"$work/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
    (cd "$work/cwd" && exec "$program" "$@") >"$work/app.log" 2>&1 &
    app_pid=$!
}

# The visible window with exactly this title; waits up to 15 s. Runs in $(...), so the
# caller fails the test.
window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}
# The title a window manager or task bar shows is _NET_WM_NAME, which may differ from WM_NAME
# (the name xdotool searches): it must be the caption exactly.
check_title() {
    local got
    got=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null)
    [ "$got" = "_NET_WM_NAME(UTF8_STRING) = \"$2\"" ] || fail "window '$2' is titled: ${got#*= }"
}
# Waits until no visible window has this title.
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "window '$1' still open"
}
# No window manager gives the focus back when a window closes, so we do, as a click would.
focus() {
    timeout 5 xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
}
keys() {
    xdotool key --delay 40 "$@"
}
shot() {
    import -window "$2" "$shots/$1.png" || fail "screenshot $1"
}
# fits WINDOW NAME: the window with room for a window manager's frame (16 px across, 48 down, as
# the windows leave it) inside the screen.
fits() {
    local X Y WIDTH HEIGHT SCREEN sw sh
    eval "$(xdotool getwindowgeometry --shell "$1")"
    read -r sw sh < <(xdotool getdisplaygeometry)
    ((X >= 0 && Y >= 0 && X + WIDTH + 16 <= sw && Y + HEIGHT + 48 <= sh)) ||
        fail "$2 does not fit the ${sw}x$sh screen with its frame: ${WIDTH}x$HEIGHT at $X,$Y"
    echo "ok: $2 fits the ${sw}x$sh screen: ${WIDTH}x$HEIGHT at $X,$Y"
}
clipboard() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}
# Copies the focused field until it shows `want` (the calculation runs on a button's
# animated click, so the first copy may come too early).
expect_field() {
    local got=
    for _ in $(seq 50); do
        keys ctrl+a ctrl+c
        got=$(clipboard)
        [ "$got" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2 reads '$got', want '$1'"
}
# end_program MAIN: "Be&enden" in the main window; the program must end with status 0.
end_program() {
    local rc
    focus "$1"
    keys alt+e
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$app_pid" 2>/dev/null && fail "still running after Be&enden"
    wait "$app_pid"
    rc=$?
    app_pid=
    [ "$rc" = 0 ] || fail "program exited with $rc"
}
