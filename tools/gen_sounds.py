#!/usr/bin/env python3
"""Synthesises every sound effect and music loop of Ricochet Rink.

    python3 tools/gen_sounds.py [OUTPUT_DIR]      (default: assets/Sounds)

Output: 16-bit mono WAV at 22050 Hz, one file per clip, named after the clip
the game asks for. Only the standard library is used and every random choice
comes from a generator seeded per clip, so each run writes identical bytes.
"""

import math
import os
import random
import struct
import sys
import wave

SR = 22050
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


# ================================================================ music

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7)}


def midi(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    pc = NOTE_PC[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


def melody(text, beats_per_bar):
    """'E5:.5 G5:1 r:1 | ...' -> [(beat, midi, beats)]; '|' marks bar lines
    and each bar is checked to add up, so a typo cannot shift the tune."""
    notes, beat = [], 0.0
    for b, bar in enumerate(text.split("|")):
        length = 0.0
        for tok in bar.split():
            name, dur = tok.split(":")
            dur = float(dur)
            if name != "r":
                notes.append((beat + length, midi(name), dur))
            length += dur
        if abs(length - beats_per_bar) > 1e-9:
            raise ValueError("bar %d has %g beats" % (b + 1, length))
        beat += length
    return notes


def chord(name, centre=62):
    """Root (for the bass) and a triad voiced close to centre, so the
    accompaniment moves smoothly from chord to chord."""
    root = name[0] + ("b" if name[1:2] == "b" else "#" if name[1:2] == "#" else "")
    quality = name[len(root):]
    pc = midi(root + "4") % 12
    tones = []
    for iv in CHORD_SHAPES[quality]:
        p = pc + iv
        m = p + 12 * ((centre - 6 - p) // 12 + 1)
        tones.append(m)
    return pc, sorted(tones)


class Song:
    """A loop rendered into a circular buffer: whatever rings past the last
    bar (note releases, echoes) lands at the start, so the file loops
    without a seam."""

    def __init__(self, bpm, beats_per_bar, bars, seed):
        self.spb = SR * 60.0 / bpm
        self.bpb = beats_per_bar
        self.bars = bars
        self.n = int(round(self.spb * beats_per_bar * bars))
        self.dry = zeros(self.n)
        self.send = zeros(self.n)
        self.rng = random.Random(seed)

    def sec(self, beats):
        return beats * self.spb / SR

    def put(self, beat, sig, gain, send=0.0):
        start, n, dry, wet = int(round(beat * self.spb)), self.n, self.dry, self.send
        for i, v in enumerate(sig):
            j = (start + i) % n
            dry[j] += v * gain
            if send:
                wet[j] += v * gain * send

    def render(self, echo_beats, feedback, echo_level, peak=0.8):
        n, d = self.n, int(round(echo_beats * self.spb))
        # Circular feedback delay, run twice round so the repeats of the
        # last bar reach the first one.
        y = zeros(n)
        for k in range(2 * n):
            i = k % n
            y[i] = self.send[i] + feedback * y[i - d]
        # Darken the repeats (circular one-pole, also twice round).
        a = 1.0 - math.exp(-TAU * 2500.0 / SR)
        z, lp = 0.0, zeros(n)
        for k in range(2 * n):
            i = k % n
            z += a * (y[i] - z)
            lp[i] = z
        mix = [x + echo_level * w for x, w in zip(self.dry, lp)]
        mean = sum(mix) / n
        return normalise([v - mean for v in mix], peak)


# ---- instruments: each returns the samples of one note

def inst_pulse_lead(m, dur, duty=0.25, cutoff=3800.0):
    hz = mtof(m)
    f = lambda t: hz * (1.0 + 0.006 * math.sin(TAU * 5.5 * t) * min(1.0, max(0.0, t - 0.15) / 0.2))
    env = env_adsr(dur, 0.005, 0.12, 0.6, 0.07)
    return mul(lowpass(pulse(f, len(env), duty), cutoff), env)


def inst_soft_lead(m, dur):
    hz = mtof(m)
    f = lambda t: hz * (1.0 + 0.005 * math.sin(TAU * 5.0 * t) * min(1.0, t / 0.4))
    env = env_adsr(dur, 0.02, 0.25, 0.7, 0.2)
    n = len(env)
    sig = [0.7 * a + 0.3 * b for a, b in zip(tri(f, n), sine(lambda t: 2.0 * f(t), n))]
    return mul(sig, env)


def inst_flute(m, dur, rng):
    hz = mtof(m)
    f = lambda t: hz * (1.0 + 0.007 * math.sin(TAU * 5.2 * t) * min(1.0, t / 0.3))
    env = env_adsr(dur, 0.045, 0.15, 0.8, 0.15)
    n = len(env)
    breath = bandpass(noise(rng, n), hz * 2.0, 4.0)
    sig = [a + 0.18 * b + 0.08 * c for a, b, c in zip(sine(f, n), sine(lambda t: 2.0 * f(t), n), breath)]
    return mul(sig, env)


def inst_reed(m, dur):
    hz = mtof(m)
    f = lambda t: hz * (1.0 + 0.005 * math.sin(TAU * 4.8 * t) * min(1.0, t / 0.3))
    env = env_adsr(dur, 0.02, 0.2, 0.75, 0.12)
    return mul(lowpass(lowpass(pulse(f, len(env), 0.5), 1500.0), 2500.0), env)


def inst_stab(m, dur):
    env = env_adsr(dur, 0.003, 0.1, 0.0, 0.03)
    return mul(lowpass(pulse(mtof(m), len(env), 0.5), 2200.0), env)


def inst_epiano(m, dur):
    # Two-operator FM with a decaying index: bright strike, mellow body.
    hz = mtof(m)
    n = secs(dur + 0.35)
    out = [0.0] * n
    rel = secs(dur)
    k_rel = 1.0 / max(1, n - rel)
    for i in range(n):
        t = i / SR
        index = 1.4 * math.exp(-t / 0.25)
        v = math.sin(TAU * hz * t + index * math.sin(TAU * hz * t))
        amp = math.exp(-t / 0.9) * (1.0 if i < rel else 1.0 - (i - rel) * k_rel)
        out[i] = v * amp * min(1.0, i / 40.0)
    return out


def inst_pluck(m, dur, rng):
    # Karplus-Strong string: a burst of noise circulating through a damped
    # delay line of one period.
    hz = mtof(m)
    period = SR / hz
    p = int(period)
    frac = period - p
    n = secs(dur + 0.25)
    line = lowpass(noise(rng, p + 1), hz * 4.0)
    out = [0.0] * n
    idx = 0
    L = p + 1
    for i in range(n):
        a = line[idx]
        b = line[(idx + 1) % L]
        v = a + (b - a) * frac
        out[i] = v
        line[idx] = 0.996 * 0.5 * (a + b)
        idx = (idx + 1) % L
    rel = secs(dur)
    for i in range(rel, n):
        out[i] *= 1.0 - (i - rel) / (n - rel)
    return out


def inst_bass(m, dur):
    hz = mtof(m)
    env = env_adsr(dur, 0.004, 0.15, 0.7, 0.05)
    n = len(env)
    sig = [a + 0.3 * b for a, b in zip(tri(hz, n), lowpass(pulse(hz, n, 0.5), 700.0))]
    return mul(sig, env)


def inst_round_bass(m, dur):
    hz = mtof(m)
    env = env_adsr(dur, 0.008, 0.3, 0.6, 0.08)
    n = len(env)
    sig = [a + 0.25 * b for a, b in zip(sine(hz, n), tri(hz, n))]
    return mul(sig, env)


def inst_pad(m, dur):
    hz = mtof(m)
    env = env_adsr(dur, 0.35, 0.3, 0.8, 0.45)
    n = len(env)
    sig = [a + b for a, b in zip(saw(hz * 0.996, n), saw(hz * 1.004, n, 0.3))]
    return mul(lowpass(lowpass(sig, 900.0), 1400.0), env)


# ---- drum kit, rendered once per song and reused on every hit

def drum_kit(rng):
    kit = {}
    n = secs(0.35)
    kick = mul(sine(lambda t: 48.0 + 110.0 * math.exp(-t / 0.03), n), env_exp(n, 0.13, 0.001))
    add(kick, mul(lowpass(noise(rng, secs(0.004)), 3000.0), [1.0] * secs(0.004)), 0, 0.3)
    kit["kick"] = kick
    n = secs(0.25)
    snare = mul(highpass(noise(rng, n), 900.0), env_exp(n, 0.06, 0.001))
    add(snare, mul(sine(lambda t: 185.0 * (1.0 + 0.3 * math.exp(-t / 0.01)), n), env_exp(n, 0.04, 0.001)), 0, 0.8)
    kit["snare"] = snare
    n = secs(0.07)
    kit["hat"] = mul(highpass(highpass(noise(rng, n), 6000.0), 6000.0), env_exp(n, 0.015, 0.0005))
    n = secs(0.3)
    kit["open"] = mul(highpass(highpass(noise(rng, n), 6000.0), 6000.0), env_exp(n, 0.09, 0.001))
    n = secs(0.06)
    rim = mul(bandpass(noise(rng, n), 1800.0, 3.0), env_exp(n, 0.008, 0.0005))
    add(rim, mul(sine(1650.0, n), env_exp(n, 0.006, 0.0005)), 0, 0.5)
    kit["rim"] = rim
    n = secs(0.09)
    kit["shaker"] = mul(bandpass(noise(rng, n), 5500.0, 1.2), env_points(n, [(0.0, 0.0), (0.012, 1.0), (0.09, 0.0)]))
    return kit


def play_melody(song, notes, inst, gain, send):
    for beat, m, dur in notes:
        vel = 0.9 + 0.1 * song.rng.random()
        song.put(beat, inst(m, song.sec(dur) * 0.95), gain * vel, send)


def intro():
    # Menu: 120 bpm, C major, bouncy square lead over off-beat stabs.
    s = Song(120, 4, 8, 101)
    chords = ["C", "G", "Am", "F", "C", "G", "F", "G"]
    tune = melody(
        "E5:.5 G5:.5 C6:1 G5:.5 E5:.5 G5:1 |"
        "D5:.5 G5:.5 B5:1 A5:.5 G5:.5 D5:1 |"
        "C5:.5 E5:.5 A5:1 G5:.5 E5:.5 C5:1 |"
        "F5:.5 A5:.5 C6:1 A5:1 G5:1 |"
        "E5:.5 G5:.5 C6:1 D6:.5 C6:.5 G5:1 |"
        "B5:.5 A5:.5 G5:1 D5:1 G5:1 |"
        "A5:.5 G5:.5 F5:.5 A5:.5 C6:1 A5:1 |"
        "G5:.5 A5:.5 B5:.5 D6:.5 B5:1 r:1", 4)
    play_melody(s, tune, inst_pulse_lead, 0.30, 0.3)
    kit = drum_kit(s.rng)
    for bar, name in enumerate(chords):
        b0 = bar * 4
        root, triad = chord(name, 66)
        bass_root = root + 36 if root + 36 >= 41 else root + 48
        for k, step in enumerate([0, 0, 7, 0, 12, 0, 7, 0]):
            s.put(b0 + 0.5 * k, inst_bass(bass_root + step, s.sec(0.45)), 0.42)
        for k in range(4):
            for m in triad:
                s.put(b0 + k + 0.5, inst_stab(m, s.sec(0.2)), 0.07)
        for k in range(8):
            s.put(b0 + 0.5 * k, kit["hat"], 0.10 if k % 2 == 0 else 0.16)
        s.put(b0, kit["kick"], 0.9)
        s.put(b0 + 2, kit["kick"], 0.9)
        if bar % 2 == 1:
            s.put(b0 + 2.5, kit["kick"], 0.6)
        s.put(b0 + 1, kit["snare"], 0.5)
        if bar == 7:
            for k, b in enumerate([3.0, 3.25, 3.5, 3.75]):
                s.put(b0 + b, kit["snare"], 0.3 + 0.08 * k)
        else:
            s.put(b0 + 3, kit["snare"], 0.5)
        if bar in (3, 7):
            s.put(b0 + 3.5, kit["open"], 0.15)
    return s.render(0.75, 0.3, 0.5)


def background_1():
    # Stage 1: 96 bpm, F major, soft lead over a rolling electric piano.
    s = Song(96, 4, 8, 202)
    chords = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"]
    tune = melody(
        "A4:1.5 C5:.5 F5:1 E5:1 |"
        "D5:2 C5:1 A4:1 |"
        "Bb4:1.5 D5:.5 F5:1 D5:1 |"
        "C5:3 r:1 |"
        "A4:1 C5:1 F5:1.5 G5:.5 |"
        "E5:2 C5:1 E5:1 |"
        "D5:1.5 C5:.5 Bb4:1 D5:1 |"
        "C5:1 E5:1 G4:2", 4)
    play_melody(s, tune, inst_soft_lead, 0.34, 0.35)
    kit = drum_kit(s.rng)
    for bar, name in enumerate(chords):
        b0 = bar * 4
        root, triad = chord(name, 60)
        arp = triad + [triad[0] + 12]
        for k, idx in enumerate([0, 1, 2, 1, 3, 1, 2, 1]):
            s.put(b0 + 0.5 * k, inst_epiano(arp[idx], s.sec(0.45)), 0.10, 0.2)
        br = root + 36 if root + 36 >= 40 else root + 48
        s.put(b0, inst_round_bass(br, s.sec(1.4)), 0.5)
        s.put(b0 + 1.5, inst_round_bass(br, s.sec(0.45)), 0.35)
        s.put(b0 + 2, inst_round_bass(br + 7, s.sec(1.4)), 0.45)
        s.put(b0 + 3.5, inst_round_bass(br + (12 if bar % 2 else 5), s.sec(0.45)), 0.3)
        s.put(b0, kit["kick"], 0.55)
        s.put(b0 + 2, kit["kick"], 0.45)
        s.put(b0 + 1, kit["rim"], 0.22)
        s.put(b0 + 3, kit["rim"], 0.22)
        for k in range(8):
            s.put(b0 + 0.5 * k, kit["shaker"], 0.05 if k % 2 == 0 else 0.08)
    return s.render(0.75, 0.35, 0.5)


def background_2():
    # Stage 2: a gentle waltz, 108 bpm in 3/4, A minor, flute over plucked
    # strings.
    s = Song(108, 3, 12, 303)
    chords = ["Am", "Dm", "G", "C", "F", "Dm", "E", "E", "Am", "F", "Dm", "E"]
    tune = melody(
        "A4:1 C5:1 E5:1 |"
        "F5:2 E5:1 |"
        "D5:2 B4:1 |"
        "C5:2 G4:1 |"
        "A4:1 C5:1 F5:1 |"
        "A5:2 F5:1 |"
        "E5:1.5 D5:.5 B4:1 |"
        "G#4:3 |"
        "A4:1 E5:1 A5:1 |"
        "A5:1.5 G5:.5 F5:1 |"
        "F5:1 E5:1 D5:1 |"
        "E5:2 G#4:1", 3)
    play_melody(s, tune, lambda m, d: inst_flute(m, d, s.rng), 0.36, 0.4)
    kit = drum_kit(s.rng)
    for bar, name in enumerate(chords):
        b0 = bar * 3
        root, triad = chord(name, 62)
        br = root + 36 if root + 36 >= 40 else root + 48
        s.put(b0, inst_round_bass(br, s.sec(0.9)), 0.55)
        if bar % 2 == 1:
            s.put(b0 + 2, inst_round_bass(br + 7, s.sec(0.9)), 0.3)
        for beat in (1, 2):
            for k, m in enumerate(triad):
                # A light strum: the strings are struck a few ms apart.
                s.put(b0 + beat + 0.02 * k, inst_pluck(m, s.sec(0.8), s.rng), 0.16, 0.25)
        s.put(b0, kit["kick"], 0.35)
        s.put(b0 + 1, kit["shaker"], 0.07)
        s.put(b0 + 2, kit["shaker"], 0.07)
    return s.render(1.0, 0.3, 0.45)


def background_3():
    # Stage 3: 100 bpm, G major, reedy lead, string arpeggio and a warm pad.
    s = Song(100, 4, 8, 404)
    chords = ["G", "Em", "C", "D", "G", "Bm", "C", "D"]
    tune = melody(
        "B4:1 D5:1 G5:1.5 F#5:.5 |"
        "E5:1.5 D5:.5 B4:2 |"
        "C5:1 E5:1 G5:1 E5:1 |"
        "F#5:1.5 E5:.5 D5:2 |"
        "G5:1 B5:1 A5:1 G5:1 |"
        "F#5:2 D5:1 B4:1 |"
        "E5:1.5 G5:.5 E5:1 C5:1 |"
        "D5:1 E5:1 F#5:1 A4:1", 4)
    play_melody(s, tune, inst_reed, 0.30, 0.35)
    kit = drum_kit(s.rng)
    for bar, name in enumerate(chords):
        b0 = bar * 4
        root, triad = chord(name, 62)
        arp = triad + [triad[0] + 12]
        for k, idx in enumerate([0, 2, 1, 2, 3, 2, 1, 2]):
            s.put(b0 + 0.5 * k, inst_pluck(arp[idx] - 12 if idx == 0 else arp[idx], s.sec(0.5), s.rng), 0.14, 0.2)
        for m in triad:
            s.put(b0, inst_pad(m, s.sec(3.6)), 0.05)
        br = root + 36 if root + 36 >= 40 else root + 48
        s.put(b0, inst_round_bass(br, s.sec(1.3)), 0.5)
        s.put(b0 + 1.5, inst_round_bass(br + 12, s.sec(0.4)), 0.3)
        s.put(b0 + 2.5, inst_round_bass(br + 7, s.sec(1.3)), 0.42)
        s.put(b0, kit["kick"], 0.6)
        s.put(b0 + 2.5, kit["kick"], 0.45)
        s.put(b0 + 1, kit["rim"], 0.2)
        s.put(b0 + 3, kit["rim"], 0.2)
        for k in range(8):
            s.put(b0 + 0.5 * k + (0.06 if k % 2 else 0.0), kit["hat"], 0.05 if k % 2 == 0 else 0.07)
    return s.render(0.75, 0.3, 0.45)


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
    ("Intro", intro),
    ("Background 1", background_1),
    ("Background 2", background_2),
    ("Background 3", background_3),
]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    only = set(argv[2:])
    for name, make in CLIPS:
        if only and name not in only:
            continue
        sig = make()
        write_wav(os.path.join(out_dir, name + ".wav"), sig)
        print("%-14s %6.2f s" % (name, len(sig) / SR))


if __name__ == "__main__":
    main(sys.argv)
