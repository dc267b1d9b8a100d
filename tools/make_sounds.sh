#!/bin/sh
# Generates the game's short sound clips into content/audio/ with sox.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/content/audio"
mkdir -p "$out"
command -v sox >/dev/null || { echo "make_sounds.sh: sox is not installed (make deps)" >&2; exit 1; }
# hit: a short plucked knock
sox -n -r 22050 -c 1 -b 16 "$out/hit.wav" synth 0.12 pluck 180 fade 0 0.12 0.08 gain -3
# whoosh: filtered noise swelling and fading
sox -n -r 22050 -c 1 -b 16 "$out/whoosh.wav" synth 0.45 pinknoise bandpass 900 1.5 fade q 0.2 0.45 0.25 gain -6
# win: a rising three-note chime
sox -n -r 22050 -c 1 -b 16 "$out/win.wav" synth 0.18 sine 523.25 : synth 0.18 sine 659.25 : synth 0.4 sine 783.99 fade 0 0.4 0.3 gain -6
for name in hit whoosh win; do
    printf '{"$type": "AudioClipAsset", "file": "audio/%s.wav"}\n' "$name" > "$out/$name.json"
done
echo "make_sounds.sh: wrote $(ls "$out" | wc -l) files to $out"
