"""Installs the build into a temporary prefix with `cmake --install` and checks
what a desktop gets: the files, the icons, the desktop entry and the metainfo,
and the installed programs run from a folder outside the source tree."""
import configparser
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = os.environ["PARLAVISTA_BUILD_DIR"]
SOURCE = os.environ["PARLAVISTA_SOURCE_DIR"]
VERSION = os.environ["PARLAVISTA_VERSION"]
BINDIR = os.environ["PARLAVISTA_BINDIR"]
DATADIR = os.environ["PARLAVISTA_DATADIR"]
ICON_SIZES = [int(size) for size in os.environ["PARLAVISTA_ICON_SIZES"].split(",")]
METAINFO = "app.corvanell.parlavista.metainfo.xml"


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kwargs)


def without_display():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
        env.pop(name, None)
    return env


def png_header(path):
    """Width, height, bit depth and colour type of a PNG file."""
    with open(path, "rb") as png:
        head = png.read(29)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">IIBB", head[16:26])


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="parlavista-install-")
        cls.prefix = os.path.join(cls.work, "prefix")
        done = run([os.environ["CMAKE_COMMAND"], "--install", BUILD, "--prefix", cls.prefix])
        if done.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + done.stdout + done.stderr)
        cls.bindir = os.path.join(cls.prefix, BINDIR)
        cls.datadir = os.path.join(cls.prefix, DATADIR)
        # The programs run from here, away from the source and build trees.
        cls.elsewhere = os.path.join(cls.work, "elsewhere")
        os.mkdir(cls.elsewhere)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def installed_files(self, prefix):
        found = set()
        for folder, _, files in os.walk(prefix):
            for name in files:
                found.add(os.path.relpath(os.path.join(folder, name), prefix))
        return found

    def test_installs_exactly_the_programs_and_their_desktop_files(self):
        expected = {
            f"{BINDIR}/parlavista",
            f"{BINDIR}/parlavista-cli",
            f"{DATADIR}/applications/parlavista.desktop",
            f"{DATADIR}/metainfo/{METAINFO}",
            f"{DATADIR}/parlavista/community-dictionary.json",
            f"{DATADIR}/parlavista/dofus_official_encyclopedia.json",
        } | {f"{DATADIR}/icons/hicolor/{size}x{size}/apps/parlavista.png" for size in ICON_SIZES}
        self.assertEqual(self.installed_files(self.prefix), expected)
        for program in ("parlavista", "parlavista-cli"):
            self.assertTrue(os.access(os.path.join(self.bindir, program), os.X_OK), program)

    def test_icon_sizes_are_rgba_pngs_of_their_folder_size(self):
        self.assertEqual(ICON_SIZES, [16, 32, 48, 64, 128, 256, 512])
        for size in ICON_SIZES:
            path = os.path.join(self.datadir, "icons/hicolor", f"{size}x{size}", "apps/parlavista.png")
            width, height, depth, colour = png_header(path)
            self.assertEqual((width, height, depth, colour), (size, size, 8, 6), path)

    def desktop_entry(self):
        path = os.path.join(self.datadir, "applications/parlavista.desktop")
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(path, encoding="utf-8")
        return path, parser["Desktop Entry"]

    def test_desktop_entry_is_valid_and_names_what_is_installed(self):
        path, entry = self.desktop_entry()
        checked = run([os.environ["DESKTOP_FILE_VALIDATE"], path])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotIn("error", checked.stdout + checked.stderr)
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "Parlavista")
        for key in ("Comment", "Comment[fr]", "Comment[es]", "Comment[pt]"):
            self.assertTrue(entry.get(key, "").strip(), key)
        self.assertEqual(len({entry[k] for k in ("Comment", "Comment[fr]", "Comment[es]", "Comment[pt]")}), 4)
        self.assertTrue({"Utility", "Game"} <= set(filter(None, entry["Categories"].split(";"))))
        for key in ("Exec", "TryExec"):
            program = entry[key].split()[0]
            self.assertTrue(os.access(os.path.join(self.bindir, program), os.X_OK), f"{key}={program}")
        self.assertTrue(os.path.exists(os.path.join(self.datadir, "icons/hicolor/48x48/apps", entry["Icon"] + ".png")))
        self.assertEqual(entry["Terminal"], "false")
        # One instance: a second launch hands over and ends without a window,
        # so no launch feedback is awaited, and desktops offer no "new window".
        self.assertEqual(entry["StartupNotify"], "false")
        self.assertEqual(entry["X-GNOME-SingleWindow"], "true")
        # The window's class is the program name the overlay sets; the desktop
        # matches the window to this entry (and its icon) by it.
        with open(os.path.join(SOURCE, "host/src/linux/gtk_webkit_shell.cpp"), encoding="utf-8") as shell:
            program_name = re.search(r'g_set_prgname\("([^"]+)"\)', shell.read()).group(1)
        self.assertEqual(entry["StartupWMClass"], program_name)

    def test_metainfo_is_valid_and_matches_the_project(self):
        path = os.path.join(self.datadir, "metainfo", METAINFO)
        checked = run([os.environ["APPSTREAMCLI"], "validate", "--no-net", "--strict", path])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        component = ElementTree.parse(path).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), "app.corvanell.parlavista")
        self.assertEqual(component.find("launchable").text, "parlavista.desktop")
        self.assertEqual(component.find("releases/release").get("version"), VERSION)
        for binary in component.findall("provides/binary"):
            self.assertTrue(os.access(os.path.join(self.bindir, binary.text), os.X_OK), binary.text)

    def test_version_and_help_answer_without_a_display(self):
        cases = [
            ("parlavista", "--version", f"parlavista {VERSION}\n"),
            ("parlavista-cli", "--version", f"parlavista-cli {VERSION}\n"),
        ]
        for program, option, expected in cases:
            done = run([os.path.join(self.bindir, program), option], cwd=self.elsewhere, env=without_display())
            self.assertEqual((done.returncode, done.stdout, done.stderr), (0, expected, ""), program)
        done = run([os.path.join(self.bindir, "parlavista"), "--help"], cwd=self.elsewhere, env=without_display())
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertTrue(done.stdout.startswith("Usage: parlavista"), done.stdout)
        self.assertLessEqual(len(done.stdout.splitlines()), 6)

    def lexicon_load(self, bindir):
        done = run([os.path.join(bindir, "parlavista-cli"), "lexicon", "load"], cwd=self.elsewhere)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout), done.stderr

    def test_installed_cli_reads_the_installed_datasets(self):
        stats, warnings = self.lexicon_load(self.bindir)
        self.assertEqual((stats["origin"], warnings), ("datasets", ""))
        self.assertGreater(stats["sources"]["community"], 0)
        self.assertGreater(stats["sources"]["official"], 0)
        # Without the installed community dictionary the installed CLI falls
        # back to the built-in entries, naming the installed file: it reads
        # the installed folder, not the source tree's.
        moved = os.path.join(self.work, "moved")
        shutil.copytree(self.prefix, moved, symlinks=True)
        missing = os.path.join(moved, DATADIR, "parlavista/community-dictionary.json")
        os.remove(missing)
        stats, warnings = self.lexicon_load(os.path.join(moved, BINDIR))
        self.assertEqual(stats["origin"], "builtin-fallback")
        self.assertIn(missing, warnings)


if __name__ == "__main__":
    unittest.main()
