#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Synthesises the three egg-cracking sounds into data/sounds/egg_crack_{0,1,2}.wav.

Each sound is built from the parts one hears when an egg shell gives way:
  - a sharp first crack: a few milliseconds of bright noise and a dull knock under it,
  - a handful of smaller cracks as the shell splits further,
  - the crunch of shell fragments: dense tiny grains that thin out over time,
  - a short ring of small shell pieces (damped high partials),
  - a soft wet tail, low-passed noise, for the inside of the egg.

The game compiles the files in and relies on their exact lengths (the frame counts below), so
they are fixed here; everything else is free to change. Output is deterministic: every sound
has its own seed. Files are plain RIFF/WAVE with exactly a 16-byte "fmt " chunk and a "data"
chunk: PCM, 16 bits, 2 channels, 44100 Hz.

Usage: /usr/bin/python3 tools/sound/make_egg_sounds.py [output_dir]
"""

import os
import struct
import sys

import numpy as np

RATE = 44100
PEAK = 0.5  # about -6 dBFS: loud enough, and pitched-up playback never clips
EDGE_FADE = 0.004  # seconds of fade-in and at least this much fade-out, so nothing clicks

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


# The three sounds: frame count (fixed by the game), seed, and the character of each.
SOUNDS = [
    dict(frames=20998, seed=11, cracks=4, crunch=0.22, crunch_density=900, ring_hz=3400,
         knock_hz=190, wet=0.10),
    dict(frames=25343, seed=23, cracks=6, crunch=0.32, crunch_density=700, ring_hz=2700,
         knock_hz=150, wet=0.18),
    dict(frames=22085, seed=37, cracks=3, crunch=0.26, crunch_density=1100, ring_hz=4100,
         knock_hz=230, wet=0.07),
]


def band(signal, low_hz, high_hz):
    """Band-limits a signal with a soft-edged mask in the frequency domain."""
    spectrum = np.fft.rfft(signal)
    freqs = np.fft.rfftfreq(len(signal), 1.0 / RATE)
    mask = np.ones_like(freqs)
    if low_hz > 0:
        mask *= 1.0 / (1.0 + (low_hz / np.maximum(freqs, 1.0)) ** 4)
    if high_hz > 0:
        mask *= 1.0 / (1.0 + (freqs / high_hz) ** 4)
    return np.fft.irfft(spectrum * mask, len(signal))


def decay(length, seconds):
    """Exponential decay envelope with the given time constant."""
    t = np.arange(length) / RATE
    return np.exp(-t / seconds)


def add_at(out, start, grain):
    """Mixes a grain into out from sample `start`, cutting what does not fit."""
    if start >= len(out):
        return
    end = min(len(out), start + len(grain))
    out[start:end] += grain[: end - start]


def crack(rng, strength, brightness):
    """One crack: a few ms of noise with an instant attack, brighter for a harder crack."""
    length = int(RATE * rng.uniform(0.004, 0.012))
    noise = rng.standard_normal(length) * decay(length, rng.uniform(0.0012, 0.003))
    noise = band(noise, 1200 * brightness, 9000 * brightness)
    return strength * noise / (np.abs(noise).max() + 1e-9)


def knock(rng, freq, length_s):
    """The dull body of the first crack: a low damped sine with a slight downward glide."""
    length = int(RATE * length_s)
    t = np.arange(length) / RATE
    glide = freq * (1.0 - 0.25 * t / length_s)
    phase = 2 * np.pi * np.cumsum(glide) / RATE
    return np.sin(phase + rng.uniform(0, np.pi)) * decay(length, 0.018)


def ring(rng, base_hz, length_s):
    """Small shell pieces ringing: three inharmonic damped partials."""
    length = int(RATE * length_s)
    t = np.arange(length) / RATE
    out = np.zeros(length)
    for ratio, amp, tau in ((1.0, 1.0, 0.020), (1.47, 0.6, 0.014), (2.09, 0.35, 0.009)):
        freq = base_hz * ratio * rng.uniform(0.97, 1.03)
        out += amp * np.sin(2 * np.pi * freq * t + rng.uniform(0, 2 * np.pi)) * np.exp(-t / tau)
    return out


def crunch(rng, length, start, duration, density):
    """Shell fragments grinding: many tiny grains whose rate and loudness fall off."""
    out = np.zeros(length)
    t = 0.0
    while t < duration:
        progress = t / duration
        rate = density * (1.0 - progress) ** 1.5 + 40
        t += rng.exponential(1.0 / rate)
        size = int(RATE * rng.uniform(0.0003, 0.0015))
        grain = rng.standard_normal(size) * np.hanning(size)
        amp = (1.0 - progress) ** 2 * rng.uniform(0.2, 1.0)
        add_at(out, start + int(t * RATE), amp * grain)
    return band(out, 1500, 7000)


def wet_tail(rng, length, start, amount):
    """The egg's inside: soft low noise swelling and dying away."""
    out = np.zeros(length)
    body = length - start  # runs to the end, so its envelope never stops short
    t = np.arange(body) / RATE
    envelope = (1 - np.exp(-t / 0.02)) * np.exp(-t / 0.06)
    noise = band(rng.standard_normal(body), 250, 900) * envelope
    add_at(out, start, amount * noise / (np.abs(noise).max() + 1e-9))
    return out


def channel(rng, recipe, pan):
    """One channel of a sound; `pan` shifts the balance of the later cracks a little."""
    frames = recipe["frames"]
    out = np.zeros(frames)
    onset = int(RATE * 0.008)

    add_at(out, onset, crack(rng, 1.0, 1.0))
    add_at(out, onset, 0.45 * knock(rng, recipe["knock_hz"], 0.08))
    add_at(out, onset + int(RATE * 0.002), 0.18 * ring(rng, recipe["ring_hz"], 0.09))

    t = 0.012
    for i in range(recipe["cracks"]):
        t += rng.uniform(0.010, 0.045)
        strength = rng.uniform(0.25, 0.7) * (0.85 ** i) * (1.0 + pan * rng.uniform(-0.3, 0.3))
        add_at(out, onset + int(RATE * t), crack(rng, strength, rng.uniform(0.7, 1.2)))

    out += 0.35 * crunch(rng, frames, onset + int(RATE * 0.01), recipe["crunch"],
                         recipe["crunch_density"])
    out += wet_tail(rng, frames, onset + int(RATE * 0.03), recipe["wet"])
    return out


def shape_edges(signal):
    """Fades the very start and the end so the sound starts and stops at silence."""
    n = len(signal)
    fade_in = int(RATE * EDGE_FADE)
    signal[:fade_in] *= np.linspace(0.0, 1.0, fade_in) ** 2
    fade_out = max(int(n * 0.25), int(RATE * EDGE_FADE))
    signal[n - fade_out:] *= np.cos(np.linspace(0.0, np.pi / 2, fade_out)) ** 2
    return signal


def render(recipe):
    """Both channels of one sound as an int16 array of shape (frames, 2)."""
    rng = np.random.default_rng(recipe["seed"])
    left = channel(np.random.default_rng(rng.integers(1 << 32)), recipe, -1.0)
    right = channel(np.random.default_rng(rng.integers(1 << 32)), recipe, 1.0)
    # Keep the channels mostly shared so the crack sits in the middle, with some width.
    mid = 0.5 * (left + right)
    stereo = np.stack([0.7 * mid + 0.3 * left, 0.7 * mid + 0.3 * right], axis=1)
    for c in range(2):
        stereo[:, c] = shape_edges(band(stereo[:, c], 30, 0))  # no DC, no rumble
    stereo *= PEAK / np.abs(stereo).max()
    return np.round(stereo * 32767).astype("<i2")


def wav_bytes(samples):
    """A RIFF/WAVE file with exactly two chunks: "fmt " (16 bytes) and "data"."""
    data = samples.tobytes()
    channels = samples.shape[1]
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for slot, recipe in enumerate(SOUNDS):
        samples = render(recipe)
        assert samples.shape == (recipe["frames"], 2)
        path = os.path.join(out_dir, "egg_crack_%d.wav" % slot)
        with open(path, "wb") as f:
            f.write(wav_bytes(samples))
        print("%s: %d frames, %d bytes" % (path, recipe["frames"], os.path.getsize(path)))


if __name__ == "__main__":
    main()
