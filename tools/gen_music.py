"""The game's music: the menu intro and three stage tracks, each a structured piece of about
a minute and a half (sections with their own chords, a melody over them, a bass line, an
accompaniment and a beat) that loops.

Used by gen_sounds.py. Needs numpy (Debian: python3-numpy). Each track is rendered into a
circular stereo buffer: whatever rings past the last bar (note releases, echoes) lands at the
start, so the last sample flows into the first and the loop has no seam. Every random choice
comes from a generator seeded per track, so a render is the same on every run.
"""

import math

import numpy as np

SR = 44100
TAU = 2.0 * math.pi

# Music sits at this loudness (RMS, full scale = 1); the scene's BackgroundVolume lowers it
# under the effects again.
MUSIC_RMS = 0.14
MUSIC_PEAK = 0.89


# ---------------------------------------------------------------- notes and chords

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7)}
SCALES = {"major": (0, 2, 4, 5, 7, 9, 11), "minor": (0, 2, 3, 5, 7, 8, 11)}


def midi(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    pc = NOTE_PC[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


def mtof(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def melody(text, beats_per_bar):
    """'E5:.5 G5:1 r:1 | ...' -> [(beat, midi, beats)]; '|' marks bar lines and each bar is
    checked to add up, so a typo cannot shift the tune."""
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
    """Root pitch class (for the bass) and the chord's tones voiced close to centre, so the
    accompaniment moves smoothly from chord to chord."""
    root = name[0] + (name[1] if name[1:2] in ("b", "#") else "")
    quality = name[len(root):]
    pc = midi(root + "4") % 12
    tones = []
    for iv in CHORD_SHAPES[quality]:
        p = pc + iv
        tones.append(p + 12 * ((centre - 6 - p) // 12 + 1))
    return pc, sorted(tones)


def bass_note(pc, low=40):
    m = pc + 36
    return m if m >= low else m + 12


# ---------------------------------------------------------------- signal helpers

def t_axis(n):
    return np.arange(n) / SR


def phase_of(freq, n):
    """Running phase (cycles) of a constant or time-varying frequency."""
    if callable(freq):
        f = freq(t_axis(n))
        return np.concatenate(([0.0], np.cumsum(f[:-1]))) / SR
    return freq * t_axis(n)


def additive(freq, n, amps, phase0=0.0):
    """A band-limited tone from its harmonic amplitudes; harmonics past 16 kHz are left out."""
    ph = phase_of(freq, n) + phase0
    top = freq(np.zeros(1))[0] if callable(freq) else freq
    out = np.zeros(n)
    for k, a in enumerate(amps, start=1):
        if a and k * top < 16000.0:
            out += a * np.sin(TAU * k * ph)
    return out


def saw_amps(count, tilt=0.0):
    return [(1.0 / k) / (1.0 + tilt * k * k) for k in range(1, count + 1)]


def square_amps(count, tilt=0.0):
    return [((1.0 / k) if k % 2 else 0.0) / (1.0 + tilt * k * k) for k in range(1, count + 1)]


def pulse_amps(count, duty, tilt=0.0):
    return [math.sin(math.pi * k * duty) / k / (1.0 + tilt * k * k) for k in range(1, count + 1)]


def tri_amps(count):
    return [((-1) ** ((k - 1) // 2) / (k * k)) if k % 2 else 0.0 for k in range(1, count + 1)]


def adsr(n_on, a, d, s, r):
    """Envelope held for n_on samples, then released over r seconds."""
    n_a, n_d, n_r = max(1, int(a * SR)), max(1, int(d * SR)), max(1, int(r * SR))
    xs = [0, n_a, n_a + n_d]
    ys = [0.0, 1.0, s]
    i = np.arange(n_on)
    held = np.interp(i, xs, ys)
    level = held[-1] if n_on else 0.0
    rel = level * (1.0 - np.arange(n_r) / n_r)
    return np.concatenate((held, rel))


def decay(n, tau, attack=0.002):
    t = t_axis(n)
    return np.exp(-t / tau) * np.minimum(1.0, t / attack)


def lowpass_kernel(fc, taps=63):
    m = np.arange(taps) - (taps - 1) / 2.0
    h = np.sinc(2.0 * fc / SR * m) * np.hamming(taps)
    return h / h.sum()


def lowpass(sig, fc, taps=63):
    return np.convolve(sig, lowpass_kernel(fc, taps), mode="same")


def highpass(sig, fc, taps=63):
    return sig - lowpass(sig, fc, taps)


def bandpass(sig, lo, hi, taps=63):
    return lowpass(sig, hi, taps) - lowpass(sig, lo, taps)


def pan_gains(pan):
    """Equal-power pan, -1 left .. +1 right."""
    a = (pan + 1.0) * math.pi / 4.0
    return math.cos(a) * math.sqrt(2.0), math.sin(a) * math.sqrt(2.0)


# ---------------------------------------------------------------- instruments
# Each takes (midi note, held seconds) and returns the note's samples, release included.

def vibrato(hz, depth, rate, delay):
    return lambda t: hz * (1.0 + depth * np.sin(TAU * rate * t) * np.clip((t - delay) / 0.25, 0.0, 1.0))


def lead_pulse(m, dur):
    hz = mtof(m)
    env = adsr(int(dur * SR), 0.005, 0.12, 0.6, 0.08)
    return additive(vibrato(hz, 0.006, 5.5, 0.15), len(env), pulse_amps(20, 0.25, 0.004)) * env * 0.8


def lead_soft(m, dur):
    hz = mtof(m)
    env = adsr(int(dur * SR), 0.02, 0.25, 0.7, 0.2)
    amps = [a + (0.3 if k == 1 else 0.0) for k, a in enumerate(tri_amps(9))]
    return additive(vibrato(hz, 0.005, 5.0, 0.2), len(env), amps) * env


def lead_flute(m, dur, rng):
    hz = mtof(m)
    env = adsr(int(dur * SR), 0.045, 0.15, 0.8, 0.15)
    n = len(env)
    tone = additive(vibrato(hz, 0.007, 5.2, 0.2), n, [1.0, 0.18, 0.06])
    breath = bandpass(rng.uniform(-1.0, 1.0, n), hz * 1.5, hz * 3.0) * 0.25
    return (tone + breath) * env


def lead_reed(m, dur):
    hz = mtof(m)
    env = adsr(int(dur * SR), 0.02, 0.2, 0.75, 0.12)
    return additive(vibrato(hz, 0.005, 4.8, 0.2), len(env), square_amps(15, 0.02)) * env


def bell(m, dur):
    hz = mtof(m)
    n = int((dur + 0.8) * SR)
    t = t_axis(n)
    out = np.zeros(n)
    for ratio, g, tau in ((1.0, 1.0, 0.7), (2.0, 0.3, 0.35), (3.0, 0.12, 0.2), (4.2, 0.06, 0.12)):
        if hz * ratio < 16000.0:
            out += g * np.sin(TAU * hz * ratio * t) * np.exp(-t / tau)
    return out * np.minimum(1.0, t / 0.002)


def epiano(m, dur):
    # Two-operator FM with a falling index: a bright strike, a mellow body.
    hz = mtof(m)
    n = int((dur + 0.35) * SR)
    t = t_axis(n)
    index = 1.4 * np.exp(-t / 0.25)
    v = np.sin(TAU * hz * t + index * np.sin(TAU * hz * t))
    rel = np.clip(1.0 - (t - dur) / 0.35, 0.0, 1.0)
    return v * np.exp(-t / 0.9) * rel * np.minimum(1.0, t / 0.001)


def pluck(m, dur):
    # A plucked string: bright harmonics dying faster than the low ones.
    hz = mtof(m)
    n = int((dur + 0.25) * SR)
    t = t_axis(n)
    out = np.zeros(n)
    for k in range(1, 13):
        if k * hz > 16000.0:
            break
        out += (1.0 / k) * np.sin(TAU * k * hz * t + 0.7 * k) * np.exp(-t * (2.0 + 1.6 * k))
    rel = np.clip(1.0 - (t - dur) / 0.25, 0.0, 1.0)
    return out * rel * np.minimum(1.0, t / 0.001)


def stab(m, dur):
    env = adsr(int(dur * SR), 0.003, 0.1, 0.0, 0.03)
    return additive(mtof(m), len(env), square_amps(11, 0.03)) * env


def bass_synth(m, dur):
    hz = mtof(m)
    env = adsr(int(dur * SR), 0.004, 0.15, 0.7, 0.05)
    amps = [a + 0.3 * b for a, b in zip(tri_amps(12), square_amps(12, 0.08))]
    return additive(hz, len(env), amps) * env


def bass_round(m, dur):
    env = adsr(int(dur * SR), 0.008, 0.3, 0.6, 0.08)
    return additive(mtof(m), len(env), [1.0, 0.12, 0.05]) * env


def pad(m, dur):
    hz = mtof(m)
    env = adsr(int(dur * SR), 0.35, 0.3, 0.8, 0.5)
    n = len(env)
    amps = saw_amps(14, 0.03)
    return (additive(hz * 0.996, n, amps) + additive(hz * 1.004, n, amps, 0.3)) * env * 0.5


def drum_kit(rng):
    kit = {}
    n = int(0.35 * SR)
    t = t_axis(n)
    kick_phase = np.cumsum(48.0 + 110.0 * np.exp(-t / 0.03)) / SR
    kick = np.sin(TAU * kick_phase) * decay(n, 0.13, 0.001)
    kick[: int(0.004 * SR)] += 0.3 * lowpass(rng.uniform(-1, 1, int(0.004 * SR)), 3000.0)
    kit["kick"] = kick
    n = int(0.25 * SR)
    t = t_axis(n)
    snare = highpass(rng.uniform(-1, 1, n), 1200.0) * decay(n, 0.06, 0.001)
    snare += 0.8 * np.sin(TAU * np.cumsum(185.0 * (1.0 + 0.3 * np.exp(-t / 0.01))) / SR) * decay(n, 0.04, 0.001)
    kit["snare"] = snare
    n = int(0.07 * SR)
    kit["hat"] = highpass(rng.uniform(-1, 1, n), 7000.0) * decay(n, 0.015, 0.0005)
    n = int(0.3 * SR)
    kit["open"] = highpass(rng.uniform(-1, 1, n), 7000.0) * decay(n, 0.09, 0.001)
    n = int(1.6 * SR)
    crash = highpass(rng.uniform(-1, 1, n), 4500.0) * decay(n, 0.45, 0.002)
    kit["crash"] = crash
    n = int(0.06 * SR)
    t = t_axis(n)
    rim = bandpass(rng.uniform(-1, 1, n), 1400.0, 2400.0) * decay(n, 0.008, 0.0005)
    kit["rim"] = rim + 0.5 * np.sin(TAU * 1650.0 * t) * decay(n, 0.006, 0.0005)
    n = int(0.09 * SR)
    kit["shaker"] = bandpass(rng.uniform(-1, 1, n), 4000.0, 8000.0) * np.interp(
        np.arange(n), [0, int(0.012 * SR), n], [0.0, 1.0, 0.0])
    n = int(0.18 * SR)
    clap = np.zeros(n)
    for k in range(3):
        burst = int(0.012 * SR)
        start = int(k * 0.011 * SR)
        clap[start:start + burst] += bandpass(rng.uniform(-1, 1, burst), 900.0, 2500.0) * decay(burst, 0.004, 0.0003)
    clap += bandpass(rng.uniform(-1, 1, n), 900.0, 2500.0) * decay(n, 0.05, 0.001) * 0.6
    kit["clap"] = clap
    for name, hz in (("tom hi", 190.0), ("tom lo", 120.0)):
        n = int(0.3 * SR)
        t = t_axis(n)
        kit[name] = np.sin(TAU * np.cumsum(hz * (1.0 + 0.5 * np.exp(-t / 0.02))) / SR) * decay(n, 0.12, 0.001)
    return kit


# ---------------------------------------------------------------- the song buffer

class Song:
    def __init__(self, bpm, beats_per_bar, seed):
        self.spb = SR * 60.0 / bpm
        self.bpb = beats_per_bar
        self.rng = np.random.Generator(np.random.PCG64(seed))
        self.parts = []  # (start sample, mono samples, gain, pan, send)
        self.cache = {}
        self.kit = drum_kit(self.rng)

    def sec(self, beats):
        return beats * self.spb / SR

    def note(self, inst, m, beats):
        """One note's samples, rendered once per instrument, pitch and length."""
        key = (inst.__name__, m, round(beats, 4))
        if key not in self.cache:
            self.cache[key] = inst(m, self.sec(beats) * 0.95)
        return self.cache[key]

    def put(self, beat, sig, gain, pan=0.0, send=0.0):
        self.parts.append((int(round(beat * self.spb)), sig, gain, pan, send))

    def play(self, beat, inst, m, beats, gain, pan=0.0, send=0.0):
        self.put(beat, self.note(inst, m, beats), gain, pan, send)

    def drum(self, beat, name, gain, pan=0.0, send=0.0):
        self.put(beat, self.kit[name], gain, pan, send)

    def render(self, total_beats, echo_beats, feedback, echo_level, room=0.25):
        n = int(round(total_beats * self.spb))
        dry = np.zeros((2, n))
        wet = np.zeros(n)
        for start, sig, gain, pan, send in self.parts:
            gl, gr = pan_gains(pan)
            pos = 0
            while pos < len(sig):  # wraps round the loop as often as needed
                at = (start + pos) % n
                k = min(len(sig) - pos, n - at)
                piece = sig[pos:pos + k] * gain
                dry[0, at:at + k] += piece * gl
                dry[1, at:at + k] += piece * gr
                if send:
                    wet[at:at + k] += piece * send
                pos += k
        # Ping-pong echo, circular: repeat k lands k delays later on alternating sides.
        d = int(round(echo_beats * self.spb))
        dark = lowpass(wet, 3000.0)
        for k in range(1, 12):
            g = echo_level * feedback ** (k - 1)
            if g < 0.002:
                break
            dry[k % 2] += g * np.roll(dark, k * d)
        # A short room: a few early reflections on each side, so nothing sounds pasted on.
        for side, taps in enumerate(((0.0131, 0.0277, 0.0419), (0.0173, 0.0311, 0.0467))):
            for j, tap in enumerate(taps):
                dry[side] += room * (0.6 ** j) * np.roll(dark, int(tap * SR))
        dry -= dry.mean(axis=1, keepdims=True)
        rms = math.sqrt(float(np.mean(dry * dry)))
        peak = float(np.max(np.abs(dry)))
        return dry * min(MUSIC_RMS / rms, MUSIC_PEAK / peak)


# ---------------------------------------------------------------- writing melodies

def phrase(rng, chords, scale_pc, bpb, rhythms, low, high, start, cadence_pc):
    """A melody over one chord per bar: chord tones on the strong beats, steps of the scale
    between them, a contour that rises and falls, and the last note held on cadence_pc."""
    scale = [m for m in range(low, high + 1) if m % 12 in scale_pc]
    notes, beat, cur = [], 0.0, start
    motif = rhythms[int(rng.integers(len(rhythms)))]
    for bar, name in enumerate(chords):
        _, tones = chord(name)
        tone_pcs = {m % 12 for m in tones}
        # Bars 1-2 state the rhythm, 3-4 repeat it, 5-6 take another, 7-8 close.
        if bar % 4 == 0 and bar:
            motif = rhythms[int(rng.integers(len(rhythms)))]
        pattern = motif if bar != len(chords) - 1 else [bpb * 0.5, bpb * 0.5]
        direction = 1 if (bar // 2) % 2 == 0 else -1
        pos = 0.0
        for i, dur in enumerate(pattern):
            strong = abs(pos - round(pos)) < 1e-9 and (pos == 0 or pos == bpb // 2 or bpb == 3)
            last = bar == len(chords) - 1 and i == len(pattern) - 1
            if last:
                cands = [m for m in scale if m % 12 == cadence_pc]
            elif strong:
                cands = [m for m in scale if m % 12 in tone_pcs]
            else:
                idx = min(range(len(scale)), key=lambda j: abs(scale[j] - cur))
                step = direction * int(rng.choice([1, 1, 1, 2, -1]))
                cands = [scale[max(0, min(len(scale) - 1, idx + step))]]
            target = cur + direction * 2
            cur = min(cands, key=lambda m: (abs(m - target), m))
            if cur >= high - 1 or cur <= low + 1:
                direction = -direction
            if rng.random() > 0.12 or strong or last:
                notes.append((beat + pos, cur, dur))
            pos += dur
        beat += bpb
    return notes


def shift(notes, beats, semis=0):
    return [(b + beats, m + semis, d) for b, m, d in notes]


def harmony_below(notes, scale_pc, steps=2):
    """The melody a third (two scale steps) lower, kept in the key."""
    scale = [m for m in range(20, 110) if m % 12 in scale_pc]
    out = []
    for b, m, d in notes:
        idx = min(range(len(scale)), key=lambda j: abs(scale[j] - m))
        out.append((b, scale[max(0, idx - steps)], d))
    return out


def lead(song, notes, inst, gain, pan=0.0, send=0.3):
    for beat, m, dur in notes:
        vel = 0.88 + 0.12 * float(song.rng.random())
        song.play(beat, inst, m, dur, gain * vel, pan, send)


# ---------------------------------------------------------------- accompaniment patterns

def arpeggio(song, b0, name, inst, gain, order, step, centre=62, pan_swing=0.5, send=0.2):
    _, triad = chord(name, centre)
    arp = triad[:3] + [triad[0] + 12]
    for k, idx in enumerate(order):
        pan = pan_swing if k % 2 else -pan_swing
        song.play(b0 + step * k, inst, arp[idx % len(arp)], step, gain, pan, send)


def pads(song, b0, name, beats, gain):
    _, tones = chord(name, 60)
    for j, m in enumerate(tones[:3]):
        song.play(b0, pad, m, beats, gain, (-0.6, 0.0, 0.6)[j], 0.3)


def four_beat(song, b0, bar, gain, fill=False, half=False, hats=8, swing=0.0):
    k = song.kit
    song.drum(b0, "kick", 0.9 * gain)
    if not half:
        song.drum(b0 + 2, "kick", 0.85 * gain)
        if bar % 2 == 1:
            song.drum(b0 + 2.5, "kick", 0.55 * gain)
        song.drum(b0 + 1, "snare", 0.5 * gain, 0.1)
    if fill:
        for j, (b, name) in enumerate(((3.0, "tom hi"), (3.25, "tom hi"), (3.5, "tom lo"), (3.75, "snare"))):
            song.drum(b0 + b, name, (0.35 + 0.08 * j) * gain, 0.3 - 0.2 * j)
    else:
        song.drum(b0 + 3, "snare" if not half else "clap", 0.5 * gain, 0.1)
    for j in range(hats):
        b = b0 + 4.0 * j / hats + (swing if j % 2 else 0.0)
        song.drum(b, "hat", (0.10 if j % 2 == 0 else 0.15) * gain, 0.45)
    del k


# ---------------------------------------------------------------- the tracks

def intro():
    # Menu: 120 bpm, C major. A: the bouncy theme; B: it moves to the relative minor;
    # A': the theme again with a bell a third under it; C: drums thin out, then build back.
    s = Song(120, 4, 101)
    C_MAJOR = SCALES["major"]
    a_chords = ["C", "G", "Am", "F", "C", "G", "F", "G"]
    b_chords = ["Am", "Em", "F", "C", "Dm", "Am", "F", "G"]
    c_chords = ["F", "G", "Em", "Am", "Dm", "G", "C", "G7"]
    theme = melody(
        "E5:.5 G5:.5 C6:1 G5:.5 E5:.5 G5:1 |"
        "D5:.5 G5:.5 B5:1 A5:.5 G5:.5 D5:1 |"
        "C5:.5 E5:.5 A5:1 G5:.5 E5:.5 C5:1 |"
        "F5:.5 A5:.5 C6:1 A5:1 G5:1 |"
        "E5:.5 G5:.5 C6:1 D6:.5 C6:.5 G5:1 |"
        "B5:.5 A5:.5 G5:1 D5:1 G5:1 |"
        "A5:.5 G5:.5 F5:.5 A5:.5 C6:1 A5:1 |"
        "G5:.5 A5:.5 B5:.5 D6:.5 B5:1 r:1", 4)
    rhythms = [[1, .5, .5, 1, 1], [.5, .5, 1, .5, .5, 1], [1.5, .5, 1, 1]]
    b_tune = phrase(s.rng, b_chords, C_MAJOR, 4, rhythms, 69, 86, 76, 7)
    c_tune = phrase(s.rng, c_chords, C_MAJOR, 4, [[2, 1, 1], [1, 1, 2]], 64, 81, 72, 7)
    sections = [("A", a_chords), ("B", b_chords), ("A2", a_chords), ("C", c_chords)]
    for si, (kind, chords) in enumerate(sections):
        base = si * 32
        if kind == "A":
            lead(s, shift(theme, base), lead_pulse, 0.30, 0.0)
        elif kind == "A2":
            lead(s, shift(theme, base), lead_pulse, 0.28, -0.1)
            lead(s, shift(harmony_below(theme, C_MAJOR), base), bell, 0.12, 0.4, 0.4)
        elif kind == "B":
            lead(s, shift(b_tune, base), lead_pulse, 0.28, 0.1)
        else:
            lead(s, shift(c_tune, base), bell, 0.24, 0.0, 0.45)
        for bar, name in enumerate(chords):
            b0 = base + bar * 4
            root, triad = chord(name, 66)
            br = bass_note(root, 41)
            walk = [0, 0, 7, 0, 12, 0, 7, 0] if kind != "C" else [0, 7, 12, 7, 0, 7, 12, 7]
            for k, st in enumerate(walk):
                s.play(b0 + 0.5 * k, bass_synth, br + st, 0.45, 0.42 if kind != "C" or bar >= 4 else 0.3)
            for k in range(4):
                for j, m in enumerate(triad[:3]):
                    s.play(b0 + k + 0.5, stab, m, 0.2, 0.06, (-0.4, 0.0, 0.4)[j], 0.1)
            if kind == "C" and bar < 4:
                four_beat(s, b0, bar, 0.8, half=True, hats=4)
            elif kind == "C":
                four_beat(s, b0, bar, 0.9 + 0.03 * bar, fill=bar == 7, hats=8)
            else:
                four_beat(s, b0, bar, 1.0, fill=bar == 7, hats=8)
            if bar == 0:
                s.drum(b0, "crash", 0.25, -0.3)
    return s.render(128, 0.75, 0.35, 0.45)


def background_1():
    # Stage track 1: 96 bpm, F major, soft lead over a rolling electric piano. A, B (a
    # brighter turn to Bb and Gm), A' (the lead an octave up over a bell), C (piano alone
    # with a new tune, the beat coming back half way).
    s = Song(96, 4, 202)
    F_MAJOR = tuple((p + 5) % 12 for p in SCALES["major"])
    a_chords = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"]
    b_chords = ["Bb", "C", "Am", "Dm", "Gm", "C", "F", "C"]
    c_chords = ["Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C7"]
    theme = melody(
        "A4:1.5 C5:.5 F5:1 E5:1 |"
        "D5:2 C5:1 A4:1 |"
        "Bb4:1.5 D5:.5 F5:1 D5:1 |"
        "C5:3 r:1 |"
        "A4:1 C5:1 F5:1.5 G5:.5 |"
        "E5:2 C5:1 E5:1 |"
        "D5:1.5 C5:.5 Bb4:1 D5:1 |"
        "C5:1 E5:1 G4:2", 4)
    rhythms = [[1.5, .5, 1, 1], [2, 1, 1], [1, 1, 1.5, .5]]
    b_tune = phrase(s.rng, b_chords, F_MAJOR, 4, rhythms, 65, 81, 74, 0)
    c_tune = phrase(s.rng, c_chords, F_MAJOR, 4, [[3, 1], [2, 2], [1, 1, 2]], 62, 79, 69, 0)
    sections = [("A", a_chords), ("B", b_chords), ("A2", a_chords), ("C", c_chords)]
    for si, (kind, chords) in enumerate(sections):
        base = si * 32
        if kind == "A":
            lead(s, shift(theme, base), lead_soft, 0.36, 0.0, 0.35)
        elif kind == "A2":
            lead(s, shift(theme, base, 12), lead_soft, 0.26, 0.1, 0.35)
            lead(s, shift(theme, base), bell, 0.10, -0.4, 0.4)
        elif kind == "B":
            lead(s, shift(b_tune, base), lead_soft, 0.34, -0.1, 0.35)
        else:
            lead(s, shift(c_tune, base), bell, 0.22, 0.2, 0.45)
        for bar, name in enumerate(chords):
            b0 = base + bar * 4
            root, _ = chord(name, 60)
            order = [0, 1, 2, 1, 3, 1, 2, 1] if kind != "B" else [0, 2, 1, 3, 2, 1, 3, 2]
            arpeggio(s, b0, name, epiano, 0.11, order, 0.5, 60, 0.5)
            if kind == "C" and bar < 4:
                pads(s, b0, name, 3.6, 0.05)
                continue
            br = bass_note(root, 40)
            s.play(b0, bass_round, br, 1.4, 0.5)
            s.play(b0 + 1.5, bass_round, br, 0.45, 0.35)
            s.play(b0 + 2, bass_round, br + 7, 1.4, 0.45)
            s.play(b0 + 3.5, bass_round, br + (12 if bar % 2 else 5), 0.45, 0.3)
            s.drum(b0, "kick", 0.55)
            s.drum(b0 + 2, "kick", 0.45)
            s.drum(b0 + 1, "rim", 0.22, -0.2)
            s.drum(b0 + 3, "rim" if not (kind == "B" and bar % 2) else "clap", 0.22, -0.2)
            for k in range(8):
                s.drum(b0 + 0.5 * k, "shaker", 0.05 if k % 2 == 0 else 0.08, 0.5)
            if kind == "B":
                pads(s, b0, name, 3.6, 0.04)
            if bar == 0 and kind != "C":
                s.drum(b0, "crash", 0.15, 0.3)
    return s.render(128, 0.75, 0.35, 0.5)


def background_2():
    # Stage track 2: a waltz, 108 bpm in 3/4, A minor, flute over plucked strings. A, B (to
    # C major and back), A' (the flute with a bell answering), C (strings alone, then all in).
    s = Song(108, 3, 303)
    A_MINOR = tuple((p + 9) % 12 for p in SCALES["minor"])
    a_chords = ["Am", "Dm", "G", "C", "F", "Dm", "E", "E", "Am", "F", "Dm", "E"]
    b_chords = ["C", "G", "Am", "Em", "F", "C", "Dm", "E", "F", "G", "C", "E"]
    c_chords = ["Dm", "Am", "E", "Am", "Dm", "Am", "F", "E", "Am", "Dm", "E", "E"]
    theme = melody(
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
    rhythms = [[1, 1, 1], [2, 1], [1.5, .5, 1]]
    b_tune = phrase(s.rng, b_chords, A_MINOR, 3, rhythms, 67, 84, 72, 4)
    c_tune = phrase(s.rng, c_chords, A_MINOR, 3, [[3], [2, 1], [1, 2]], 64, 81, 69, 4)
    flute = lambda m, d: lead_flute(m, d, np.random.Generator(np.random.PCG64(m)))
    flute.__name__ = "flute"
    sections = [("A", a_chords), ("B", b_chords), ("A2", a_chords), ("C", c_chords)]
    for si, (kind, chords) in enumerate(sections):
        base = si * 36
        if kind == "A":
            lead(s, shift(theme, base), flute, 0.36, 0.0, 0.4)
        elif kind == "A2":
            lead(s, shift(theme, base), flute, 0.34, -0.1, 0.4)
            lead(s, shift(theme, base + 1.5, 12), bell, 0.07, 0.5, 0.5)
        elif kind == "B":
            lead(s, shift(b_tune, base), flute, 0.34, 0.1, 0.4)
        else:
            lead(s, shift(c_tune, base, -12), lead_reed, 0.16, 0.0, 0.35)
        for bar, name in enumerate(chords):
            b0 = base + bar * 3
            root, triad = chord(name, 62)
            br = bass_note(root, 40)
            quiet = kind == "C" and bar < 6
            if not quiet:
                s.play(b0, bass_round, br, 0.9, 0.55)
                if bar % 2 == 1:
                    s.play(b0 + 2, bass_round, br + 7, 0.9, 0.3)
            for beat in (1, 2):
                for k, m in enumerate(triad[:3]):
                    # A light strum: the strings struck a few ms apart.
                    s.play(b0 + beat + 0.02 * k, pluck, m, 0.8, 0.16, -0.35 + 0.35 * k, 0.25)
            if quiet:
                s.play(b0, pluck, br + 12, 0.9, 0.22, 0.0, 0.25)
                continue
            s.drum(b0, "kick", 0.35)
            s.drum(b0 + 1, "shaker", 0.07, 0.4)
            s.drum(b0 + 2, "shaker", 0.07, 0.4)
            if kind == "B":
                s.drum(b0 + 2.5, "shaker", 0.05, 0.4)
            if kind == "B" and bar in (4, 8):
                pads(s, b0, name, 5.8, 0.04)
    return s.render(144, 1.0, 0.3, 0.45)


def background_3():
    # Stage track 3: 100 bpm, G major, reedy lead, string arpeggio and a warm pad. A, B (a
    # climb through Em and C), A' (the lead doubled a third under), C (pad and bell, then the
    # groove comes back with a fill).
    s = Song(100, 4, 404)
    G_MAJOR = tuple((p + 7) % 12 for p in SCALES["major"])
    a_chords = ["G", "Em", "C", "D", "G", "Bm", "C", "D"]
    b_chords = ["Em", "C", "G", "D", "Am", "C", "Em", "D"]
    c_chords = ["C", "D", "Bm", "Em", "Am", "D", "G", "D7"]
    theme = melody(
        "B4:1 D5:1 G5:1.5 F#5:.5 |"
        "E5:1.5 D5:.5 B4:2 |"
        "C5:1 E5:1 G5:1 E5:1 |"
        "F#5:1.5 E5:.5 D5:2 |"
        "G5:1 B5:1 A5:1 G5:1 |"
        "F#5:2 D5:1 B4:1 |"
        "E5:1.5 G5:.5 E5:1 C5:1 |"
        "D5:1 E5:1 F#5:1 A4:1", 4)
    rhythms = [[1, 1, 1.5, .5], [1.5, .5, 2], [1, 1, 1, 1]]
    b_tune = phrase(s.rng, b_chords, G_MAJOR, 4, rhythms, 67, 83, 76, 2)
    c_tune = phrase(s.rng, c_chords, G_MAJOR, 4, [[2, 2], [3, 1]], 67, 86, 79, 2)
    sections = [("A", a_chords), ("B", b_chords), ("A2", a_chords), ("C", c_chords)]
    for si, (kind, chords) in enumerate(sections):
        base = si * 32
        if kind == "A":
            lead(s, shift(theme, base), lead_reed, 0.26, 0.0, 0.35)
        elif kind == "A2":
            lead(s, shift(theme, base), lead_reed, 0.24, 0.15, 0.35)
            lead(s, shift(harmony_below(theme, G_MAJOR), base), lead_soft, 0.16, -0.35, 0.35)
        elif kind == "B":
            lead(s, shift(b_tune, base), lead_reed, 0.25, -0.1, 0.35)
        else:
            lead(s, shift(c_tune, base), bell, 0.2, 0.1, 0.45)
        for bar, name in enumerate(chords):
            b0 = base + bar * 4
            root, _ = chord(name, 62)
            pads(s, b0, name, 3.6, 0.05 if kind != "C" else 0.07)
            if kind == "C" and bar < 4:
                continue
            order = [0, 2, 1, 2, 3, 2, 1, 2] if kind != "B" else [0, 1, 2, 3, 2, 1, 2, 3]
            arpeggio(s, b0, name, pluck, 0.14, order, 0.5, 62, 0.55)
            br = bass_note(root, 40)
            s.play(b0, bass_round, br, 1.3, 0.5)
            s.play(b0 + 1.5, bass_round, br + 12, 0.4, 0.3)
            s.play(b0 + 2.5, bass_round, br + 7, 1.3, 0.42)
            s.drum(b0, "kick", 0.6)
            s.drum(b0 + 2.5, "kick", 0.45)
            fill = bar == 7
            s.drum(b0 + 1, "rim", 0.2, 0.2)
            if fill:
                for j, (b, name2) in enumerate(((3.0, "tom hi"), (3.25, "tom hi"), (3.5, "tom lo"), (3.75, "tom lo"))):
                    s.drum(b0 + b, name2, 0.3 + 0.05 * j, 0.3 - 0.2 * j)
            else:
                s.drum(b0 + 3, "rim", 0.2, 0.2)
            for k in range(8):
                s.drum(b0 + 0.5 * k + (0.06 if k % 2 else 0.0), "hat", 0.05 if k % 2 == 0 else 0.07, 0.45)
            if bar == 0 and kind in ("A", "A2"):
                s.drum(b0, "crash", 0.15, -0.3)
    return s.render(128, 0.75, 0.3, 0.45)


TRACKS = [("Intro", intro), ("Background 1", background_1), ("Background 2", background_2),
          ("Background 3", background_3)]


def pcm16(stereo):
    """Interleaved little-endian 16-bit samples of a (2, n) signal."""
    ints = np.clip(np.round(stereo * 32767.0), -32767, 32767).astype("<i2")
    return ints.T.copy().tobytes()


# ---------------------------------------------------------------- the crowd at a goal

def cheer():
    """The stands at a goal: a roar that jumps up and dies away over three seconds, many voices
    through vowel formants, applause and two whistles through fingers. Mono."""
    rng = np.random.Generator(np.random.PCG64(505))
    n = int(3.2 * SR)
    t = t_axis(n)
    murmur = bandpass(rng.uniform(-1, 1, n), 250.0, 1800.0)
    voices = np.zeros(n)
    for _ in range(40):
        start = float(rng.uniform(0.0, 0.35))
        length = float(rng.uniform(1.4, 2.6))
        f0 = float(rng.uniform(150.0, 450.0))
        rise = float(rng.uniform(0.1, 0.35))
        rate, depth, ph = float(rng.uniform(4.0, 7.0)), float(rng.uniform(0.02, 0.05)), float(rng.random())
        vn = int(length * SR)
        freq = lambda tt, f0=f0, rise=rise, rate=rate, depth=depth, ph=ph: f0 * (
            1.0 + rise * np.minimum(1.0, tt / 0.3)) * (1.0 + depth * np.sin(TAU * (rate * tt + ph)))
        v = additive(freq, vn, saw_amps(12, 0.01))
        v *= np.interp(np.arange(vn), [0, int(0.12 * vn), int(0.55 * vn), vn], [0.0, 1.0, 0.7, 0.0])
        s0 = int(start * SR)
        voices[s0:s0 + vn] += v[: n - s0] * float(rng.uniform(0.4, 1.0))
    vowels = bandpass(voices, 500.0, 900.0) + 0.7 * bandpass(voices, 1000.0, 1500.0) + 0.3 * bandpass(voices, 2200.0, 3000.0)
    claps = np.zeros(n)
    clap_n = int(0.02 * SR)
    for _ in range(260):
        at = int(float(rng.uniform(0.2, 2.9)) * SR)
        burst = bandpass(rng.uniform(-1, 1, clap_n), 800.0, 3500.0) * decay(clap_n, 0.005, 0.0003)
        claps[at:at + clap_n] += burst[: n - at] * float(rng.uniform(0.3, 1.0))
    claps *= np.interp(t, [0.0, 0.3, 2.2, 3.2], [0.0, 1.0, 0.6, 0.0])
    whistles = np.zeros(n)
    for start, up in ((0.35, True), (1.1, False)):
        wn = int(0.55 * SR)
        tt = t_axis(wn)
        glide = 2200.0 + (900.0 if up else -500.0) * np.minimum(1.0, tt / 0.25)
        w = np.sin(TAU * np.cumsum(glide) / SR) * np.interp(tt, [0.0, 0.04, 0.45, 0.55], [0.0, 1.0, 0.8, 0.0])
        s0 = int(start * SR)
        whistles[s0:s0 + wn] += w
    mix = (murmur / np.max(np.abs(murmur)) * 0.5 + vowels / np.max(np.abs(vowels))
           + claps / np.max(np.abs(claps)) * 0.45 + whistles * 0.18)
    env = np.interp(t, [0.0, 0.12, 0.6, 1.8, 3.2], [0.0, 1.0, 0.9, 0.45, 0.0]) ** 1.5
    out = mix * env
    return out * (0.8 / np.max(np.abs(out)))
