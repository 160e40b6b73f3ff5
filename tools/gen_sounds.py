#!/usr/bin/env python3
"""Synthesises every sound effect and music track of Ricochet Rink.

    python3 tools/gen_sounds.py [OUTPUT_DIR [NAME...]]   (default: assets/Sounds, every clip)
    python3 tools/gen_sounds.py --check OUTPUT_DIR       (effects only; the music is compared)

Effects: 16-bit mono WAV at 44100 Hz, one file per clip, named after the clip the game asks
for. Music (gen_music.py): Ogg Vorbis, stereo, 44100 Hz, encoded with oggenc (Debian:
vorbis-tools); the hash of each track before encoding and of its file go to music.sha256.
Every random choice comes from a generator seeded per clip, so each run writes identical bytes.
--check exits 1, naming the track, when the music the script makes or the committed file no
longer match music.sha256.
"""

import hashlib
import math
import os
import random
import struct
import subprocess
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_music  # noqa: E402

SR = 44100
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- basics

def secs(t):
    return int(round(t * SR))


def zeros(n):
    return [0.0] * n


def add(dst, src, start=0, gain=1.0):
    """Mixes src into dst at sample offset start, growing dst as needed."""
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def mul(sig, env):
    return [a * b for a, b in zip(sig, env)]


def scale(sig, g):
    return [v * g for v in sig]


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def normalise(sig, peak):
    top = max(abs(v) for v in sig)
    return scale(sig, peak / top) if top > 0 else sig


def fade(sig, t_in=0.002, t_out=0.01):
    """Short ramps at both ends: a one-shot must start and stop at zero."""
    out = list(sig)
    n = len(out)
    a, b = min(secs(t_in), n), min(secs(t_out), n)
    for i in range(a):
        out[i] *= i / a
    for i in range(b):
        out[n - 1 - i] *= i / b
    return out


def mtof(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ---------------------------------------------------------------- oscillators

def _blep(t, dt):
    # Smooths the jump of a square/saw so high notes do not alias into hiss.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def _freqs(freq, n):
    if callable(freq):
        return [freq(i / SR) for i in range(n)]
    return [float(freq)] * n


def sine(freq, n, phase=0.0):
    out = [0.0] * n
    for i, f in enumerate(_freqs(freq, n)):
        out[i] = math.sin(TAU * phase)
        phase += f / SR
        phase -= math.floor(phase)
    return out


def tri(freq, n, phase=0.0):
    out = [0.0] * n
    for i, f in enumerate(_freqs(freq, n)):
        out[i] = 1.0 - 4.0 * abs(phase - 0.5)
        phase += f / SR
        phase -= math.floor(phase)
    return out


def saw(freq, n, phase=0.0):
    out = [0.0] * n
    for i, f in enumerate(_freqs(freq, n)):
        dt = f / SR
        out[i] = 2.0 * phase - 1.0 - _blep(phase, dt)
        phase += dt
        phase -= math.floor(phase)
    return out


def pulse(freq, n, duty=0.5, phase=0.0):
    out = [0.0] * n
    dc = 2.0 * duty - 1.0
    for i, f in enumerate(_freqs(freq, n)):
        dt = f / SR
        v = 1.0 if phase < duty else -1.0
        q = phase - duty
        if q < 0.0:
            q += 1.0
        out[i] = v + _blep(phase, dt) - _blep(q, dt) - dc
        phase += dt
        phase -= math.floor(phase)
    return out


# ---------------------------------------------------------------- envelopes

def env_exp(n, tau, attack=0.002):
    a = max(1, secs(attack))
    k = math.exp(-1.0 / (tau * SR))
    out = [0.0] * n
    g = 1.0
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = g
            g *= k
    return out


def env_adsr(t_on, a, d, s, r):
    """Attack/decay/sustain while held for t_on seconds, then release r."""
    n_on, n_a, n_d, n_r = secs(t_on), max(1, secs(a)), max(1, secs(d)), max(1, secs(r))
    out = [0.0] * (n_on + n_r)
    level = 0.0
    for i in range(n_on):
        if i < n_a:
            level = i / n_a
        elif i < n_a + n_d:
            level = 1.0 - (1.0 - s) * (i - n_a) / n_d
        else:
            level = s
        out[i] = level
    for i in range(n_r):
        out[n_on + i] = level * (1.0 - i / n_r)
    return out


def env_points(n, points):
    """Piecewise-linear envelope through (time, level) points."""
    out = [0.0] * n
    pts = [(secs(t), v) for t, v in points]
    for i in range(n):
        for k in range(len(pts) - 1):
            (i0, v0), (i1, v1) = pts[k], pts[k + 1]
            if i0 <= i < i1:
                out[i] = v0 + (v1 - v0) * (i - i0) / max(1, i1 - i0)
                break
        else:
            out[i] = pts[-1][1] if i >= pts[-1][0] else 0.0
    return out


# ---------------------------------------------------------------- filters

def lowpass(sig, fc, y=0.0):
    a = 1.0 - math.exp(-TAU * fc / SR)
    out = [0.0] * len(sig)
    for i, x in enumerate(sig):
        y += a * (x - y)
        out[i] = y
    return out


def highpass(sig, fc):
    return [x - y for x, y in zip(sig, lowpass(sig, fc))]


def bandpass(sig, f0, q):
    """Resonant band-pass (unit gain at f0)."""
    w = TAU * f0 / SR
    alpha = math.sin(w) / (2.0 * q)
    a0 = 1.0 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(sig)
    for i, x in enumerate(sig):
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def sweep_bandpass(sig, fc_of_t, damping=0.5):
    """State-variable band-pass whose centre follows fc_of_t(seconds)."""
    low = band = 0.0
    out = [0.0] * len(sig)
    for i, x in enumerate(sig):
        f = 2.0 * math.sin(math.pi * min(fc_of_t(i / SR), SR / 6.0) / SR)
        high = x - low - damping * band
        band += f * high
        low += f * band
        out[i] = band
    return out


def echo(sig, delay, feedback, mix):
    d = secs(delay)
    out = list(sig) + [0.0] * (d * 4)
    for i in range(d, len(out)):
        out[i] += out[i - d] * feedback
    return [a + (b - a) * mix for a, b in zip(list(sig) + [0.0] * (d * 4), out)]


# ---------------------------------------------------------------- output

def write_wav(path, sig):
    ints = [max(-32767, min(32767, int(round(v * 32767.0)))) for v in sig]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


# ================================================================ effects

def hit(pitch, noise_fc, seed):
    # Stick blade on puck: a hard click of filtered noise over a very short
    # woody ring, with a low knock for weight.
    rng = random.Random(seed)
    n = secs(0.16)
    click = mul(bandpass(noise(rng, n), noise_fc, 1.3), env_exp(n, 0.006, 0.0005))
    ring = mul(sine(lambda t: 820.0 * pitch * (1.0 + 0.35 * math.exp(-t / 0.01)), n),
               env_exp(n, 0.025, 0.0005))
    ring2 = mul(sine(1930.0 * pitch, n), env_exp(n, 0.012, 0.0005))
    knock = mul(sine(lambda t: 170.0 * pitch * (1.0 + math.exp(-t / 0.008)), n),
                env_exp(n, 0.03, 0.001))
    out = zeros(n)
    for part, g in ((click, 1.0), (ring, 0.45), (ring2, 0.25), (knock, 0.5)):
        add(out, part, 0, g)
    return fade(normalise(out, 0.85), 0.0005, 0.02)


def hitted(pitch, grunt_hz, seed):
    # Puck into a player: padded thud, then a short "uh" from the player,
    # made of a falling buzz through two vowel formants.
    rng = random.Random(seed)
    n = secs(0.45)
    thud = mul(sine(lambda t: pitch * (60.0 + 90.0 * math.exp(-t / 0.03)), n), env_exp(n, 0.07))
    body = mul(lowpass(noise(rng, n), 500.0), env_exp(n, 0.035))
    g_len = secs(0.24)
    wobble = rng.uniform(0.0, 1.0)
    buzz = saw(lambda t: grunt_hz * (1.06 - 0.28 * t / 0.24) * (1.0 + 0.02 * math.sin(TAU * (7.0 * t + wobble))), g_len)
    buzz = lowpass(lowpass(buzz, 1400.0), 1400.0)
    vowel = [a + 0.7 * b for a, b in zip(bandpass(buzz, 650.0, 5.0), bandpass(buzz, 1100.0, 6.0))]
    vowel = mul(vowel, env_points(g_len, [(0.0, 0.0), (0.03, 1.0), (0.12, 0.7), (0.24, 0.0)]))
    out = zeros(n)
    add(out, thud, 0, 1.0)
    add(out, lowpass(body, 500.0), 0, 1.2)
    # The grunt stays well under the thud.
    add(out, normalise(vowel, 0.35), secs(0.04), 1.0)
    return fade(normalise(out, 0.85), 0.001, 0.03)


def goal_horn():
    # A big detuned A-major chord of saws, darkened, with a rising attack
    # like a compressed-air horn coming up to pressure.
    n = secs(1.55)
    out = zeros(n)
    for hz, g in ((110.0, 1.0), (138.59, 0.55), (164.81, 0.7), (220.0, 0.45), (277.18, 0.25)):
        for det in (0.997, 1.003):
            f = lambda t, hz=hz, det=det: hz * det * (1.0 - 0.04 * math.exp(-t / 0.06)) * (1.0 + 0.004 * math.sin(TAU * 5.5 * t))
            add(out, saw(f, n), 0, g)
    out = lowpass(lowpass(out, 1700.0), 2400.0)
    body = bandpass(out, 620.0, 2.0)
    out = [a + 0.8 * b for a, b in zip(out, body)]
    growl = [1.0 + 0.12 * math.sin(TAU * 29.0 * i / SR) for i in range(n)]
    env = env_points(n, [(0.0, 0.0), (0.07, 1.0), (1.25, 0.92), (1.55, 0.0)])
    return fade(normalise(mul(mul(out, growl), env), 0.85))


def win_whistle():
    # Pea whistle: the rattling pea modulates pitch and loudness ~32 times a
    # second. One short blast, then the long one.
    rng = random.Random(71)
    n = secs(1.05)
    f = lambda t: 2900.0 + 170.0 * math.sin(TAU * 32.0 * t)
    tone = sine(f, n)
    over = sine(lambda t: 2.0 * f(t), n)
    breath = bandpass(noise(rng, n), 2900.0, 3.0)
    trill = [0.72 + 0.28 * math.sin(TAU * 32.0 * i / SR + 1.0) for i in range(n)]
    sig = [(a + 0.12 * b) * m + 0.5 * c for a, b, c, m in zip(tone, over, breath, trill)]
    env = env_points(n, [(0.0, 0.0), (0.015, 1.0), (0.2, 0.95), (0.23, 0.0), (0.31, 0.0),
                          (0.33, 1.0), (0.85, 0.85), (1.03, 0.0)])
    return fade(normalise(mul(sig, env), 0.55))


def chime(notes, tau, shimmer=0.0, seed=0):
    """Bell-like notes: (start_s, hz, gain) each with a few bright partials."""
    rng = random.Random(seed)
    length = max(s for s, _, _ in notes) + tau * 6.0
    out = zeros(secs(length))
    for start, hz, g in notes:
        n = secs(tau * 6.0)
        tone = zeros(n)
        for ratio, pg, pt in ((1.0, 1.0, 1.0), (2.0, 0.35, 0.5), (2.76, 0.2, 0.3), (4.07, 0.08, 0.2)):
            if hz * ratio < SR * 0.45:
                add(tone, mul(sine(hz * ratio, n, rng.random()), env_exp(n, tau * pt, 0.001)), 0, pg)
        if shimmer:
            add(tone, mul(sine(hz + shimmer, n), env_exp(n, tau, 0.001)), 0, 0.6)
        add(out, tone, secs(start), g)
    return out


def star():
    out = chime([(0.0, 1318.5, 1.0), (0.09, 1975.5, 0.9), (0.18, 2637.0, 0.5)], 0.22, 3.0, 5)
    rng = random.Random(6)
    sparkle = mul(highpass(noise(rng, secs(0.05)), 5000.0), env_exp(secs(0.05), 0.008))
    add(out, sparkle, 0, 0.3)
    return fade(normalise(out[:secs(1.1)], 0.8), 0.001, 0.15)


def appear():
    # Air rushing in, closed by a soft pop as the puck lands.
    rng = random.Random(17)
    n = secs(0.36)
    whoosh = sweep_bandpass(noise(rng, n), lambda t: 400.0 * (6.0 ** min(1.0, t / 0.16)), 0.7)
    whoosh = mul(whoosh, env_points(n, [(0.0, 0.0), (0.12, 1.0), (0.2, 0.3), (0.36, 0.0)]))
    pn = secs(0.12)
    pop = mul(sine(lambda t: 260.0 + 500.0 * min(1.0, t / 0.04), pn), env_exp(pn, 0.03, 0.003))
    out = zeros(n)
    add(out, whoosh, 0, 0.6)
    add(out, pop, secs(0.13), 1.0)
    return fade(normalise(out, 0.7))


def lose():
    # Three falling half steps and a long sagging note: the classic "wah-wah".
    out = zeros(secs(1.3))
    notes = [(0.0, 67, 0.2), (0.22, 66, 0.2), (0.44, 65, 0.2), (0.66, 64, 0.48)]
    for start, m, dur in notes:
        last = m == 64
        hz = mtof(m)
        f = (lambda t, hz=hz: hz * (1.0 - 0.02 * min(1.0, t / 0.5)) * (1.0 + 0.012 * math.sin(TAU * 6.0 * t) * min(1.0, t / 0.15))) if last else hz
        env = env_adsr(dur, 0.01, 0.08, 0.75, 0.12)
        n = len(env)
        voice = [0.6 * a + 0.4 * b for a, b in zip(pulse(f, n, 0.5), tri(f, n))]
        # A mute opening and closing on each note.
        voice = sweep_bandpass(voice, lambda t, d=dur: 500.0 + 1500.0 * math.sin(math.pi * min(1.0, t / (d + 0.12))), 0.9)
        add(out, mul(voice, env), secs(start))
    return fade(normalise(out, 0.8))


def glass():
    # A sharp crack, then shards: short resonant noise bursts and tinkling
    # high pings scattered over the first few hundred milliseconds.
    rng = random.Random(23)
    n = secs(0.95)
    out = zeros(n)
    crack_n = secs(0.04)
    add(out, mul(highpass(noise(rng, crack_n), 2000.0), env_exp(crack_n, 0.008, 0.0005)), 0, 1.0)
    for k in range(16):
        start = secs(0.35 * rng.random() ** 1.6)
        bn = secs(0.06)
        burst = bandpass(noise(rng, bn), rng.uniform(3000.0, 9000.0), rng.uniform(6.0, 14.0))
        add(out, mul(burst, env_exp(bn, rng.uniform(0.004, 0.014), 0.0005)), start, rng.uniform(1.5, 3.0))
        pn = secs(0.45)
        ping = mul(sine(rng.uniform(2500.0, 8000.0), pn), env_exp(pn, rng.uniform(0.04, 0.16), 0.0005))
        add(out, ping, start, rng.uniform(0.1, 0.35))
    out = out[:n]
    return fade(normalise(out, 0.8), 0.0005, 0.08)


def bonus():
    # Fast rising C-major arpeggio of slightly detuned bells, with an echo.
    steps = [72, 76, 79, 84, 88, 91, 96]
    notes = [(0.055 * i, mtof(m), 0.9 if i < 6 else 0.7) for i, m in enumerate(steps)]
    out = chime(notes, 0.16, 4.5, 9)
    trem = [1.0 + 0.25 * math.sin(TAU * 9.0 * i / SR) for i in range(len(out))]
    out = echo(mul(out, trem), 0.12, 0.35, 0.5)
    return fade(normalise(out[:secs(1.25)], 0.8), 0.001, 0.15)


def spectators():
    # Crowd roar: broadband murmur plus a couple of dozen "voices" (buzzy
    # tones with their own vibrato and timing) pushed through vowel
    # formants, all swelling together and dying away.
    rng = random.Random(31)
    n = secs(2.2)
    murmur = highpass(lowpass(noise(rng, n), 1400.0), 180.0)
    murmur = [a + 0.8 * b for a, b in zip(bandpass(murmur, 520.0, 1.0), bandpass(murmur, 1500.0, 1.4))]
    voices = zeros(n)
    for k in range(24):
        start = rng.uniform(0.0, 0.6)
        length = rng.uniform(0.9, 1.6)
        vn = secs(length)
        f0 = rng.uniform(140.0, 420.0)
        rate, depth, ph = rng.uniform(4.0, 7.0), rng.uniform(0.015, 0.04), rng.random()
        rise = rng.uniform(0.05, 0.25)
        v = saw(lambda t: f0 * (1.0 + rise * min(1.0, t / 0.4)) * (1.0 + depth * math.sin(TAU * (rate * t + ph))), vn, rng.random())
        v = mul(v, env_points(vn, [(0.0, 0.0), (0.25 * length, 1.0), (0.6 * length, 0.8), (length, 0.0)]))
        add(voices, v, secs(start), rng.uniform(0.5, 1.0))
    voices = voices[:n]
    voices = [a + 0.7 * b + 0.4 * c for a, b, c in zip(bandpass(voices, 700.0, 3.0), bandpass(voices, 1200.0, 3.5), bandpass(voices, 2500.0, 4.0))]
    mv = max(abs(v) for v in voices)
    mm = max(abs(v) for v in murmur)
    sig = [a / mm + 0.8 * b / mv for a, b in zip(murmur, voices)]
    env = env_points(n, [(0.0, 0.0), (0.7, 1.0), (1.3, 0.95), (2.2, 0.0)])
    env = [e * e * (3.0 - 2.0 * e) for e in env]  # smoothstep: no corners in the swell
    return fade(normalise(mul(sig, env), 0.7))


def ice_hole():
    # Splash of low noise, a plop (a bubble's pitch rises as it closes) and a
    # few small bubbles after.
    rng = random.Random(41)
    n = secs(0.8)
    out = zeros(n)
    sn = secs(0.5)
    splash = mul(lowpass(noise(rng, sn), 2200.0), env_exp(sn, 0.11, 0.005))
    add(out, splash, 0, 0.8)
    pn = secs(0.2)
    plop = mul(sine(lambda t: 300.0 + 800.0 * min(1.0, t / 0.07), pn), env_exp(pn, 0.05, 0.002))
    add(out, plop, secs(0.02), 1.0)
    for k in range(5):
        bn = secs(0.08)
        f0 = rng.uniform(600.0, 1400.0)
        bub = mul(sine(lambda t, f0=f0: f0 * (1.0 + 0.5 * min(1.0, t / 0.02)), bn), env_exp(bn, 0.018, 0.002))
        add(out, bub, secs(rng.uniform(0.15, 0.6)), rng.uniform(0.2, 0.4))
    return fade(normalise(out[:n], 0.8))


def backswing():
    rng = random.Random(53)
    n = secs(0.3)
    sig = sweep_bandpass(noise(rng, n), lambda t: 300.0 + 1100.0 * math.sin(math.pi * min(1.0, t / 0.3)) ** 2, 0.6)
    env = [math.sin(math.pi * i / n) ** 2 * (0.4 + 0.6 * i / n) for i in range(n)]
    return fade(normalise(mul(sig, env), 0.6))


def stick_back():
    rng = random.Random(59)
    n = secs(0.09)
    out = zeros(n)
    add(out, mul(bandpass(noise(rng, n), 1800.0, 2.0), env_exp(n, 0.003, 0.0005)), 0, 1.0)
    add(out, mul(sine(620.0, n), env_exp(n, 0.012, 0.0005)), 0, 0.5)
    add(out, mul(sine(1500.0, n), env_exp(n, 0.006, 0.0005)), 0, 0.3)
    return fade(normalise(out, 0.5), 0.0005, 0.02)


def shuffling():
    # Skates scraping, two strokes a second (left foot a little stronger).
    # The noise is cross-faded over the seam and the stroke envelope is
    # periodic, so the loop point cannot be heard.
    rng = random.Random(61)
    n = secs(1.0)
    xf = secs(0.1)
    raw = noise(rng, n + xf)
    scrape = bandpass(highpass(raw, 1500.0), 4000.0, 0.8)
    grit = lowpass([abs(v) for v in noise(rng, n + xf)], 60.0)
    gm = max(grit)
    scrape = [s * (0.5 + 0.5 * g / gm) for s, g in zip(scrape, grit)]
    loop = scrape[:n]
    for i in range(xf):
        w = (i + 0.5) / xf
        loop[i] = loop[i] * math.sin(0.5 * math.pi * w) + scrape[n + i] * math.cos(0.5 * math.pi * w)
    env = []
    for i in range(n):
        p = (2.0 * i / n) % 1.0
        stroke = math.sin(math.pi * p) ** 1.5 * (1.0 if i < n // 2 else 0.8)
        env.append(0.15 + 0.85 * stroke)
    return normalise(mul(loop, env), 0.45)


def snap():
    # A sector spinner settling on its notch: a short ratchet click with a wooden knock under it.
    rng = random.Random(71)
    n = secs(0.12)
    out = zeros(n)
    add(out, mul(bandpass(noise(rng, n), 3200.0, 3.0), env_exp(n, 0.004, 0.0003)), 0, 1.0)
    add(out, mul(bandpass(noise(rng, n), 2400.0, 3.0), env_exp(n, 0.004, 0.0003)), secs(0.025), 0.6)
    add(out, mul(sine(240.0, n), env_exp(n, 0.02, 0.001)), 0, 0.6)
    return fade(normalise(out, 0.5), 0.0003, 0.02)


def sweep():
    # The random-angle stick taken in hand: a soft rising whoosh.
    rng = random.Random(73)
    n = secs(0.3)
    sig = sweep_bandpass(noise(rng, n), lambda t: 900.0 + 2400.0 * t / 0.3, 0.4)
    env = env_points(n, [(0.0, 0.0), (0.1, 1.0), (0.3, 0.0)])
    return fade(normalise(mul(sig, env), 0.35), 0.002, 0.03)


def scroll_tick():
    rng = random.Random(67)
    n = secs(0.04)
    out = zeros(n)
    add(out, mul(sine(2400.0, n), env_exp(n, 0.004, 0.0003)), 0, 1.0)
    add(out, mul(bandpass(noise(rng, n), 3000.0, 2.0), env_exp(n, 0.002, 0.0003)), 0, 0.6)
    return fade(normalise(out, 0.4), 0.0003, 0.01)


# ================================================================ main

def metal_ping(partials, tau, seed, click_fc=4000.0):
    # A struck piece of metal: a short noise click and inharmonic partials ringing down.
    rng = random.Random(seed)
    n = secs(tau * 6)
    out = zeros(n)
    cn = secs(0.01)
    add(out, mul(highpass(noise(rng, cn), click_fc), env_exp(cn, 0.002, 0.0003)), 0, 0.6)
    for f, gain, t in partials:
        add(out, mul(sine(f, n, rng.random()), env_exp(n, tau * t, 0.0005)), 0, gain)
    return out


def pin_knock():
    # A puck against a raised steel pin: a bright short ping.
    out = metal_ping([(1480.0, 1.0, 1.0), (2710.0, 0.5, 0.6), (4120.0, 0.3, 0.4)], 0.06, 61)
    return fade(normalise(out, 0.7), 0.0005, 0.03)


def gate_clang():
    # The iron gate: a heavy low clang with a rattle of the hinge.
    rng = random.Random(67)
    out = metal_ping([(196.0, 1.0, 1.0), (523.0, 0.6, 0.7), (881.0, 0.4, 0.5), (1347.0, 0.25, 0.35)], 0.16, 67, 1500.0)
    for k in range(4):
        rn = secs(0.03)
        add(out, mul(bandpass(noise(rng, rn), 900.0, 4.0), env_exp(rn, 0.008, 0.001)), secs(0.05 + 0.06 * k), 0.5)
    return fade(normalise(out, 0.75), 0.0005, 0.08)


def semafor_click():
    # The switch flipping: a click and a short two-note beep.
    rng = random.Random(71)
    n = secs(0.25)
    out = zeros(n)
    cn = secs(0.006)
    add(out, mul(highpass(noise(rng, cn), 3000.0), env_exp(cn, 0.0015, 0.0002)), 0, 0.8)
    for i, m in enumerate((81, 88)):
        bn = secs(0.08)
        add(out, mul(pulse(mtof(m), bn, 0.3), env_exp(bn, 0.04, 0.002)), secs(0.02 + 0.09 * i), 0.35)
    return fade(normalise(out, 0.6), 0.0005, 0.02)


def teleport_whoosh():
    # Through the teleport: a swept noise whoosh under a rising shimmer.
    rng = random.Random(73)
    n = secs(0.5)
    sweep = sweep_bandpass(noise(rng, n), lambda t: 400.0 + 3600.0 * (t / 0.5) ** 1.5, 0.4)
    sweep = mul(sweep, env_points(n, [(0.0, 0.0), (0.15, 1.0), (0.5, 0.0)]))
    shimmer = mul(sine(lambda t: 600.0 * 2 ** (2.5 * t / 0.5), n), env_points(n, [(0.0, 0.0), (0.2, 0.6), (0.5, 0.0)]))
    out = [a + 0.5 * b for a, b in zip(sweep, shimmer)]
    return fade(normalise(out, 0.7), 0.002, 0.05)


CLIPS = [
    ("Hit 1", lambda: hit(1.0, 2600.0, 1)),
    ("Hit 2", lambda: hit(1.15, 3200.0, 2)),
    ("Hit 3", lambda: hit(0.88, 2100.0, 3)),
    ("Hitted 1", lambda: hitted(1.0, 125.0, 11)),
    ("Hitted 2", lambda: hitted(1.12, 150.0, 12)),
    ("Hitted 3", lambda: hitted(0.9, 110.0, 13)),
    ("Goal", goal_horn),
    ("Win Whistle", win_whistle),
    ("Star", star),
    ("Appear", appear),
    ("Lose", lose),
    ("Glass", glass),
    ("Bonus", bonus),
    ("Spectators", spectators),
    ("Ice Hole", ice_hole),
    ("Backswing", backswing),
    ("Stick Back", stick_back),
    ("Shuffling", shuffling),
    ("Scroll", scroll_tick),
    ("Pin", pin_knock),
    ("Gate", gate_clang),
    ("Semafor", semafor_click),
    ("Teleport", teleport_whoosh),
    ("Snap", snap),
    ("Sweep", sweep),
    ("Cheer", lambda: gen_music.cheer().tolist()),
]


MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "music.sha256")
DEFAULT_OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sounds"))


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def read_manifest():
    kept = {}
    if os.path.exists(MANIFEST):
        with open(MANIFEST) as f:
            for line in f:
                parts = line.rstrip("\n").split("  ", 2)
                if len(parts) == 3:
                    kept[parts[2]] = (parts[0], parts[1])
    return kept


def encode_ogg(pcm, path, serial):
    # A fixed stream serial: oggenc otherwise picks a random one and no two runs would match.
    subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "2", "-R", str(gen_music.SR), "--raw-endianness", "0",
                    "-q", str(OGG_QUALITY), "-s", str(serial), "-o", path, "-"], input=pcm, check=True)


OGG_QUALITY = 2


def main(argv):
    args = argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out_dir = args[0] if args else DEFAULT_OUT
    only = set(args[1:])
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS:
        if only and name not in only:
            continue
        sig = make()
        write_wav(os.path.join(out_dir, name + ".wav"), sig)
        print("%-14s %6.2f s" % (name, len(sig) / SR))
    # The music is Ogg Vorbis. The encoder's bytes may change with its version, so what is
    # checked is the music before encoding (its hash in music.sha256) and that the committed
    # file is the one encoded from it.
    kept = read_manifest()
    lines, status = [], 0
    for serial, (name, make) in enumerate(gen_music.TRACKS, start=1):
        if only and name not in only:
            if name + ".ogg" in kept:
                lines.append((name + ".ogg",) + kept[name + ".ogg"])
            continue
        pcm = gen_music.pcm16(make())
        pcm_hash = sha256(pcm)
        file_name = name + ".ogg"
        if check:
            committed = os.path.join(DEFAULT_OUT, file_name)
            want = kept.get(file_name)
            have = sha256(open(committed, "rb").read()) if os.path.exists(committed) else None
            if want is None or have is None:
                print("missing: assets/Sounds/%s" % file_name)
                status = 1
            elif want[0] != pcm_hash:
                print("differs: assets/Sounds/%s (the music script has changed)" % file_name)
                status = 1
            elif want[1] != have:
                print("differs: assets/Sounds/%s (not the file encoded from the music)" % file_name)
                status = 1
            continue
        path = os.path.join(out_dir, file_name)
        encode_ogg(pcm, path, serial)
        lines.append((file_name, pcm_hash, sha256(open(path, "rb").read())))
        print("%-14s %6.2f s  %d kB" % (name, len(pcm) / 4 / gen_music.SR, os.path.getsize(path) // 1024))
    if not check and os.path.normpath(out_dir) == DEFAULT_OUT:
        with open(MANIFEST, "w") as f:
            for file_name, pcm_hash, ogg_hash in sorted(lines):
                f.write("%s  %s  %s\n" % (pcm_hash, ogg_hash, file_name))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
