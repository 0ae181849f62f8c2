#!/bin/bash
# Runs the staged program in the X server that xvfb-run provides and places an export order with the
# mouse: welcome page, cart, file selection, cart, overview, export end page, welcome page, quit. Each
# page is photographed once the log says it is shown. Questions the program asks are answered with
# Enter, as a customer who wants the order through answers them.
# Arguments: the program folder, the screenshot folder, the folder that becomes HOME and the user's
# data folder, the file of control places ("page.name x y left top width height" lines, relative to
# the main window).
set -u
program_folder=$1 shots=$2 home=$3 places=$4
export HOME=$home XDG_DATA_HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
# A session of its own, so that the program's single-instance lock is not the one of a program that
# another test runs at the same time.
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
log_folder=$home/$(basename "$program_folder")/log

cd "$program_folder" || exit 2
./kvr >"$home/output.txt" 2>&1 &
pid=$!
trap 'status=$?; kill $pid 2>/dev/null; [ $status -ne 0 ] && tail -20 "$home/output.txt"' EXIT

say() { echo "[$(date +%T.%N | cut -c1-12)] $*"; }
windows() { xwininfo -root -children | grep '("kvr" "Kalvaro")' | awk '{print $1}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
main_window=

# A shown window of the program other than the main window asks the customer something: the terms
# are confirmed with their check box and OK, any other question with its Ja button, else with Enter.
answered=" "
answer_questions() {
    local w title
    for w in $(windows); do
        [ "$w" = "$main_window" ] && continue
        viewable "$w" || continue
        case "$answered" in *" $w "*) say "$w was answered and still waits"; exit 9 ;; esac
        answered="$answered$w "
        title=$(xwininfo -id "$w" | sed -n 's/^xwininfo: Window id: [^ ]* //p')
        eval "$(xdotool getwindowgeometry --shell "$w")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
        sleep 0.3
        if [ "$title" = '"Allgemeine Geschäftsbedingungen"' ]; then
            shoot agb
            say "confirming the terms in $w"
            xdotool key space
            sleep 0.1
            xdotool key Return
        else
            shoot question
            say "answering $w $title with Ja, else with Enter"
            xdotool key alt+j
            wait_gone "$w" 10
            viewable "$w" && xdotool key Return
        fi
        wait_gone "$w" 50
    done
}
wait_gone() { # <window> <tries of 0.1 s>
    local _
    for _ in $(seq 1 "$2"); do
        viewable "$1" || return 0
        sleep 0.1
    done
}

wait_for() { # <seconds> <command...>
    local end=$((SECONDS + $1))
    shift
    while [ $SECONDS -lt $end ]; do
        "$@" && return 0
        [ -n "$main_window" ] && answer_questions
        if ! kill -0 $pid 2>/dev/null; then
            "$@" && return 0
            say "the program ended while waiting for: $*"
            return 1
        fi
        sleep 0.1
    done
    say "timed out waiting for: $*"
    import -window root "$shots/program_timeout.png"
    return 1
}
# <frame> <count>: the log told `count` times that the frame was shown.
frame_shown() { [ "$(cat "$log_folder"/*.log 2>/dev/null | grep -c "Show frame $1[[:space:]]*$")" -ge "$2" ]; }
program_ended() { ! kill -0 $pid 2>/dev/null; }

shot_number=0
shoot() { # <page>
    sleep 0.3
    shot_number=$((shot_number + 1))
    import -window root "$shots/program_${shot_number}_$1.png" || exit 5
    say "photographed $1"
}

# <page.name>: the control's place on the screen shows more than an empty field (tiles of photos or of
# positions).
drawn() {
    local place deviation
    place=$(awk -v key="$1" '$1 == key {print $6 "x" $7 "+" $4 "+" $5}' "$places")
    deviation=$(import -window "$main_window" -crop "$place" png:- 2>/dev/null |
        convert - -format '%[fx:standard_deviation > 0.1]' info: 2>/dev/null)
    [ "$deviation" = 1 ]
}

click() { # <page.name>
    local place
    place=$(awk -v key="$1" '$1 == key {print $2, $3}' "$places")
    [ -n "$place" ] || { say "no place for $1"; exit 8; }
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    set -- "$1" $place
    say "clicking $1 at $2,$3"
    xdotool mousemove $((X + $2)) $((Y + $3))
    sleep 0.1
    xdotool click 1
}

step() { # <page.name to click> <frame> <count> <screenshot name>
    click "$1"
    wait_for 20 frame_shown "$2" "$3" || exit 4
    say "$2 shown"
    shoot "$4"
}

wait_for 20 frame_shown FraWelcome 1 || exit 3
main_window=$(windows | head -1)
for w in $(windows); do
    viewable "$w" && main_window=$w && break
done
say "main window $main_window"
shoot welcome

step welcome.btnNext FraAuftragWarenkorb 1 cart_empty
click warenkorb.cmdPluginEinzelbild
wait_for 20 frame_shown FraAuftragCustom 1 || exit 4
wait_for 20 drawn detail.lstFiles || exit 4
shoot fileselection
click detail.btnAddAll
sleep 0.3
click detail.btnAdd
wait_for 20 drawn detail.sbPreview || exit 4
shoot fileselection_added
step detail.btnNext FraAuftragWarenkorb 2 cart
step warenkorb.btnNext FraAuftragUebersicht 1 overview
step uebersicht.btnNextDirectoryExport FraAuftragFinishDirectoryExport2 1 export_done
# Done on the end page starts the next order with an empty cart; the customer then closes the window.
step directoryexport2.btnNext FraAuftragWarenkorb 3 next_order
say "closing the main window"
python3 "$(dirname "$0")/closewindow.py" "$main_window" || exit 6
wait_for 20 program_ended || exit 7
wait $pid
