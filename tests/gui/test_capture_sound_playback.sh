#!/bin/bash
# A take's sound played with its pictures, the sound leading: with SDL's
# disk driver as the sound card, the sound zivo-capture (at 24 and 12
# pictures a second) and zivo-player wrote out is set against the
# program's own record of when each picture was shown (ZIVO_PICTURE_LOG).
# The take alternates black and white every 12 frames, with a click on the
# first frame of each white run; every click must be heard within one frame
# of its picture. A video loaded in the player plays no sound; stepping
# through the captures plays each one's frame of sound, one frame long.
# With a sound driver that does not exist, playback still runs, and the
# window says there is no sound, once, still on screen 2 s later.
. "$(dirname "$0")/lib.sh" "$1"

CHECK="$BUILD_DIR/sound_sync_check"
[ -x "$CHECK" ] || fail "no sound_sync_check at $CHECK"
command -v sox >/dev/null || fail "sox is needed"

# make_take DIR RATE: 96 captures of one frame, white on frames 12-23,
# 36-47, 60-71 and 84-95, and a 2 ms click of 1 kHz at the start of each
# white run.
make_take() {
    local dir=$1 rate=$2 i n colour
    mkdir -p "$dir"
    convert -size 320x240 xc:black -quality 90 "$WORK/black.jpg"
    convert -size 320x240 xc:white -quality 90 "$WORK/white.jpg"
    printf '#rate %s\n#sound clicks.wav 0 on\n' "$rate" >"$dir/take.txt"
    for i in $(seq 0 95); do
        n=$(printf '%05d' $((i + 1)))
        colour=black
        [ $(((i / 12) % 2)) -eq 1 ] && colour=white
        cp "$WORK/$colour.jpg" "$dir/take_$n.jpg"
        echo "take_$n.jpg 1" >>"$dir/take.txt"
    done
    local at=() f
    for f in 12 36 60 84; do
        at+=("|sox $WORK/click.wav -p pad $((f * 48000 / rate))s")
    done
    sox -n -r 48000 -c 2 -b 16 "$WORK/click.wav" synth 0.002 sine 1000 vol 0.9 || fail "sox click"
    sox -n -r 48000 -c 2 -b 16 "$WORK/silence.wav" trim 0 "$((96 * 48000 / rate))s" ||
        fail "sox silence"
    sox -m "$WORK/silence.wav" "${at[@]}" -b 16 "$dir/clicks.wav" || fail "sox mix"
}

export SDL_AUDIODRIVER=disk
start_xvfb
# measure_playback PROGRAM_START RATE NAME KEYS...: starts the program on
# $TAKE, plays with KEYS while the disk driver's file is watched, and sets
# the clicks against the pictures; the figures in $WORK/check_NAME.txt.
measure_playback() {
    local start=$1 rate=$2 name=$3; shift 3
    export SDL_DISKAUDIOFILE="$WORK/$name.raw" ZIVO_PICTURE_LOG="$WORK/$name.log"
    rm -f "$SDL_DISKAUDIOFILE" "$ZIVO_PICTURE_LOG"
    "$start" "$TAKE"
    wait_for 30 test -s "$SDL_DISKAUDIOFILE" || fail "the disk driver wrote nothing ($name)"
    sleep 1  # the sound decoded
    local seconds=$((96 / rate + 4))
    "$CHECK" watch "$SDL_DISKAUDIOFILE" "$WORK/growth_$name.log" "$seconds" &
    local watcher=$!
    sleep 0.5
    xdotool key "$@"
    wait_for $((seconds + 20)) test -s "$ZIVO_PICTURE_LOG" || fail "no picture was noted ($name)"
    wait "$watcher"
    kill_program
    "$CHECK" check "$SDL_DISKAUDIOFILE" "$WORK/growth_$name.log" "$ZIVO_PICTURE_LOG" "$rate" 12 36 60 84 \
        >"$WORK/check_$name.txt"
    local status=$?
    cat "$WORK/check_$name.txt"
    return $status
}
capture_on() {
    start_capture --source "$(quadrants_source)" "$1"
    open_capture_window
}
player_on() {
    start_player "$1"
    open_main_window
    point_at $((MAIN_X + 300)) $((MAIN_Y + 200))
}

# On a loaded machine the window's thread can be held off the processor
# for longer than a frame: a run that misses is said, and tried once more.
summary=""
for run in capture:24 capture:12 player:24; do
    program=${run%:*} rate=${run#*:}
    TAKE="$WORK/take$rate"
    [ -d "$TAKE" ] || make_take "$TAKE" "$rate"
    keys=(Home p)
    [ "$program" = player ] && keys=(Home ctrl+Return)
    if ! measure_playback "${program}_on" "$rate" "${program}$rate" "${keys[@]}"; then
        echo "missed at $rate/s in the $program; once more"
        measure_playback "${program}_on" "$rate" "${program}$rate-again" "${keys[@]}" ||
            fail "in the $program at $rate/s the pictures are not within a frame of the sound, twice"
        summary="$summary $program $rate/s (second run): $(tail -n1 "$WORK/check_${program}$rate-again.txt");"
    else
        summary="$summary $program $rate/s: $(tail -n1 "$WORK/check_${program}$rate.txt");"
    fi
    pass "$program at $rate/s: every click was heard within a frame of its white picture"
done
echo "sync:$summary"

# A video loaded after the take plays its pictures only, its own sound and
# the take's left out.
ffmpeg -v error -f lavfi -i "color=c=white:s=160x120:r=24:d=2" -f lavfi -i "sine=f=1000:d=2" \
    -shortest -c:v mpeg4 -c:a mp2 "$WORK/tone.avi" || fail "ffmpeg tone.avi"
export SDL_DISKAUDIOFILE="$WORK/video.raw" ZIVO_PICTURE_LOG="$WORK/video.log"
start_player "$WORK/take24"
open_main_window
wait_for 30 test -s "$SDL_DISKAUDIOFILE" || fail "the player's disk driver wrote nothing"
type_into_field "$WORK/tone.avi"
sleep 1
# The field keeps the keys: the first-picture and play buttons are clicked.
xdotool mousemove $((MAIN_X + 257)) $((MAIN_Y + 568)) click 1
sleep 0.3
xdotool mousemove $((MAIN_X + 391)) $((MAIN_Y + 568)) click 1
wait_for 30 test -s "$ZIVO_PICTURE_LOG" || fail "the video did not play"
sleep 0.5
kill_program
[ -z "$("$CHECK" slices "$SDL_DISKAUDIOFILE")" ] || fail "a video loaded after a take played a sound"
pass "a video loaded after the take plays its pictures only"

# Stepping plays the selected capture's frame of sound, one frame long: a
# tone as loud as its frame's number (frame k at k x 2 %), 24 captures at
# 24/s, captures 2-6 then 5 and 4 stepped to.
TAKE="$WORK/take_steps"
mkdir -p "$TAKE"
printf '#rate 24\n#sound steps.wav 0 on\n' >"$TAKE/take.txt"
for i in $(seq 1 24); do
    n=$(printf '%05d' "$i")
    cp "$WORK/black.jpg" "$TAKE/take_$n.jpg"
    echo "take_$n.jpg 1" >>"$TAKE/take.txt"
done
ffmpeg -v error -f lavfi -i "aevalsrc='0.02*(1+floor(t*24))*sin(2*PI*1000*t)':s=48000:c=stereo:d=1" \
    -c:a pcm_s16le "$TAKE/steps.wav" || fail "ffmpeg steps"
export SDL_DISKAUDIOFILE="$WORK/steps.raw" ZIVO_PICTURE_LOG="$WORK/steps.log"
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
wait_for 30 test -s "$SDL_DISKAUDIOFILE" || fail "the disk driver wrote nothing"
sleep 1
xdotool key Home
for key in Right Right Right Right Right Left Left; do
    sleep 0.4
    xdotool key "$key"
done
sleep 1
kill_program
"$CHECK" slices "$SDL_DISKAUDIOFILE" >"$WORK/slices.txt"
cat "$WORK/slices.txt"
[ "$(wc -l <"$WORK/slices.txt")" -eq 7 ] || fail "7 steps did not give 7 slices of sound"
frames=""
while read -r first length peak; do
    # A frame at 24/s is 2000 samples; its faded ends are heard as nothing.
    [ "$length" -ge 1990 ] && [ "$length" -le 2000 ] || fail "a slice lasted $length samples, not a frame"
    frames="$frames $(((peak + 327) / 655 - 1))"
done <"$WORK/slices.txt"
[ "$frames" = " 1 2 3 4 5 4 3" ] || fail "the slices were of frames$frames, not 1 2 3 4 5 4 3"
pass "stepping plays the selected capture's frame of sound, one frame long, cut cleanly"

# No sound card at all, then SDL's dummy one: the same playback, the same
# moment, the status line's text differs.
STATUS_X=$((MAIN_X + 8)); STATUS_Y=$((MAIN_Y + 713))
status_after_playback() {  # DRIVER: the status line 2 s after playback, as a sum
    export SDL_AUDIODRIVER=$1 ZIVO_PICTURE_LOG="$WORK/$1.log"
    start_capture --source "$(quadrants_source)" "$WORK/take24"
    open_capture_window
    STATUS_X=$((MAIN_X + 8)); STATUS_Y=$((MAIN_Y + 713))
    sleep 1
    xdotool key Home p
    wait_for 30 test -s "$ZIVO_PICTURE_LOG" || fail "with the $1 driver playback did not run"
    [ "$(wc -l <"$ZIVO_PICTURE_LOG")" -ge 48 ] ||
        fail "with the $1 driver only $(wc -l <"$ZIVO_PICTURE_LOG") of 96 pictures were shown"
    sleep 2
    screenshot
    cp "$SHOT" "$WORK/$1.png"
    STATUS_SUM=$(convert "$SHOT" -crop "600x18+$STATUS_X+$STATUS_Y" +repage -depth 8 rgb:- | md5sum)
    SAID=$(grep -c "Sem saída de som" "$WORK/stderr")
    kill_program
}
status_after_playback nenhum_driver
silent=$STATUS_SUM
[ "$SAID" -eq 1 ] || fail "without a sound device it was said $SAID times, not once"
mkdir -p "$BUILD_DIR/gui-shots" && cp "$WORK/nenhum_driver.png" "$BUILD_DIR/gui-shots/capture_no_sound_device.png"
status_after_playback dummy
[ "$SAID" -eq 0 ] || fail "the dummy driver was taken for no device"
[ "$silent" != "$STATUS_SUM" ] || fail "the status line does not say there is no sound device"
pass "without a sound device the pictures play silently and the window says so, once, still 2 s later"
