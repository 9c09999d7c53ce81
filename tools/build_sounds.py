#!/usr/bin/env python3
"""Makes the game's sounds from content/sounds.json into the build folder.

Each manifest entry names a clip by path and says how to make it:
  "sfx/pop":          {"source": "pop.wav", "length": 0.12, "sox": "synth 0.12 sine 400:1200 ..."}
  "sfx/voice/thanks": {"source": "thanks.wav", "length": 1.4, "say": "Thank you!"}
  "bgm/menu":         {"source": "bgm_menu.wav", "length": 38.4, "music": "menu"}
"sox" is an effect chain for `sox -n <out> <chain>`. "say" is spoken by festival with the
cmu_us_slt_arctic_hts voice and tuned with sox (a little higher, slower and warmer: see VOICE);
without that voice, espeak-ng speaks it instead, sped up where it would not fit. "music" names
a tune in tools/music (NAME.tune) that tools/music/sequencer.py makes into a seamless loop.
"source" is the file made in OUT_DIR and "length" its length in seconds, which the game reads
without opening the file, so every clip is made exactly that long (silence pads a shorter one).
A clip longer than its length is an error: run
  build_sounds.py --write-lengths MANIFEST
to measure every clip again and write the lengths into the manifest.

Without sox the clips are silence of their length, with one warning. A clip is made again only
when its entry, its tune or the way it is made changes (OUT_DIR/stamp.json remembers).
"""
import glob
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "music"))
import sequencer  # noqa: E402

RATE = 44100
MUSIC_RATE = 22050  # soft tunes need no more, and the loops stay small for the browser
TOLERANCE = 0.02  # seconds a clip may run over its length before it is an error
TAIL = 0.05       # silence kept after a voice when lengths are measured
JOBS = 4
MUSIC_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "music")

# How every voice line is spoken: a child-friendly delivery of the festival voice.
VOICE = {
    "festival": "cmu_us_slt_arctic_hts",
    "pitch": 200,       # cents higher
    "tempo": 0.82,      # of the voice's own pace: unhurried
    "bass": [3, 220],   # dB at Hz: warmth
    "treble": [-3, 5000],
    "reverb": [12, 50, 40],  # a small, soft room
    "tail": 0.25,       # seconds of room after the last word
}
# Only where festival is missing.
ESPEAK = {"voice": "en-us+f3", "speed": 140, "pitch": 60}


def warn(text):
    print(f"build_sounds: warning: {text}", file=sys.stderr)


def fail(text):
    print(f"build_sounds: {text}", file=sys.stderr)


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip() or f"{cmd[0]} failed")


def seconds_of(path):
    with wave.open(path, "rb") as w:
        return w.getnframes() / w.getframerate()


def festival_voice_present():
    return shutil.which("festival") is not None and bool(
        glob.glob(f"/usr/share/festival/voices/*/{VOICE['festival']}"))


class Tools:
    def __init__(self):
        self.sox = shutil.which("sox") is not None
        self.festival = festival_voice_present()
        self.espeak = shutil.which("espeak-ng") is not None

    def speaker(self):
        """What speaks the voice lines: "festival", "espeak-ng" or None."""
        if self.festival:
            return "festival"
        return "espeak-ng" if self.espeak else None


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def speak_raw(lines, speaker, tmpdir):
    """Speaks each (text, path) of `lines` into its path, as the speaker makes it."""
    if speaker == "festival":
        # One festival run for every line: loading the voice is most of the time.
        script = os.path.join(tmpdir, "lines.scm")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"(voice_{VOICE['festival']})\n")
            for text, path in lines:
                f.write(f"(utt.save.wave (utt.synth (Utterance Text {scheme_string(text)})) "
                        f"{scheme_string(path)} 'riff)\n")
        run(["festival", "--batch", script])
        for text, path in lines:
            if not os.path.exists(path):
                raise RuntimeError(f"festival made nothing of {text!r}")
    else:
        for text, path in lines:
            run(["espeak-ng", "-v", ESPEAK["voice"], "-s", str(ESPEAK["speed"]), "-p",
                 str(ESPEAK["pitch"]), "-w", path, text])


def tune_voice(raw, path, speaker, tmpdir):
    """Trims the quiet ends of a spoken line and gives it the game's voice."""
    shaped = os.path.join(tmpdir, os.path.basename(path) + ".shaped.wav")
    trim = ["silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d", "reverse"]
    change = ["pitch", str(VOICE["pitch"]), "tempo", "-s", str(VOICE["tempo"])]
    run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", shaped] + trim +
        (change if speaker == "festival" else []))
    # The fade's end is given in seconds: sox misjudges the length behind the reverb.
    end = seconds_of(shaped) + VOICE["tail"]
    run(["sox", shaped, path, "bass", *map(str, VOICE["bass"]), "treble", *map(str, VOICE["treble"]),
         "pad", "0", str(VOICE["tail"]), "reverb", *map(str, VOICE["reverb"]),
         "fade", "q", "0.01", f"{end:.6f}", "0.08", "gain", "-n", "-1"])
    os.remove(shaped)


def fit_to_length(path, seconds):
    """Pads the clip with silence (or trims the last few samples) to exactly `seconds`."""
    with wave.open(path, "rb") as w:
        params = w.getparams()
        data = w.readframes(w.getnframes())
    want = int(round(seconds * params.framerate))
    width = params.sampwidth * params.nchannels
    data = data[: want * width] + b"\0" * max(0, want * width - len(data))
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(data)


def speed_to_fit(path, seconds, tmpdir):
    """Speeds a clip up, keeping its pitch, so that it lasts at most `seconds`."""
    fast = os.path.join(tmpdir, os.path.basename(path) + ".fast.wav")
    run(["sox", path, fast, "tempo", "-s", f"{seconds_of(path) / seconds:.4f}"])
    os.replace(fast, path)


def write_silence(path, seconds, rate=RATE):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"\0\0" * int(round(seconds * rate)))


def kind_of(entry):
    return next(k for k in ("say", "sox", "music") if k in entry)


def check_entry(name, entry):
    if not isinstance(entry, dict):
        return "expected an object"
    if sum(k in entry for k in ("say", "sox", "music")) != 1:
        return 'needs exactly one of "say", "sox" or "music"'
    if not isinstance(entry.get("source"), str) or not entry["source"].endswith(".wav") or "/" in entry["source"]:
        return 'needs a "source" file name ending in .wav'
    if not isinstance(entry.get("length"), (int, float)) or entry["length"] <= 0:
        return 'needs a "length" in seconds'
    if "music" in entry and not os.path.exists(tune_path(entry)):
        return f"no tune {tune_path(entry)}"
    return None


def tune_path(entry):
    return os.path.join(MUSIC_DIR, f"{entry['music']}.tune")


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def digest(value):
    return hashlib.sha256(json.dumps(value, sort_keys=True).encode()).hexdigest()[:16]


def how_made(entry, tools):
    """What the clip is made by, as the stamp remembers it; None when it can only be silent."""
    if not tools.sox:
        return None
    kind = kind_of(entry)
    if kind == "sox":
        return "sox"
    if kind == "music":
        with open(tune_path(entry), encoding="utf-8") as f:
            tune = f.read()
        with open(sequencer.__file__, encoding="utf-8") as f:
            code = f.read()
        return "music:" + digest([tune, code, MUSIC_RATE])
    speaker = tools.speaker()
    if speaker is None:
        return None
    return f"{speaker}:" + digest(VOICE if speaker == "festival" else [VOICE, ESPEAK])


def make_clips(todo, tools, tmpdir):
    """Makes every (name, entry, path) of `todo`; returns {name: error} for those that failed."""
    errors = {}
    voices = [(n, e, p) for n, e, p in todo if kind_of(e) == "say"]
    if voices:
        speaker = tools.speaker()
        raws = {n: os.path.join(tmpdir, f"raw{i}.wav") for i, (n, _, _) in enumerate(voices)}
        try:
            speak_raw([(e["say"], raws[n]) for n, e, _ in voices], speaker, tmpdir)
        except (RuntimeError, OSError) as e:
            return {n: str(e) for n, _, _ in todo}

    def make(item):
        name, entry, path = item
        kind = kind_of(entry)
        if kind == "say":
            tune_voice(raws[name], path, tools.speaker(), tmpdir)
        elif kind == "music":
            tune, _ = sequencer.load(tune_path(entry))
            with tempfile.TemporaryDirectory(dir=tmpdir) as scratch:
                sequencer.render(tune, path, MUSIC_RATE, scratch)
        else:
            run(["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path] + entry["sox"].split())

    with ThreadPoolExecutor(max_workers=JOBS) as pool:
        for (name, _, _), future in [(item, pool.submit(make, item)) for item in todo]:
            try:
                future.result()
            except (RuntimeError, OSError, sequencer.TuneError) as e:
                errors[name] = str(e)
    return errors


def build(manifest_path, out_dir):
    manifest = read_manifest(manifest_path)
    os.makedirs(out_dir, exist_ok=True)
    stamp_path = os.path.join(out_dir, "stamp.json")
    try:
        with open(stamp_path, encoding="utf-8") as f:
            stamp = json.load(f)
    except (OSError, ValueError):
        stamp = {}

    tools = Tools()
    if not tools.sox:
        warn("sox is missing: every sound is silent (install sox and festival)")
    elif not tools.festival:
        if tools.espeak:
            warn(f"festival or its {VOICE['festival']} voice is missing: espeak-ng speaks the "
                 "voice lines (install festival and festvox-us-slt-hts)")
        else:
            warn("festival and espeak-ng are missing: voice prompts are silent "
                 "(install festival and festvox-us-slt-hts)")

    made = {}
    failed = False
    todo = []
    with tempfile.TemporaryDirectory() as tmpdir:
        for name, entry in manifest.items():
            problem = check_entry(name, entry)
            if problem:
                fail(f"{name}: {problem}")
                failed = True
                continue
            path = os.path.join(out_dir, entry["source"])
            how = how_made(entry, tools)
            key = {"entry": entry, "made": how}
            if stamp.get(name) == key and os.path.exists(path):
                made[name] = key
            elif how is None:
                write_silence(path, entry["length"], MUSIC_RATE if "music" in entry else RATE)
                made[name] = key
            else:
                todo.append((name, entry, path, key))

        errors = make_clips([(n, e, p) for n, e, p, _ in todo], tools, tmpdir)
        sped_up = []
        for name, entry, path, key in todo:
            if name in errors:
                fail(f"{name}: {errors[name]}")
                failed = True
                continue
            actual = seconds_of(path)
            # A loop padded or cut would stumble every time round.
            loop_off = "music" in entry and abs(actual - entry["length"]) > 1.5 / MUSIC_RATE
            if actual > entry["length"] + TOLERANCE or loop_off:
                if key["made"].startswith("espeak-ng") and not loop_off:
                    # The lengths are the festival voice's: the stand-in speaks a little faster.
                    speed_to_fit(path, entry["length"], tmpdir)
                    sped_up.append(name)
                else:
                    fail(f"{name}: the clip is {actual:.6f} s long but its length says {entry['length']} s; "
                         f"run tools/build_sounds.py --write-lengths {manifest_path}")
                    os.remove(path)
                    failed = True
                    continue
            fit_to_length(path, entry["length"])
            made[name] = key
        if sped_up:
            warn(f"espeak-ng was sped up to fit {len(sped_up)} voice lines into their lengths")

    with open(stamp_path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(made, f, indent=1, ensure_ascii=False)
    os.replace(stamp_path + ".tmp", stamp_path)
    return 1 if failed else 0


def write_manifest(path, manifest):
    lines = [f"  {json.dumps(k, ensure_ascii=False)}: {json.dumps(v, ensure_ascii=False)}" for k, v in manifest.items()]
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")
    os.replace(path + ".tmp", path)


def write_lengths(manifest_path):
    manifest = read_manifest(manifest_path)
    tools = Tools()
    if not (tools.sox and tools.festival):
        fail(f"measuring needs sox, festival and its {VOICE['festival']} voice")
        return 1
    todo = []
    with tempfile.TemporaryDirectory() as tmpdir:
        for i, (name, entry) in enumerate(manifest.items()):
            problem = check_entry(name, dict(entry, length=entry.get("length", 1)))
            if problem:
                fail(f"{name}: {problem}")
                return 1
            if "music" in entry:
                try:
                    tune, _ = sequencer.load(tune_path(entry))
                except sequencer.TuneError as e:
                    fail(f"{name}: {e}")
                    return 1
                # A loop lasts what its beats do, to the sample.
                entry["length"] = round(tune.seconds(), 6)
            else:
                todo.append((name, entry, os.path.join(tmpdir, f"clip{i}.wav")))
        errors = make_clips(todo, tools, tmpdir)
        for name, entry, path in todo:
            if name in errors:
                fail(f"{name}: {errors[name]}")
                return 1
            seconds = seconds_of(path)
            if "say" in entry:
                seconds += TAIL
            entry["length"] = round(seconds + 0.0049, 2)  # rounded up to hundredths
    write_manifest(manifest_path, manifest)
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--write-lengths":
        return write_lengths(argv[2])
    if len(argv) == 3 and not argv[1].startswith("-"):
        return build(argv[1], argv[2])
    print("usage: build_sounds.py MANIFEST OUT_DIR | --write-lengths MANIFEST", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
