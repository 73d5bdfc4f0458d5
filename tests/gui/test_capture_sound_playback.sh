#!/bin/bash
# zivo-capture plays a take's sound with its pictures, the sound leading:
# with SDL's disk driver as the sound card, the sound it wrote out is set
# against the program's own record of when each picture was shown
# (ZIVO_PICTURE_LOG), at 12 and 24 pictures a second. The take alternates
# black and white every 12 frames, with a click on the first frame of each
# white run; every click must be heard within one frame of its picture.
# Then with a sound driver that does not exist: playback still runs, and
# the window says there is no sound, still on screen 2 s later.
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
summary=""
for rate in 24 12; do
    TAKE="$WORK/take$rate"
    make_take "$TAKE" "$rate"
    export SDL_DISKAUDIOFILE="$WORK/out$rate.raw" ZIVO_PICTURE_LOG="$WORK/pictures$rate.log"
    rm -f "$SDL_DISKAUDIOFILE" "$ZIVO_PICTURE_LOG"
    start_capture --source "$(quadrants_source)" "$TAKE"
    open_capture_window
    wait_for 30 test -s "$SDL_DISKAUDIOFILE" || fail "the disk driver wrote nothing"
    sleep 1  # the sound decoded
    seconds=$((96 / rate + 4))
    "$CHECK" watch "$SDL_DISKAUDIOFILE" "$WORK/growth$rate.log" "$seconds" &
    watcher=$!
    sleep 0.5
    point_at $((VX + 360)) $((VY + 200))
    xdotool key Home p
    wait_for $((seconds + 20)) test -s "$ZIVO_PICTURE_LOG" || fail "no picture was noted at $rate/s"
    wait "$watcher"
    kill_program
    "$CHECK" check "$SDL_DISKAUDIOFILE" "$WORK/growth$rate.log" "$ZIVO_PICTURE_LOG" "$rate" 12 36 60 84 \
        >"$WORK/check$rate.txt"
    status=$?
    cat "$WORK/check$rate.txt"
    [ "$status" -eq 0 ] || fail "at $rate/s the pictures are not within a frame of the sound"
    summary="$summary $rate/s: $(tail -n1 "$WORK/check$rate.txt");"
    pass "at $rate/s every click was heard within a frame of its white picture"
done
echo "sync:$summary"

# The player plays the take's sound too, the same way.
export SDL_DISKAUDIOFILE="$WORK/player.raw" ZIVO_PICTURE_LOG="$WORK/player.log"
start_player "$WORK/take24"
open_main_window
wait_for 30 test -s "$SDL_DISKAUDIOFILE" || fail "the player's disk driver wrote nothing"
sleep 1
"$CHECK" watch "$SDL_DISKAUDIOFILE" "$WORK/growth_player.log" 8 &
watcher=$!
sleep 0.5
point_at $((MAIN_X + 300)) $((MAIN_Y + 200))
xdotool key Home ctrl+Return
wait_for 30 test -s "$ZIVO_PICTURE_LOG" || fail "no picture was noted in the player"
wait "$watcher"
kill_program
"$CHECK" check "$SDL_DISKAUDIOFILE" "$WORK/growth_player.log" "$ZIVO_PICTURE_LOG" 24 12 36 60 84 \
    >"$WORK/check_player.txt"
status=$?
cat "$WORK/check_player.txt"
[ "$status" -eq 0 ] || fail "the player's pictures are not within a frame of the sound"
echo "sync in the player: $(tail -n1 "$WORK/check_player.txt")"
pass "the player plays the take's sound, every click within a frame of its white picture"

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
