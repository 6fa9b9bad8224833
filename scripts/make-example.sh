#!/usr/bin/env bash
# Makes the built-in example: a spoken passage dense in s, sh and z sounds, spoken by espeak-ng
# and brightened like a close vocal recording, at 48 kHz, in mono and in stereo.
#   scripts/make-example.sh [FOLDER]     (default: out/example)
# Writes FOLDER/speech-mono.wav and FOLDER/speech-stereo.wav (16-bit WAV).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-out/example}
mkdir -p "$dir"

text="She sells seashells by the seashore. Six sharp sausages sizzle in the pan,
and Susan's sister says it is such a shame. The sunshine shows us sixty sheep crossing
the zigzag pass. Zoe's shoes squeak softly, so she sits in silence."

spoken=$(mktemp --suffix=.wav)
trap 'rm -f "$spoken"' EXIT
espeak-ng -v en-us+f2 -s 150 -w "$spoken" "$text"

# 48 kHz; a 6 dB shelf from 5 kHz up makes the voice as bright as a close vocal microphone
# does; room for the shelf first, then peaks at -1 dBFS. -R: the same dither on every run.
sox -R "$spoken" -r 48000 -b 16 "$dir/speech-mono.wav" gain -6 treble +6 5k gain -n -1
# Stereo: the voice a little left of centre, the right channel 0.4 ms later (about 14 cm).
sox -R "$dir/speech-mono.wav" "$dir/speech-stereo.wav" remix 1v0.95 1v0.85 delay 0 0.0004 gain -n -1

echo "example: $dir/speech-mono.wav, $dir/speech-stereo.wav"
