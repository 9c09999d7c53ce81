"""The sound tools: the sequencer's reading of tunes and the loops it makes, and the build's
handling of a manifest."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(TOOLS, "music"))
import sequencer  # noqa: E402

HAVE_SOX = shutil.which("sox") is not None


class ReadingTunes(unittest.TestCase):
    def test_pitches(self):
        for pitch, hz in [("A4", 440.0), ("A5", 880.0), ("C4", 261.626), ("F#3", 184.997),
                          ("Bb2", 116.541), ("Gb4", 369.994)]:
            self.assertAlmostEqual(sequencer.frequency(pitch), hz, places=2, msg=pitch)

    def test_a_tune_with_chords_repeats_and_comments(self):
        tune = sequencer.parse("""# a comment
            tempo 120
            beats 8   # two bars
            voice pluck 0.5
            C4:1 F#4:1 -:2 | C4+E4+G4:4
            voice shaker 0.2 x4
            x:1 -:1
            """)
        self.assertEqual(tune.seconds(), 4.0)
        lines = sequencer.lines_of(tune.voices[0])
        self.assertEqual(len(lines), 3)  # the chord's three notes
        self.assertEqual([p for p, _ in lines[1]], [None, None, None, "E4"])
        self.assertEqual(tune.voices[1].beats(), 8)

    def test_mistakes_name_their_line_or_voice(self):
        head = "tempo 100\nbeats 4\n"
        cases = [
            (head + "voice pluck 0.5\nC4:1 C4:1\n", "voice 1 (pluck) lasts 2 beats, not the tune's 4"),
            (head + "voice pluck 0.5\nH4:4\n", "not a pitch: H4"),
            (head + "voice pluck 0.5\nC4\n", "line 4: a note is PITCH:BEATS"),
            (head + "voice organ 0.5\nC4:4\n", "line 3: voice INSTRUMENT VOLUME"),
            (head + "voice pluck 0.5 x0\nC4:4\n", "line 3: a repeat is written xN"),
            (head + "C4:4\n", "line 3: notes before the first voice"),
            ("tempo fast\n", "line 1: tempo must be a number"),
            (head + "voice pluck 0.5\nC4:0\n", "line 4: a length must be above 0"),
            ("beats 4\nvoice pluck 0.5\nC4:4\n", "a tune needs a tempo"),
        ]
        for text, why in cases:
            with self.assertRaises(sequencer.TuneError, msg=why) as caught:
                sequencer.parse(text)
            self.assertIn(why, str(caught.exception))


def samples(path):
    with wave.open(path, "rb") as w:
        return w.getframerate(), list(memoryview(w.readframes(w.getnframes())).cast("h"))


@unittest.skipUnless(HAVE_SOX, "needs sox")
class MakingLoops(unittest.TestCase):
    def test_a_loop_lasts_its_beats_to_the_sample_and_joins_smoothly(self):
        tune = sequencer.parse("tempo 96\nbeats 6\nvoice pad 0.3\nC4+E4:3 G3+D4:3\n"
                               "voice bell 0.5\nE5:1.5 D5:1.5 C5:3\n")
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "loop.wav")
            sequencer.render(tune, out, 22050, tmp)
            rate, s = samples(out)
        self.assertEqual(rate, 22050)
        self.assertEqual(len(s), round(tune.seconds() * rate))  # 3.75 s: not a whole sample a beat
        peak = max(abs(v) for v in s)
        self.assertAlmostEqual(peak / 32768, 10 ** (sequencer.PEAK_DB / 20), delta=0.01)
        # Round the loop the step from the last sample to the first is like any other step.
        steps = sorted(abs(b - a) for a, b in zip(s, s[1:]))
        self.assertLessEqual(abs(s[0] - s[-1]), steps[int(len(steps) * 0.99)])


@unittest.skipUnless(HAVE_SOX, "needs sox")
class BuildingAManifest(unittest.TestCase):
    def run_tool(self, *args):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "build_sounds.py"), *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def test_each_clip_is_made_at_its_length_and_a_wrong_length_fails_the_build(self):
        with tempfile.TemporaryDirectory() as tmp:
            manifest = os.path.join(tmp, "sounds.json")
            entries = {"sfx/beep": {"source": "beep.wav", "length": 0.5, "sox": "synth 0.2 sine 440"},
                       "bgm/menu": {"source": "menu.wav", "length": 38.4, "music": "menu"}}
            with open(manifest, "w") as f:
                json.dump(entries, f)
            out = os.path.join(tmp, "out")
            result = self.run_tool(manifest, out)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(samples(os.path.join(out, "beep.wav"))[1][-1], 0)  # padded with quiet
            for name, entry in entries.items():
                with wave.open(os.path.join(out, entry["source"])) as w:
                    self.assertAlmostEqual(w.getnframes() / w.getframerate(), entry["length"],
                                           places=4, msg=name)

            # A loop whose length is out of date would stumble each time round: refused.
            entries["bgm/menu"]["length"] = 40
            entries["sfx/beep"]["length"] = 0.1
            with open(manifest, "w") as f:
                json.dump(entries, f)
            result = self.run_tool(manifest, out)
            self.assertEqual(result.returncode, 1)
            self.assertIn("bgm/menu: the clip is 38.400000 s long but its length says 40 s",
                          result.stderr)
            self.assertIn("sfx/beep: the clip is 0.200000 s long", result.stderr)
            self.assertFalse(os.path.exists(os.path.join(out, "menu.wav")))


if __name__ == "__main__":
    unittest.main()
