#!/usr/bin/env python3
"""Tests of the factory-preset archive and of its generator.

The expected texts below were taken from JUCE 7.0.5 itself (var, XmlElement and the parameter
store), so they pin the generator to the framework's bytes.
"""

import io
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_presets as mp  # noqa: E402

DEFAULT_PRESET = (
    '<?xml version="1.0" encoding="UTF-8"?>\r\n'
    "\r\n"
    "<QuillmereIdentifier2>\r\n"
    '  <PARAM id="algoa" value="4.0"/>\r\n'
    '  <PARAM id="algob" value="5.0"/>\r\n'
    '  <PARAM id="algoc" value="8.0"/>\r\n'
    '  <PARAM id="algod" value="9.0"/>\r\n'
    '  <PARAM id="blendx" value="50.0"/>\r\n'
    '  <PARAM id="blendy" value="50.0"/>\r\n'
    '  <PARAM id="bp" value="0.0"/>\r\n'
    '  <PARAM id="dk" value="50.0"/>\r\n'
    '  <PARAM id="hpf" value="20.0"/>\r\n'
    '  <PARAM id="lpf" value="20000.0"/>\r\n'
    '  <PARAM id="mix" value="50.0"/>\r\n'
    '  <PARAM id="srr" value="100.0"/>\r\n'
    '  <PARAM id="vol" value="1.413000106811523"/>\r\n'
    "</QuillmereIdentifier2>\r\n"
)

# The factory folder's values exactly as the files must hold them.
FACTORY_VALUES = {
    "Classic": "0.0 0.0 1.0 2.0 50.0 50.0 0.0 50.0 80.0 10000.0 50.0 100.0 1.995000123977661",
    "Default": "4.0 5.0 8.0 9.0 50.0 50.0 0.0 50.0 20.0 20000.0 50.0 100.0 1.413000106811523",
    "Lo-Fi": "1.0 1.0 10.0 9.0 12.5 12.5 0.0 25.0 120.0 4200.0 100.0 50.0 1.413000106811523",
    "Shimmer": "6.0 7.0 8.0 8.0 50.0 50.0 0.0 67.0 60.0 5000.0 50.0 100.0 1.995000123977661",
    "Space": "3.0 3.0 5.0 4.0 50.0 25.0 0.0 75.0 160.0 8000.0 50.0 100.0 1.778000116348267",
}

QUANDREL = ["Guitar - Broken Tessaphone - INSERT", "Guitar - Lush Space - BUS",
            "Lo-Fi - Dry Crush - BUS", "Melodic - Vintage Gritty Reflections - BUS",
            "Vocal - Dark Space - BUS"]
PLEXO_VARN = [
    "Ambient - Cold Outer Space", "Ambient - Shimmer Down", "Ambient - Shimmer Up",
    "Ambient - Shimmer UpDown", "Drums - Bright Space", "Drums - Cymbal Trails", "Drums - Dark Space",
    "Drums - Deep Space Pad", "Drums - Factory Floor", "Drums - Hall", "Drums - Hangar",
    "Drums - Percussion Space Echos", "Generator - Dark Matter", "Generator - High Drone",
    "Generator - Low Drone", "Generator - Midfreque Drone", "Generator - Space Octave",
    "Generator - Space Sub", "Lo-Fi - Bad Radio", "Lo-Fi - Crushed Particles",
    "Lo-Fi - Dictaphone Hall", "Lo-Fi - Lost Definition", "Lo-Fi - Noisy Hall", "Lo-Fi - Sparkle",
    "Lo-Fi - Glumtrace", "Lo-Fi - Weak Signal", "Melodic - Classic Space", "Melodic - Dreamy Space",
    "Melodic - Galactic Orchestra 1", "Melodic - Galactic Orchestra 2", "Melodic - Lo-Fi Journey",
    "Melodic - Mystic Galaxy", "Melodic - Radiation Noise", "Melodic - Warm Pad"]

# Ranges the shipped presets keep to, in each parameter's own unit.
SHIPPED_RANGES = {"blendx": (0, 100), "blendy": (0, 100), "dk": (0, 100), "hpf": (20, 3600),
                  "lpf": (400, 20000), "mix": (0, 100), "srr": (0, 100), "vol": (1.0, 3.99),
                  "bp": (0, 0), "algoa": (0, 11), "algob": (0, 11), "algoc": (0, 11), "algod": (0, 11)}


def as_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class CommittedArchive(unittest.TestCase):
    def test_committed_archive_is_what_the_table_gives(self):
        self.assertEqual(mp.main(["--check"]), 0, "run resources/presets/make_presets.py")

    def test_stale_or_missing_archive_fails_the_check(self):
        with tempfile.TemporaryDirectory() as d:
            stale = os.path.join(d, "presets.zip")
            with open(stale, "wb") as f:
                f.write(mp.build()[1][:-1] + b"\x01")
            self.assertEqual(mp.main(["--check", "--zip", stale]), 1)
            self.assertEqual(mp.main(["--check", "--zip", os.path.join(d, "none.zip")]), 1)

    def test_generation_is_reproducible(self):
        self.assertEqual(mp.build()[1], mp.build()[1])


class ArchiveLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = mp.build()[1]
        cls.zip = zipfile.ZipFile(io.BytesIO(cls.data))
        cls.infos = cls.zip.infolist()

    def test_entries_in_order(self):
        expected = (["Factory/"] + ["Factory/%s.QuillmerePreset" % n for n in FACTORY_VALUES]
                    + ["Quandrel/"] + ["Quandrel/%s.QuillmerePreset" % n for n in QUANDREL]
                    + ["Plexo Varn/"] + ["Plexo Varn/%s.QuillmerePreset" % n for n in PLEXO_VARN])
        self.assertEqual([i.filename for i in self.infos], expected)

    def test_entry_headers_are_fixed_and_safe(self):
        self.assertEqual(self.zip.comment, b"")
        self.assertIsNone(self.zip.testzip())
        for info in self.infos:
            with self.subTest(entry=info.filename):
                self.assertEqual(info.date_time, (2024, 1, 1, 12, 0, 0))
                self.assertEqual(info.create_system, 3)
                self.assertNotIn("..", info.filename.split("/"))
                self.assertFalse(info.filename.startswith("/"))
                mode = info.external_attr >> 16
                if info.filename.endswith("/"):
                    self.assertEqual((info.compress_type, info.file_size, mode), (zipfile.ZIP_STORED, 0, 0o40755))
                else:
                    self.assertEqual((info.compress_type, mode), (zipfile.ZIP_DEFLATED, 0o100644))

    def _presets(self):
        for info in self.infos:
            if not info.filename.endswith("/"):
                yield info.filename, self.zip.read(info).decode("utf-8")

    def test_default_preset_is_the_writers_text_of_the_defaults(self):
        self.assertEqual(self.zip.read("Factory/Default.QuillmerePreset").decode("utf-8"), DEFAULT_PRESET)

    def test_factory_values(self):
        for name, values in FACTORY_VALUES.items():
            with self.subTest(preset=name):
                root = ET.fromstring(self.zip.read("Factory/%s.QuillmerePreset" % name))
                got = {p.get("id"): p.get("value") for p in root.iter("PARAM")}
                self.assertEqual(" ".join(got[i] for i in mp.SORTED_IDS), values)

    def test_every_preset_is_a_well_formed_preset_file(self):
        for name, text in self._presets():
            with self.subTest(preset=name):
                self.assertTrue(text.startswith('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
                                                "<QuillmereIdentifier2>\r\n"))
                self.assertTrue(text.endswith("</QuillmereIdentifier2>\r\n"))
                self.assertEqual(text.count("\n"), text.count("\r\n"))
                self.assertEqual(text.count("\r"), text.count("\r\n"))
                root = ET.fromstring(text.encode("utf-8"))
                params = [(p.get("id"), p.get("value")) for p in root.iter("PARAM")]
                self.assertEqual(sorted(i for i, _ in params), mp.SORTED_IDS)
                for pid, value in params:
                    low, high = SHIPPED_RANGES[pid]
                    self.assertTrue(low <= float(value) <= high, "%s=%s" % (pid, value))
                    # Each value is the text of the float the parameter would hold.
                    self.assertEqual(mp.serialise_double(as_float32(float(value))), value)
                extra = [c.tag for c in root if c.tag != "PARAM"]
                self.assertEqual(extra, ["editor"] if name.endswith("Crushed Particles.QuillmerePreset") else [])

    def test_editor_line_stands_on_one_line_before_algoa(self):
        text = self.zip.read("Plexo Varn/Lo-Fi - Crushed Particles.QuillmerePreset").decode("utf-8")
        lines = text.split("\r\n")
        i = next(n for n, line in enumerate(lines) if "<editor" in line)
        self.assertEqual(lines[i], '  <editor sizeX="600" sizeY="775" patchA="9" patchB="10" patchC="2" patchD="0"/>')
        self.assertIn('id="vol"', lines[i - 1])
        self.assertIn('id="algoa"', lines[i + 1])

    def test_presets_suit_their_names(self):
        for name, text in self._presets():
            values = {p.get("id"): float(p.get("value")) for p in ET.fromstring(text.encode("utf-8")).iter("PARAM")}
            algos = {int(values[a]) for a in mp.ALGOS}
            kind = name.split("/")[1].split(" - ")[0]
            with self.subTest(preset=name):
                if kind == "Generator":
                    self.assertEqual(values["mix"], 100.0)
                if "Shimmer" in name:
                    self.assertTrue(algos & {6, 7, 8})
                if kind == "Lo-Fi":
                    self.assertTrue(algos & {9, 10})
                    self.assertLess(values["srr"], 50)
                    self.assertGreater(values["hpf"], 100)
                    self.assertLess(values["lpf"], 13000)


class FrameworkText(unittest.TestCase):
    def test_double_text(self):
        # (value, text) pairs from JUCE's own tests and from values the presets use.
        cases = [(364.0, "364.0"), (1e7, "1.0e7"), (12345678901.0, "1.2345678901e10"),
                 (1234567.8901234567, "1.234567890123457e6"), (123456.78901234567, "123456.7890123457"),
                 (12.345678901234567, "12.34567890123457"), (1.2345678901234567, "1.234567890123457"),
                 (0.12345678901234567, "0.1234567890123457"), (0.00012345678901234567, "0.0001234567890123457"),
                 (0.000012345678901234567, "0.00001234567890123457"),
                 (0.0000012345678901234567, "1.234567890123457e-6"), (0.0, "0.0"), (50.0, "50.0"),
                 (as_float32(1.4130001), "1.413000106811523"), (as_float32(12.5), "12.5")]
        for value, text in cases:
            with self.subTest(value=value):
                self.assertEqual(mp.serialise_double(value), text)
                if value != 0.0:
                    self.assertEqual(mp.serialise_double(-value), "-" + text)

    def test_values_snap_like_the_parameters(self):
        cases = [("vol", 1.995, "1.995000123977661"), ("vol", 1.778, "1.778000116348267"),
                 ("vol", 1.413, "1.413000106811523"), ("vol", 4.0, "4.0"), ("srr", 1.35, "1.350000023841858"),
                 ("dk", 12.5, "12.5"), ("lpf", 20000, "20000.0"), ("hpf", 20, "20.0"), ("algoa", 11, "11.0"),
                 ("bp", 0, "0.0")]
        for pid, value, text in cases:
            with self.subTest(param=pid, value=value):
                self.assertEqual(mp.value_text(pid, value), text)

    def test_attribute_wrapping_and_escaping(self):
        def preset(name, subdir):
            return ("preset", [("name", name), ("subdir", subdir), ("changed", "1"), ("sizeX", "600"),
                               ("sizeY", "775")], [])
        text = mp.document_text("QuillmereIdentifier2", [], [
            preset("Default", "Factory"), preset("Default1234", "Factory"), preset("Default12345", "Factory"),
            preset("Lo-Fi - Crushed Particles", "Plexo Varn"),
            preset('A&B "q" <x> caf\u00e9\ttab', "Us'er"), ("monoIn", [("monoInState", "0")], [])])
        self.assertEqual(text, (
            '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<QuillmereIdentifier2>\r\n'
            '  <preset name="Default" subdir="Factory" changed="1" sizeX="600" sizeY="775"/>\r\n'
            '  <preset name="Default1234" subdir="Factory" changed="1" sizeX="600" sizeY="775"/>\r\n'
            '  <preset name="Default12345" subdir="Factory" changed="1" sizeX="600"\r\n'
            '          sizeY="775"/>\r\n'
            '  <preset name="Lo-Fi - Crushed Particles" subdir="Plexo Varn" changed="1"\r\n'
            '          sizeX="600" sizeY="775"/>\r\n'
            '  <preset name="A&amp;B &quot;q&quot; &lt;x&gt; caf&#233;&#9;tab" subdir="Us\'er"\r\n'
            '          changed="1" sizeX="600" sizeY="775"/>\r\n'
            '  <monoIn monoInState="0"/>\r\n'
            '</QuillmereIdentifier2>\r\n'))


class TableChecks(unittest.TestCase):
    def _table_with(self, old, new):
        with open(mp.TABLE_PATH, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        d = tempfile.mkdtemp()
        self.addCleanup(lambda: (os.remove(os.path.join(d, "t.tsv")), os.rmdir(d)))
        path = os.path.join(d, "t.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
        return path

    def test_bad_rows_are_refused(self):
        classic = "Factory\tClassic\tsorted\t0\t0\t1\t2\t50\t50\t0\t50\t80\t10000\t50\t100\t1.995\t-"
        cases = {
            "out of range": classic.replace("\t10000\t", "\t25000\t"),
            "off the step grid": classic.replace("\t1.995\t", "\t1.9955\t"),
            "bypassed": classic.replace("\t50\t50\t0\t", "\t50\t50\t1\t"),
            "unknown order": classic.replace("sorted", "shuffled"),
            "editor line in sorted order": classic[:-1] + "sizeX=600",
            "missing preset": "",
        }
        for label, row in cases.items():
            with self.subTest(case=label):
                path = self._table_with(classic + "\n", row + "\n" if row else "")
                with self.assertRaises(ValueError):
                    mp.build(path)


if __name__ == "__main__":
    unittest.main(verbosity=1)
