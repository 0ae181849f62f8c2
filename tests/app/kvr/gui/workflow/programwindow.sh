#!/bin/bash
# Runs the staged program in the X server that xvfb-run provides, waits for its welcome page and the
# first-run settings dialog over it, cancels the dialog, photographs the screen and clicks the welcome
# page's quit button. Arguments: the program folder, the screenshot file, the home folder for the user's
# data.
set -u
program_folder=$1 shot=$2 home=$3
export HOME=$home XDG_DATA_HOME=$home/share XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
# A session folder of its own: the single-instance lock lives there, and another test may run a program too.
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
log_folder=$home/share/kalvaro/log

cd "$program_folder" || exit 2
./kvr >"$home/output.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

wait_for() { # <tries of 0.25 s> <command...>
    local tries=$1
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.25
    done
    echo "timed out waiting for: $*"
    return 1
}
welcome_shown() { grep -qs "Show frame FraWelcome" "$log_folder"/*.log; }
message_shown() { [ "$(xwininfo -root -children | grep -c '("kvr" "Kalvaro")')" -ge 2 ]; }
program_ended() { ! kill -0 $pid 2>/dev/null; }

wait_for 80 welcome_shown || exit 3
# At a first run the settings dialog is offered over the welcome page; Escape cancels it.
wait_for 40 message_shown || exit 4

message=$(xwininfo -root -children | grep '("kvr" "Kalvaro")' | awk '{print $1}' | sort | tail -1)
eval "$(xdotool getwindowgeometry --shell "$message")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.2
xdotool key Escape
wait_for 20 sh -c '! xwininfo -id '"$message"' 2>/dev/null | grep -q IsViewable' || exit 6
sleep 0.3
import -window root "$shot" || exit 5

# The quit button of the welcome page's command column, in the middle of its place in the layout.
xdotool mousemove "$QUIT_X" "$QUIT_Y" click 1
wait_for 40 program_ended || exit 7
wait $pid
