# Sourced by the end-to-end scripts: a private X server with openbox, torn down by PID.
# Sets DISPLAY, XDG_RUNTIME_DIR and x_work (a temporary folder removed at exit).

x_work=$(mktemp -d)
x_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
x_pids=()

# Stops what x_start and the script started, newest first; runs on every exit.
x_stop() {
    set +e
    local i pid
    for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do
        pid=${x_pids[i]}
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$x_work"
}
trap x_stop EXIT

x_start() {
    export XDG_RUNTIME_DIR="$x_work/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    mkfifo "$x_work/displayfd"
    # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$x_work/displayfd" \
        2>"$x_work/xvfb.log" &
    x_pids+=($!)
    local display
    read -r -t 20 display <"$x_work/displayfd" || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$display"
    openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
    x_pids+=($!)
    local tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((++tries < 200)) || { echo "openbox did not start" >&2; return 1; }
        sleep 0.05
    done
    /usr/bin/python3 "$x_here/wait-for-window-manager.py" || return 1
}

# Prints the id of the visible window whose title is exactly $1; fails after 20 s without.
x_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$id" ] || { echo "no visible window \"$1\"" >&2; return 1; }
    echo "$id"
}

# Waits until window $1 has the keyboard focus, so typed keys reach it.
x_wait_active() {
    local tries=0
    until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
        ((++tries < 200)) || { echo "window $1 never took the focus" >&2; return 1; }
        sleep 0.05
    done
}

# Clicks at a point given in pixels from the top-left of window $1's inner area.
x_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Waits up to 10 s for process $1 (a child of this shell) to end, then fails unless it ended
# with status 0.
x_wait_program_end() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && { echo "the program did not end after Exit Program" >&2; return 1; }
    wait "$1" || { echo "the program ended with status $?" >&2; return 1; }
}
