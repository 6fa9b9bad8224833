#!/usr/bin/env bash
# The main job: installs what is needed, builds, makes the built-in example (a spoken passage
# full of s, sh and z sounds, mono and stereo) and de-esses it with hushkite-render, which loads
# the built Hushkite.so as a VST2 host does, with the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "== Building"
bash scripts/build.sh build

echo "== Making the example"
dir=out/example
bash scripts/make-example.sh "$dir"

for layout in mono stereo; do
  echo "== De-essing the $layout example"
  build/hushkite-render "$dir/speech-$layout.wav" "$dir/speech-$layout-deessed.wav"
done

echo "== Pictures"
bash scripts/draw-example-pictures.sh "$dir/speech-mono.wav" "$dir/speech-mono-deessed.wav" "$dir"

echo
echo "Listen to $dir/speech-mono.wav against $dir/speech-mono-deessed.wav"
echo "(and the stereo pair beside them)."
