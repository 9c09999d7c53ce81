#!/usr/bin/env python3
"""Makes the game's sounds from content/sounds.json into the build folder.

Each manifest entry names a clip by path and says how to make it:
  "sfx/pop":          {"source": "pop.wav", "length": 0.12, "sox": "synth 0.12 sine 400:1200 ..."}
  "sfx/voice/thanks": {"source": "thanks.wav", "length": 1.4, "say": "Thank you!"}
"sox" is an effect chain for `sox -n <out> <chain>`; "say" is spoken by espeak-ng (optional
"voice" and "speed"). "source" is the file made in OUT_DIR and "length" its length in seconds,
which the game reads without opening the file, so every clip is made exactly that long
(silence pads a shorter one). A clip longer than its length is an error: run
  build_sounds.py --write-lengths MANIFEST
to measure every clip again and write the lengths into the manifest.

Without sox or espeak-ng the clips are silence of their length, with one warning. A clip is
made again only when its entry changes (OUT_DIR/stamp.json remembers what each was made from).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import wave

RATE = 44100
DEFAULT_VOICE = "en-us+f3"
TOLERANCE = 0.02  # seconds a clip may run over its length before it is an error
TAIL = 0.05       # silence kept after a voice when lengths are measured


def warn(text):
    print(f"build_sounds: warning: {text}", file=sys.stderr)


def fail(text):
    print(f"build_sounds: {text}", file=sys.stderr)


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip() or f"{cmd[0]} failed")


def frames_of(path):
    with wave.open(path, "rb") as w:
        return w.getnframes()


def make_clip(recipe, path, tmpdir):
    """Makes the clip as its recipe says, mono 16-bit at RATE."""
    if "say" in recipe:
        raw = os.path.join(tmpdir, "voice.wav")
        speed = str(recipe.get("speed", 140))
        run(["espeak-ng", "-v", recipe.get("voice", DEFAULT_VOICE), "-s", speed, "-p", "60", "-w", raw, recipe["say"]])
        # A little quiet at both ends so nothing clicks.
        run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", path, "norm", "-1", "fade", "q", "0.01", "-0", "0.02"])
    else:
        run(["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path] + recipe["sox"].split())


def fit_to_length(path, seconds):
    """Pads the clip with silence (or trims the last few samples) to exactly `seconds`."""
    want = int(round(seconds * RATE))
    with wave.open(path, "rb") as w:
        params = w.getparams()
        data = w.readframes(w.getnframes())
    width = params.sampwidth * params.nchannels
    data = data[: want * width] + b"\0" * max(0, want * width - len(data))
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(data)


def write_silence(path, seconds):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"\0\0" * int(round(seconds * RATE)))


def check_entry(name, entry):
    if not isinstance(entry, dict):
        return "expected an object"
    if ("say" in entry) == ("sox" in entry):
        return 'needs exactly one of "say" or "sox"'
    if not isinstance(entry.get("source"), str) or not entry["source"].endswith(".wav") or "/" in entry["source"]:
        return 'needs a "source" file name ending in .wav'
    if not isinstance(entry.get("length"), (int, float)) or entry["length"] <= 0:
        return 'needs a "length" in seconds'
    return None


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def tools_present():
    have_sox = shutil.which("sox") is not None
    have_espeak = shutil.which("espeak-ng") is not None
    return have_sox, have_espeak


def build(manifest_path, out_dir):
    manifest = read_manifest(manifest_path)
    os.makedirs(out_dir, exist_ok=True)
    stamp_path = os.path.join(out_dir, "stamp.json")
    try:
        with open(stamp_path, encoding="utf-8") as f:
            stamp = json.load(f)
    except (OSError, ValueError):
        stamp = {}

    have_sox, have_espeak = tools_present()
    if not have_sox:
        warn("sox is missing: every sound is silent (install sox and espeak-ng)")
    elif not have_espeak:
        warn("espeak-ng is missing: voice prompts are silent (install espeak-ng)")

    made = {}
    failed = False
    with tempfile.TemporaryDirectory() as tmpdir:
        for name, entry in manifest.items():
            problem = check_entry(name, entry)
            if problem:
                fail(f"{name}: {problem}")
                failed = True
                continue
            path = os.path.join(out_dir, entry["source"])
            can_make = have_sox and ("sox" in entry or have_espeak)
            key = {"entry": entry, "silent": not can_make}
            if stamp.get(name) == key and os.path.exists(path):
                made[name] = key
                continue
            if can_make:
                try:
                    make_clip(entry, path, tmpdir)
                except (RuntimeError, OSError) as e:
                    fail(f"{name}: {e}")
                    failed = True
                    continue
                actual = frames_of(path) / RATE
                if actual > entry["length"] + TOLERANCE:
                    fail(f"{name}: the clip is {actual:.3f} s long but its length says {entry['length']} s; "
                         f"run tools/build_sounds.py --write-lengths {manifest_path}")
                    os.remove(path)
                    failed = True
                    continue
                fit_to_length(path, entry["length"])
            else:
                write_silence(path, entry["length"])
            made[name] = key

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
    have_sox, have_espeak = tools_present()
    if not (have_sox and have_espeak):
        fail("measuring needs sox and espeak-ng")
        return 1
    with tempfile.TemporaryDirectory() as tmpdir:
        for name, entry in manifest.items():
            problem = check_entry(name, dict(entry, length=entry.get("length", 1)))
            if problem:
                fail(f"{name}: {problem}")
                return 1
            path = os.path.join(tmpdir, "clip.wav")
            make_clip(entry, path, tmpdir)
            seconds = frames_of(path) / RATE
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
