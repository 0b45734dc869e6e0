#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Synthesises the action sounds into data/sounds/action_<name>.wav.

These are the sounds the game plays, with the action sounds setting on, for a step, a push, a
bump, a fall into a hole, a hole that fills up, a smashed hard egg, undo, redo, a run that can no
longer be finished and the end of a run. Each is made here from sines and noise alone, nothing
recorded, so the files are entirely ours; the output is deterministic (every sound has its own
seed), and the asset test runs this script again and compares the files byte for byte.

They sit under the egg sounds: every peak is at about -12 dBFS (the egg sounds peak at -6), and
the frequent ones (step, push, bump) are quieter still. Files are RIFF/WAVE with exactly a 16-byte
"fmt " chunk and a "data" chunk: PCM, 16 bits, 1 channel, 44100 Hz.

Usage: /usr/bin/python3 tools/sound/make_action_sounds.py [output_dir]
"""

import os
import struct
import sys

import numpy as np

from make_egg_sounds import band  # the same soft-edged band filter as the egg sounds

RATE = 44100
EDGE_FADE = 0.003  # seconds of fade at both ends, so nothing clicks

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def seconds(n):
    return np.arange(int(RATE * n)) / RATE


def glide_tone(t, start_hz, end_hz, harmonics=(1.0,)):
    """A tone whose pitch moves exponentially from start_hz to end_hz over t."""
    length = t[-1] if len(t) > 1 else 1.0
    freq = start_hz * (end_hz / start_hz) ** (t / length)
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    return sum(a * np.sin((i + 1) * phase) for i, a in enumerate(harmonics))


def note(t, hz, tau):
    """A soft struck note: a sine with a little octave, decaying with time constant tau."""
    return (np.sin(2 * np.pi * hz * t) + 0.25 * np.sin(4 * np.pi * hz * t)) * np.exp(-t / tau)


def soften(part):
    """A part's own edges faded (2 ms in, 15 ms out): a part that starts or stops on a non-zero
    sample clicks, which shows as a line through every frequency in a spectrogram."""
    part = part.copy()
    fade_in = min(len(part), int(RATE * 0.002))
    fade_out = min(len(part), int(RATE * 0.015))
    part[:fade_in] *= np.linspace(0.0, 1.0, fade_in)
    part[len(part) - fade_out:] *= np.linspace(1.0, 0.0, fade_out)
    return part


def place(length_s, parts):
    """Mixes (start seconds, signal) parts into one signal of length_s seconds, each softened."""
    out = np.zeros(int(RATE * length_s))
    for start, part in parts:
        i = int(RATE * start)
        n = min(len(part), len(out) - i)
        out[i:i + n] += soften(part[:n])
    return out


def step(rng):
    t = seconds(0.09)
    thump = np.sin(2 * np.pi * 110 * t) * np.exp(-t / 0.018)
    scuff = band(rng.standard_normal(len(t)), 200, 1800) * np.exp(-t / 0.012)
    return thump + 0.5 * scuff / np.abs(scuff).max()


def push(rng):
    t = seconds(0.18)
    envelope = (1 - np.exp(-t / 0.015)) * np.exp(-t / 0.06)
    scrape = band(rng.standard_normal(len(t)), 250, 1400) * envelope
    roll = np.sin(2 * np.pi * 75 * t) * envelope
    return scrape / np.abs(scrape).max() + 0.6 * roll


def bump(rng):
    t = seconds(0.12)
    thud = glide_tone(t, 95, 70) * np.exp(-t / 0.025)
    knock = band(rng.standard_normal(len(t)), 400, 2500) * np.exp(-t / 0.004)
    return thud + 0.35 * knock / np.abs(knock).max()


def drop(rng):
    t = seconds(0.32)
    fall = glide_tone(t, 700, 160, (1.0, 0.2)) * np.exp(-t / 0.12)
    t2 = seconds(0.1)
    land = np.sin(2 * np.pi * 90 * t2) * np.exp(-t2 / 0.03)
    land += 0.4 * band(rng.standard_normal(len(t2)), 150, 900) * np.exp(-t2 / 0.02)
    return place(0.36, [(0.0, 0.7 * fall), (0.18, land)])


def fill(rng):
    t = seconds(0.5)
    shimmer = 0.05 * band(rng.standard_normal(len(t)), 3000, 8000) * np.exp(-t / 0.05)
    return place(0.6, [(0.0, note(t, 1046.5, 0.14) + shimmer), (0.09, note(t, 1568.0, 0.18))])


def smash(rng):
    t = seconds(0.55)
    boom = glide_tone(t, 120, 45) * np.exp(-t / 0.12)
    crash = band(rng.standard_normal(len(t)), 600, 7000) * np.exp(-t / 0.07)
    grit = band(rng.standard_normal(len(t)), 2000, 9000) * np.exp(-t / 0.2)
    return boom + 0.7 * crash / np.abs(crash).max() + 0.08 * grit / np.abs(grit).max()


def undo(rng):
    t = seconds(0.12)
    return glide_tone(t, 880, 440, (1.0, 0.3, 0.1)) * np.exp(-t / 0.05)


def redo(rng):
    t = seconds(0.12)
    return glide_tone(t, 440, 880, (1.0, 0.3, 0.1)) * np.exp(-t / 0.05)


def lost(rng):
    t = seconds(0.5)
    return place(0.8, [(0.0, note(t, 220.0, 0.18)), (0.22, note(t, 174.6, 0.25))])


def run_end(rng):
    t = seconds(0.6)
    notes = [(0.0, 523.3), (0.11, 659.3), (0.22, 784.0), (0.33, 1046.5)]
    return place(1.0, [(start, note(t, hz, 0.22)) for start, hz in notes])


# Slot order, as the game's ActionSound names them: (file name, recipe, seed, peak in dBFS).
SOUNDS = [
    ("step", step, 101, -18.0),
    ("push", push, 102, -15.0),
    ("bump", bump, 103, -15.0),
    ("drop", drop, 104, -12.0),
    ("fill", fill, 105, -12.0),
    ("smash", smash, 106, -12.0),
    ("undo", undo, 107, -15.0),
    ("redo", redo, 108, -15.0),
    ("lost", lost, 109, -12.0),
    ("run_end", run_end, 110, -12.0),
]


def shape_edges(signal):
    n = len(signal)
    fade = int(RATE * EDGE_FADE)
    signal[:fade] *= np.linspace(0.0, 1.0, fade)
    signal[n - fade:] *= np.linspace(1.0, 0.0, fade)
    return signal


def render(recipe, seed, peak_db):
    signal = band(recipe(np.random.default_rng(seed)), 30, 0)  # no DC, no rumble
    signal = shape_edges(signal)
    signal *= 10 ** (peak_db / 20) / np.abs(signal).max()
    return np.round(signal * 32767).astype("<i2")


def wav_bytes(samples):
    """A mono RIFF/WAVE file with exactly two chunks: "fmt " (16 bytes) and "data"."""
    data = samples.tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, recipe, seed, peak_db in SOUNDS:
        samples = render(recipe, seed, peak_db)
        path = os.path.join(out_dir, "action_%s.wav" % name)
        with open(path, "wb") as f:
            f.write(wav_bytes(samples))
        print("%s: %d frames, %d bytes" % (path, len(samples), os.path.getsize(path)))


if __name__ == "__main__":
    main()
