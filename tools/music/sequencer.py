"""A small sequencer: turns a tune file into a seamless music loop with sox.

A tune file is plain text; a word starting with '#' begins a comment and '|' (a bar line) is
ignored:

  tempo 100                     beats a minute
  beats 64                      length of the loop in beats
  voice pluck 0.5               a voice: its instrument and volume, then its notes
  E5:1 G5:0.5 -:0.5 | C4+E4+G4:2
  voice bass 0.4 x8             "xN" plays the voice's notes N times over

A note is PITCH:BEATS; a pitch is a name and an octave (C4 is middle C, F#3, Bb5), "-" is a
rest and "+" joins pitches into a chord. Every voice must fill the loop exactly. The shaker
plays "x" (a pitch has no meaning for it).

Each voice is made by one sox run (every note is an effect chain of its own, joined by ':'),
the voices are mixed, and the reverb is laid over two copies of the loop of which the second
is kept, so the tail of the last notes rings into the start of the next time round.
"""
import os
import subprocess

NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
PEAK_DB = -14  # the loudest moment of a loop: the music sits 13-16 dB under the voices


class TuneError(Exception):
    pass


def frequency(pitch):
    """Hz of a pitch name like A4, F#3 or Bb5 (equal temperament, A4 = 440 Hz)."""
    if len(pitch) < 2 or pitch[0] not in NOTE_STEPS:
        raise TuneError(f"not a pitch: {pitch}")
    step = NOTE_STEPS[pitch[0]]
    rest = pitch[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    try:
        octave = int(rest)
    except ValueError:
        raise TuneError(f"not a pitch: {pitch}") from None
    return 440.0 * 2 ** ((step + 12 * (octave - 4)) / 12)


class Voice:
    def __init__(self, instrument, volume, repeat):
        self.instrument = instrument
        self.volume = volume
        self.repeat = repeat
        self.notes = []  # (list of pitches, empty for a rest; beats)

    def beats(self):
        return self.repeat * sum(b for _, b in self.notes)


class Tune:
    def __init__(self):
        self.tempo = None
        self.beats = None
        self.voices = []

    def seconds(self):
        return self.beats * 60.0 / self.tempo


def number(text, what, line_no):
    try:
        value = float(text)
    except ValueError:
        raise TuneError(f"line {line_no}: {what} must be a number, not {text}") from None
    if value <= 0:
        raise TuneError(f"line {line_no}: {what} must be above 0")
    return value


def parse(text):
    tune = Tune()
    for line_no, raw in enumerate(text.splitlines(), 1):
        words = raw.replace("|", " ").split()
        # A word that starts with '#' starts a comment (F#4 is a pitch).
        words = words[: next((i for i, w in enumerate(words) if w.startswith("#")), len(words))]
        if not words:
            continue
        if words[0] in ("tempo", "beats"):
            if len(words) != 2:
                raise TuneError(f"line {line_no}: {words[0]} takes one number")
            setattr(tune, words[0], number(words[1], words[0], line_no))
        elif words[0] == "voice":
            if len(words) not in (3, 4) or words[1] not in INSTRUMENTS:
                raise TuneError(f"line {line_no}: voice INSTRUMENT VOLUME [xN], with an instrument "
                                f"of {', '.join(sorted(INSTRUMENTS))}")
            repeat = 1
            if len(words) == 4:
                if not words[3].startswith("x") or not words[3][1:].isdigit() or words[3] == "x0":
                    raise TuneError(f"line {line_no}: a repeat is written xN")
                repeat = int(words[3][1:])
            tune.voices.append(Voice(words[1], number(words[2], "a volume", line_no), repeat))
        else:
            if not tune.voices:
                raise TuneError(f"line {line_no}: notes before the first voice")
            for word in words:
                pitches, _, beats = word.partition(":")
                if not beats:
                    raise TuneError(f"line {line_no}: a note is PITCH:BEATS, not {word}")
                chord = [] if pitches == "-" else pitches.split("+")
                if tune.voices[-1].instrument != "shaker":
                    for p in chord:
                        frequency(p)  # refuses a bad pitch here, with its line
                tune.voices[-1].notes.append((chord, number(beats, "a length", line_no)))
    if tune.tempo is None or tune.beats is None or not tune.voices:
        raise TuneError("a tune needs a tempo, its beats and at least one voice")
    for i, voice in enumerate(tune.voices, 1):
        if abs(voice.beats() - tune.beats) > 1e-6:
            raise TuneError(f"voice {i} ({voice.instrument}) lasts {voice.beats():g} beats, "
                            f"not the tune's {tune.beats:g}")
    return tune


# The sox chain of one note of `n` samples (`d` seconds) at `f` Hz, `v` its volume.
INSTRUMENTS = {
    # A plucked string, soft at the end.
    "pluck": lambda n, d, f, v: f"synth {n}s pluck {f} vol {v} fade q 0.002 {d} {min(0.08, d / 2)}",
    # A music box: a sine that dies away over the note.
    "bell": lambda n, d, f, v: f"synth {n}s sine {f} vol {v} fade h 0.003 {d} {d - 0.004}",
    # A round, breathy flute.
    "flute": lambda n, d, f, v: (f"synth {n}s triangle {f} vol {v} lowpass 2500 "
                                 f"fade q {min(0.05, d / 4)} {d} {min(0.15, d / 3)}"),
    # A warm bass.
    "bass": lambda n, d, f, v: f"synth {n}s sine {f} vol {v} fade q 0.01 {d} {min(0.2, d / 2)}",
    # Held chords, swelling in and out.
    "pad": lambda n, d, f, v: (f"synth {n}s triangle {f} vol {v} lowpass 1200 "
                               f"fade h {min(0.3, d / 3)} {d} {min(0.4, d / 3)}"),
    # A light shake of seeds, then quiet for the rest of the note.
    "shaker": lambda n, d, f, v: (f"synth {n}s pinknoise highpass 5000 vol {v} "
                                  f"fade q 0.003 {d} {min(0.06, d)}"),
}
SHAKE = 0.08  # seconds a shake lasts


def rest(n):
    return f"synth {n}s sine 20 vol 0"


def lines_of(voice):
    """The voice's notes, split into one line per chord position."""
    width = max([len(chord) for chord, _ in voice.notes] + [1])
    lines = [[] for _ in range(width)]
    for chord, beats in voice.notes * voice.repeat:
        for k in range(width):
            lines[k].append((chord[k] if k < len(chord) else None, beats))
    return lines


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip() or f"{cmd[0]} failed")


def render(tune, out_path, rate, tmpdir):
    """Writes the loop of `tune` to `out_path`, mono 16-bit at `rate`."""
    beat = 60.0 / tune.tempo
    frames = int(round(tune.seconds() * rate))
    parts = []
    for i, voice in enumerate(tune.voices):
        make = INSTRUMENTS[voice.instrument]
        for k, line in enumerate(lines_of(voice)):
            chains = []
            start = 0.0
            for pitch, beats in line:
                # Notes start on the sample nearest their beat: no drift between the voices.
                n = int(round((start + beats) * beat * rate)) - int(round(start * beat * rate))
                start += beats
                if pitch is None:
                    chains.append(rest(n))
                elif voice.instrument == "shaker":
                    shake = min(n, int(SHAKE * rate))
                    chains.append(make(shake, shake / rate, 0, voice.volume))
                    if n > shake:
                        chains.append(rest(n - shake))
                else:
                    chains.append(make(n, n / rate, round(frequency(pitch), 3), voice.volume))
            path = os.path.join(tmpdir, f"voice{i}_{k}.wav")
            cmd = ["sox", "-n", "-r", str(rate), "-c", "1", "-b", "16", path]
            for n, chain in enumerate(chains):
                cmd += ([":"] if n else []) + chain.split()
            run(cmd)
            parts.append(path)
    mix = os.path.join(tmpdir, "mix.wav")
    if len(parts) == 1:
        os.replace(parts[0], mix)
    else:
        # Half of each keeps the sum clear of clipping; the loop is brought to its level after.
        cmd = ["sox", "-m"]
        for p in parts:
            cmd += ["-v", "0.5", p]
        run(cmd + [mix])
    run(["sox", mix, mix, "-b", "16", out_path, "reverb", "35", "50", "60", "trim", f"{frames}s",
         f"{frames}s", "gain", "-n", str(PEAK_DB)])


def load(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        return parse(text), text
    except TuneError as e:
        raise TuneError(f"{path}: {e}") from None
