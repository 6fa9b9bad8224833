#!/usr/bin/env bash
# Draws the spectrograms of the example's first sentences before and after de-essing: the
# first 4.3 s ("She sells seashells by the seashore. Six sharp sausages"), 0 to 12 kHz, first
# channel. The sibilants are the tall columns of noise above 5 kHz.
#   scripts/draw-example-pictures.sh BEFORE AFTER FOLDER
# Writes FOLDER/example-before.png and FOLDER/example-after.png.
set -euo pipefail
before=$1
after=$2
dir=$3
mkdir -p "$dir"
draw() {
  sox "$1" -n remix 1 trim 0 4.3 rate 24k spectrogram -x 1200 -y 513 -z 80 -t "$2" -c "" -o "$3"
}
draw "$before" "Before: the example's first 4.3 s" "$dir/example-before.png"
draw "$after" "After hushkite-render, preset Basic DeEss" "$dir/example-after.png"
echo "spectrograms: $dir/example-before.png, $dir/example-after.png"
