#!/bin/sh
# Generates the game's sound clips into content/audio/ with sox: short effects as WAV,
# a looping music clip as Ogg Vorbis. sox runs in repeatable mode (-R: fixed seeds for
# dither, noise and the Ogg stream serial), so a rerun writes the same bytes.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/content/audio"
mkdir -p "$out"
command -v sox >/dev/null || { echo "make_sounds.sh: sox is not installed (make deps)" >&2; exit 1; }
# hit: a short plucked knock
sox -R -n -r 22050 -c 1 -b 16 "$out/hit.wav" synth 0.12 pluck 180 fade 0 0.12 0.08 gain -3
# whoosh (the fling): pink noise between 300 Hz and 3.5 kHz bent up while it swells,
# then falling away; normalised so it is heard over the hits
sox -R -n -r 22050 -c 1 -b 16 "$out/whoosh.wav" synth 0.5 pinknoise highpass 300 lowpass 3500 bend 0.05,900,0.3 fade h 0.2 0.5 0.28 norm -3
# win: a rising three-note chime
sox -R -n -r 22050 -c 1 -b 16 "$out/win.wav" synth 0.18 sine 523.25 : synth 0.18 sine 659.25 : synth 0.4 sine 783.99 fade 0 0.4 0.3 gain -6
# pop: a quick falling blip
sox -R -n -r 22050 -c 1 -b 16 "$out/pop.wav" synth 0.15 sine 900-250 fade 0 0.15 0.1 gain -6
# crumble: low rumbling noise dying away
sox -R -n -r 22050 -c 1 -b 16 "$out/crumble.wav" synth 0.9 brownnoise lowpass 400 fade 0.02 0.9 0.7 gain -3
for name in hit whoosh win pop crumble; do
    printf '{"$type": "AudioClipAsset", "file": "audio/%s.wav"}\n' "$name" > "$out/$name.json"
done

# music: a 4 s loop, stereo 22050 Hz. Plucked eighth notes arpeggiate C major then
# A minor over a soft pad of the same chords; every note and both pad swells die out
# before their end, so the loop joins without a click.
rate=22050
arp=""
for f in 261.63 329.63 392.00 523.25 659.25 523.25 392.00 329.63 \
         220.00 261.63 329.63 440.00 523.25 440.00 329.63 261.63; do
    arp="$arp synth 0.25 pluck $f fade 0 0.25 0.22 :"
done
# One 2 s pad chord: three sines mixed into two channels, leaning apart a little.
chord() {
    printf '|sox -R -c 3 -r %s -n -c 2 -p synth 2 sine %s sine %s sine %s remix 1v0.4,2v0.3,3v0.3 1v0.3,2v0.4,3v0.3 fade h 0.5 2 0.6' \
        "$rate" "$1" "$2" "$3"
}
sox -R -m \
    -v 0.6 "|sox -R -n -r $rate -c 2 -p ${arp%:}" \
    -v 0.4 "|sox -R \"$(chord 130.81 196.00 329.63)\" \"$(chord 110.00 220.00 261.63)\" -p" \
    -C 1 "$out/music.ogg" lowpass 3000 gain -n -6
printf '{"$type": "AudioClipAsset", "file": "audio/%s.ogg"}\n' music > "$out/music.json"

# music_play: the theme of a run, a 4 s loop at twice the pace of the menu's. Plucked
# sixteenth notes over A minor, F, C and G, a plucked bass on every beat and a short
# noise tick on every beat; every note dies out inside its step, so the loop joins as
# cleanly as the menu's.
arp=""
for f in 440.00 523.25 659.25 880.00 659.25 523.25 659.25 523.25 \
         349.23 440.00 523.25 698.46 523.25 440.00 523.25 440.00 \
         523.25 659.25 783.99 1046.50 783.99 659.25 783.99 659.25 \
         392.00 493.88 587.33 783.99 587.33 493.88 587.33 493.88; do
    arp="$arp synth 0.125 pluck $f fade 0 0.125 0.11 :"
done
bass=""
for f in 110.00 87.31 130.81 98.00; do
    bass="$bass synth 0.5 pluck $f fade 0 0.5 0.45 : synth 0.5 pluck $f fade 0 0.5 0.45 :"
done
tick=""
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do
    tick="$tick synth 0.03 whitenoise gain -6 highpass 5000 fade 0 0.03 0.028 pad 0 0.22 :"
done
sox -R -m \
    -v 0.5 "|sox -R -n -r $rate -c 2 -p ${arp%:}" \
    -v 0.6 "|sox -R -n -r $rate -c 2 -p ${bass%:}" \
    -v 0.25 "|sox -R -n -r $rate -c 2 -p ${tick%:}" \
    -C 1 "$out/music_play.ogg" lowpass 8000 gain -n -3
printf '{"$type": "AudioClipAsset", "file": "audio/%s.ogg"}\n' music_play > "$out/music_play.json"
echo "make_sounds.sh: wrote $(ls "$out" | wc -l) files to $out"
