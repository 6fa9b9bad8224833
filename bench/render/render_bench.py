#!/usr/bin/env python3
"""Whole-file cost of Hushkite through hushkite-render.

Makes a 60-second stereo file (the built-in spoken example, repeated: speech dense in s, sh
and z sounds, 48 kHz, 16 bit) and renders it with hushkite-render through three modules in
turn, several times each, interleaved:
  - bench/PassThrough.so: copies its inputs to its outputs; its time is the host's own share
    (reading, converting, writing the file, loading the module);
  - Hushkite.so: the plug-in as shipped (block-wise processing);
  - bench/HushkitePerSample.so: the same plug-in whose ProcessBlock runs the per-sample
    reference loop (plugin/reference/).
Hushkite runs with its default settings (LWR 24 dB/oct, Split Band) and again with the
linear-phase crossover. Prints the median wall time of each, the plug-in's share (its time
minus the pass-through's) per stereo frame, and the multiple of real time.

Usage: bench/render/render_bench.py [BUILD_DIR] [RUNS]   (defaults: build, 7)
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SECONDS = 60.0
RATE = 48000


def make_input(folder):
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "make-example.sh"), folder], check=True,
                   stdout=subprocess.DEVNULL)
    speech = os.path.join(folder, "speech-stereo.wav")
    long_file = os.path.join(folder, "speech-stereo-60s.wav")
    # Enough repeats of the 16.7 s passage, then cut to exactly 60 s.
    subprocess.run(["sox", speech, long_file, "repeat", "4", "trim", "0", str(SECONDS)], check=True)
    return long_file


def render(build, module, settings, source, target):
    command = [os.path.join(build, "hushkite-render"), "-q", "--plugin", module]
    for setting in settings:
        command += ["--set", setting]
    command += [source, target]
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    passthrough = os.path.join(build, "bench", "PassThrough.so")
    fast = os.path.join(build, "Hushkite.so")
    per_sample = os.path.join(build, "bench", "HushkitePerSample.so")
    linear_phase = ["X-over=LinearPhase"]
    cases = [
        ("pass-through", passthrough, []),
        ("Hushkite LWR 24, Split Band", fast, []),
        ("  per-sample loop", per_sample, []),
        ("Hushkite LinearPhase, Split Band", fast, linear_phase),
        ("  per-sample loop", per_sample, linear_phase),
    ]
    with tempfile.TemporaryDirectory() as folder:
        source = make_input(folder)
        target = os.path.join(folder, "out.wav")
        times = {i: [] for i in range(len(cases))}
        for _ in range(runs):
            for i, (_, module, settings) in enumerate(cases):
                times[i].append(render(build, module, settings, source, target))

    frames = SECONDS * RATE
    base = statistics.median(times[0])
    print(f"60 s stereo, 48 kHz, 16-bit WAV; median of {runs} runs of hushkite-render")
    print(f"{'module':34} {'wall s':>8} {'x real time':>12} {'plug-in s':>10} {'plug-in ns/frame':>17}")
    for i, (name, _, _) in enumerate(cases):
        median = statistics.median(times[i])
        share = median - base
        share_text = "" if i == 0 else f"{share:10.3f} {share / frames * 1e9:17.1f}"
        print(f"{name:34} {median:8.3f} {SECONDS / median:12.0f} {share_text}")


if __name__ == "__main__":
    main()
