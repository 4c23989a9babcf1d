"""Installs the build into a temporary prefix with `cmake --install` and checks
what a desktop gets: the files, the icons, the desktop entry and the metainfo,
the manual pages, the copyright file, the changelog and the datasets' sources,
and the installed programs run from a folder outside the source tree."""
import configparser
import gzip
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
DOCDIR = f"{DATADIR}/doc/parlavista"
MANDIR = f"{DATADIR}/man/man1"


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


def deb822_paragraphs(text):
    """The paragraphs of a Debian control-style file, as lists of (field,
    value) pairs; a continuation line (leading space) joins its field's value
    with a newline, and " ." stands for an empty line."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                if not fields:
                    raise AssertionError(f"continuation line before any field: {line!r}")
                name, value = fields[-1]
                fields[-1] = (name, value + "\n" + ("" if line.strip() == "." else line[1:]))
            else:
                match = re.match(r"([A-Za-z][A-Za-z0-9-]*):[ \t]*(.*)$", line)
                if not match:
                    raise AssertionError(f"not a field: {line!r}")
                fields.append((match.group(1), match.group(2)))
        paragraphs.append(fields)
    return paragraphs


def subcommands(program, path=()):
    """Every subcommand `program --help` lists, nested ones as "lexicon load"."""
    help_text = run([program, *path, "--help"]).stdout
    listed = re.search(r"^Subcommands:\n((?:  .*\n?)+)", help_text, re.M)
    found = []
    for line in listed.group(1).splitlines() if listed else []:
        name = line.split()[0]
        found.append(" ".join((*path, name)))
        found += subcommands(program, (*path, name))
    return found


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
            f"{DATADIR}/parlavista/SOURCES.md",
            f"{MANDIR}/parlavista.1.gz",
            f"{MANDIR}/parlavista-cli.1.gz",
            f"{DOCDIR}/copyright",
            f"{DOCDIR}/changelog.gz",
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

    def manual_page(self, program):
        """The installed page rendered as `man` shows it, checked as Debian's
        checker does: groff must not warn."""
        path = os.path.join(self.prefix, MANDIR, f"{program}.1.gz")
        env = {"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8", "MANWIDTH": "120"}
        checked = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path], env=env)
        self.assertEqual((checked.returncode, checked.stderr), (0, ""), program)
        shown = run(["man", "-l", path], env=env)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        return shown.stdout

    def test_manual_pages_describe_each_program_and_every_subcommand(self):
        for program in ("parlavista", "parlavista-cli"):
            page = self.manual_page(program)
            self.assertRegex(page, rf"NAME\n +{program} +- \S")
            self.assertIn(f"{program} {VERSION}", page)
            self.assertIn(f"{'parlavista-cli' if program == 'parlavista' else 'parlavista'}(1)", page)
        page = self.manual_page("parlavista-cli")
        listed = subcommands(os.path.join(self.bindir, "parlavista-cli"))
        self.assertIn("lexicon search", listed)
        for name in listed:
            # Each subcommand has its own heading with its usage and its options.
            self.assertRegex(page, rf"\n +parlavista-cli {name} \[OPTIONS\]", name)
            help_text = run([os.path.join(self.bindir, "parlavista-cli"), *name.split(), "--help"]).stdout
            for option in re.findall(r"^  (--[a-z-]+)", help_text, re.M):
                heading = page.index(f"parlavista-cli {name} [OPTIONS]")
                following = page.find("\n   parlavista-cli ", heading + 1)
                self.assertIn(option, page[heading:following if following > 0 else None], f"{name} {option}")

    def test_changelog_is_the_repository_changelog_and_starts_at_this_version(self):
        with gzip.open(os.path.join(self.prefix, DOCDIR, "changelog.gz"), "rt", encoding="utf-8") as changelog:
            installed = changelog.read()
        with open(os.path.join(SOURCE, "CHANGELOG"), encoding="utf-8") as changelog:
            self.assertEqual(installed, changelog.read())
        path = os.path.join(self.work, "changelog")
        with open(path, "w", encoding="utf-8") as plain:
            plain.write(installed)
        parsed = run(["dpkg-parsechangelog", "-l", path, "-S", "Version"])
        self.assertEqual((parsed.returncode, parsed.stdout.strip(), parsed.stderr), (0, VERSION, ""))

    def test_copyright_is_machine_readable_and_covers_what_the_package_holds(self):
        with open(os.path.join(self.prefix, DOCDIR, "copyright"), encoding="utf-8") as copyright_file:
            paragraphs = [dict(fields) for fields in deb822_paragraphs(copyright_file.read())]
        header, rest = paragraphs[0], paragraphs[1:]
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = {paragraph["Files"]: paragraph for paragraph in rest if "Files" in paragraph}
        licences = {paragraph["License"].split("\n")[0]: paragraph["License"] for paragraph in rest if "Files" not in paragraph}
        self.assertEqual(len(files) + len(licences), len(rest), "a paragraph is neither files nor a licence")
        self.assertEqual(next(iter(files)), "*", "the paragraph for every file comes first")
        for pattern, paragraph in files.items():
            self.assertTrue(paragraph.get("Copyright", "").strip(), pattern)
            for name in re.split(r" and | or ", paragraph["License"].split("\n")[0]):
                self.assertIn(name, licences, f"{pattern}: licence {name} has no text")
        # The code's licence is the repository's LICENSE, word for word.
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as licence:
            notice = licence.read().split("\n\n", 2)[2]
        self.assertEqual(files["*"]["License"], "MIT")
        self.assertEqual(" ".join(licences["MIT"].split()[1:]), " ".join(notice.split()))
        # What the overlay packs from the page's packages (fonts, Preact) is covered, under its own licence.
        with open(os.path.join(SOURCE, "ui/package.json"), encoding="utf-8") as package:
            bundled = json.load(package)["dependencies"]
        for name in bundled:
            with open(os.path.join(SOURCE, "ui/node_modules", name, "package.json"), encoding="utf-8") as package:
                declared = json.load(package)["license"]
            self.assertEqual(files[f"ui/node_modules/{name}/*"]["License"], declared, name)
        # The datasets: the game's names belong to its maker, their sources are listed.
        for dataset in ("dofus_official_encyclopedia.json", "community-dictionary.json"):
            paragraph = files[f"assets/{dataset}"]
            self.assertIn("Ankama", paragraph["Copyright"], dataset)
            self.assertIn("game-names", paragraph["License"], dataset)
        self.assertIn("/usr/share/parlavista/SOURCES.md", licences["game-names"])

    def test_sources_list_names_every_database_of_the_installed_datasets(self):
        with open(os.path.join(self.datadir, "parlavista/SOURCES.md"), encoding="utf-8") as listed:
            sources = listed.read()
        self.assertIn("CC BY-NC-SA", sources)
        self.assertIn("non-commercial", sources)
        rows = {}
        for row in re.findall(r"^\| github (\S+) \|.*\| ([^|]+) \|$", sources, re.M):
            rows.setdefault(row[0], set()).add(row[1].strip())
        for dataset in ("dofus_official_encyclopedia.json", "community-dictionary.json"):
            with open(os.path.join(self.datadir, "parlavista", dataset), encoding="utf-8") as data:
                meta = json.load(data)["meta"]
            for source in meta.get("sources", []):
                # "github owner/name, path at revision", maybe several.
                repositories = re.findall(r"github ([\w.-]+/[\w.-]+)", source["from"])
                self.assertTrue(repositories, source["from"])
                for repository in repositories:
                    self.assertIn(repository, rows, f"{dataset}: {source.get('file')}")
                if len(repositories) == 1 and "license" in source:
                    self.assertTrue(any(source["license"] in licence for licence in rows[repositories[0]]),
                                    f"{dataset}: {repositories[0]} is {source['license']}")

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
