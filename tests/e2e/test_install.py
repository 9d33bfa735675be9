#!/usr/bin/env python3
"""blockfall installed as a desktop program: `cmake --install` into a scratch prefix,
the Debian package that CPack builds (its declared dependencies, its files where
Debian's policy puts them, one version throughout), apt's answer to installing it,
and the game started from its installed path under a private X server.

Usage: test_install.py SOURCE_DIR BUILD_DIR CMAKE CPACK VERSION
"""

import glob
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

import harness
from game_screen import Game

SOURCE_DIR = BUILD_DIR = CMAKE = CPACK = VERSION = ""

ENTRY = "share/applications/blockfall.desktop"
ICON = "share/icons/hicolor/64x64/apps/blockfall.png"
SCALABLE_ICON = "share/icons/hicolor/scalable/apps/blockfall.svg"
MANUAL_PAGE = "share/man/man6/blockfall.6.gz"
README = "share/doc/blockfall/README.md"
METAINFO_DIR = "share/metainfo"
# What both ways of installing put in place, under the prefix, besides the metainfo.
SHARED_FILES = (ENTRY, ICON, SCALABLE_ICON, MANUAL_PAGE, README)
# An install with CMake keeps the program in bin/; the package follows Debian.
CMAKE_ONLY_FILES = ("bin/blockfall", "share/doc/blockfall/LICENSE")
PACKAGE_ONLY_FILES = ("games/blockfall", "share/doc/blockfall/copyright",
                      "share/doc/blockfall/changelog.gz")
# What the game needs at run time, by the package names Debian gives them.
RUNTIME_DEPENDENCIES = ("libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1",
                        "fonts-wqy-zenhei", "libdecor-0-plugin-1-cairo")


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", path
    return struct.unpack(">II", header[16:24])


def read(path):
    with open(path, "rb") as file:
        return file.read()


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          timeout=120).stdout


def package_owning(path):
    """The Debian package that ships a file, by whichever of the names that a merged /usr
    gives it dpkg knows."""
    names = {path, os.path.realpath(path)}
    names |= {name.removeprefix("/usr") if name.startswith("/usr/") else "/usr" + name
              for name in names}
    for name in sorted(names):
        answer = subprocess.run(["dpkg-query", "--search", name], capture_output=True,
                                text=True, timeout=60)
        if answer.returncode == 0:
            return answer.stdout.split(":")[0]
    raise AssertionError(f"no package ships {path}")


def differing_pixels(first, second):
    """ImageMagick's count of the pixels in which two pictures differ."""
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                            capture_output=True, text=True, timeout=60)
    return int(float(result.stderr.split()[0]))


def entry_fields(path):
    lines = read(path).decode().splitlines()
    assert lines[0] == "[Desktop Entry]", lines
    return dict(line.split("=", 1) for line in lines[1:])


def metainfo_file(folder):
    """The one metainfo file in the folder, after checking that it is named by the id it
    gives, in reverse-DNS form."""
    names = os.listdir(folder)
    assert len(names) == 1, names
    component_id = re.search(r"<id>([^<]+)</id>", read(os.path.join(folder, names[0])).decode())
    assert component_id and re.fullmatch(r"[a-z0-9]+(\.[a-z0-9]+){2,}", component_id[1]), names
    assert names[0] == f"{component_id[1]}.metainfo.xml", names
    return os.path.join(folder, names[0])


class CMakeInstallTest(unittest.TestCase):
    def test_puts_the_program_in_bin_and_its_entry_icons_manual_and_docs_in_place(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        prefix = scratch.name
        run(CMAKE, "--install", BUILD_DIR, "--prefix", prefix)
        for name in SHARED_FILES + CMAKE_ONLY_FILES:
            self.assertTrue(os.path.isfile(os.path.join(prefix, name)), name)
        metainfo_file(os.path.join(prefix, METAINFO_DIR))
        for name in PACKAGE_ONLY_FILES:
            self.assertFalse(os.path.exists(os.path.join(prefix, name)), name)
        self.assertTrue(os.access(os.path.join(prefix, "bin/blockfall"), os.X_OK))
        entry = entry_fields(os.path.join(prefix, ENTRY))
        # The game asks its questions on a terminal, so the launcher must open one.
        expected = {"Type": "Application", "Exec": "blockfall", "Icon": "blockfall",
                    "Terminal": "true", "Categories": "Game;LogicGame;"}
        self.assertEqual({key: entry.get(key) for key in expected}, expected)
        self.assertEqual(png_size(os.path.join(prefix, ICON)), (64, 64))
        for name in ("README.md", "LICENSE"):
            self.assertEqual(read(os.path.join(prefix, "share/doc/blockfall", name)),
                             read(os.path.join(SOURCE_DIR, name)), name)


class DebianPackageTest(unittest.TestCase):
    """One package for all the tests, built as `cpack -G DEB` builds it and unpacked."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        run(CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
            "-B", cls.scratch.name)
        cls.packages = glob.glob(os.path.join(cls.scratch.name, "*.deb"))
        cls.package = cls.packages[0] if cls.packages else ""
        cls.root = os.path.join(cls.scratch.name, "root")
        if cls.package:
            run("dpkg-deb", "--extract", cls.package, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def installed(self, name):
        return os.path.join(self.root, "usr", name)

    def field(self, name):
        return run("dpkg-deb", "--field", self.package, name).strip()

    def depended_on(self):
        """Every package that Depends names, each alternative included."""
        return {alternative.split()[0] for dependency in self.field("Depends").split(",")
                for alternative in dependency.split("|")}

    def test_is_one_package_of_section_games_with_the_run_time_dependencies(self):
        self.assertEqual(len(self.packages), 1, self.packages)
        self.assertEqual((self.field("Package"), self.field("Section")), ("blockfall", "games"))
        depends = self.depended_on()
        for dependency in RUNTIME_DEPENDENCIES:
            self.assertIn(dependency, depends)

    def test_depends_on_the_package_of_every_library_the_game_links(self):
        game = self.installed("games/blockfall")
        needed = re.findall(r"^\s*NEEDED\s+(\S+)$", run("objdump", "-p", game), re.MULTILINE)
        found = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", game), re.MULTILINE))
        owners = {package_owning(found[name]) for name in needed}
        self.assertTrue(owners)
        self.assertLessEqual(owners, self.depended_on())
        # The run-times that a newer build machine raises carry the least version that
        # the game's symbols need, so that apt refuses a system too old for them.
        versioned = dict(re.findall(r"([a-z0-9.+-]+) \((>= [^)]+)\)", self.field("Depends")))
        self.assertLessEqual({"libc6", "libstdc++6"}, versioned.keys())

    def test_holds_the_game_in_usr_games_and_no_program_in_usr_bin(self):
        listing = run("dpkg-deb", "--contents", self.package)
        for name in SHARED_FILES + PACKAGE_ONLY_FILES:
            self.assertIn(f"./usr/{name}\n", listing)
        self.assertNotIn("./usr/bin/", listing)
        self.assertNotIn("LICENSE", listing)
        # The launcher finds the game on the PATH, of which /usr/games is a part.
        self.assertEqual(entry_fields(self.installed(ENTRY))["Exec"], "blockfall")
        self.assertTrue(os.access(self.installed("games/blockfall"), os.X_OK))

    def test_gives_the_project_version_in_its_control_metainfo_manual_and_changelog(self):
        metainfo = read(metainfo_file(self.installed(METAINFO_DIR))).decode()
        manual = gzip.decompress(read(self.installed(MANUAL_PAGE))).decode()
        changelog = gzip.decompress(
            read(self.installed("share/doc/blockfall/changelog.gz"))).decode()
        versions = {
            "control": self.field("Version"),
            "metainfo": re.findall(r'<release version="([^"]+)"', metainfo),
            "manual": re.findall(r'^\.TH BLOCKFALL 6 "[^"]*" "blockfall ([^"]+)"', manual,
                                 re.MULTILINE),
            "changelog": re.findall(r"^blockfall \(([^)]+)\)", changelog, re.MULTILINE),
        }
        self.assertEqual(versions, {"control": VERSION, "metainfo": [VERSION],
                                    "manual": [VERSION], "changelog": [VERSION]})

    def test_scalable_icon_draws_the_64_px_icon(self):
        drawn = os.path.join(self.scratch.name, "scalable-at-64.png")
        run("rsvg-convert", "--width", "64", "--height", "64", "--output", drawn,
            self.installed(SCALABLE_ICON))
        self.assertEqual(differing_pixels(drawn, self.installed(ICON)), 0)

    def test_apt_would_install_it_with_what_it_depends_on(self):
        # Only a simulation: a real install would change the machine the tests run on.
        # apt takes the file as a package only by a path with a slash in it.
        answer = run("apt-get", "-o", "DPkg::Lock::Timeout=600", "--simulate", "install",
                     os.path.abspath(self.package))
        self.assertRegex(answer, rf"(?m)^Inst blockfall \({re.escape(VERSION)} ")

    def test_game_starts_from_its_installed_path(self):
        server = harness.XServer(1280, 1024)
        self.addCleanup(server.stop)
        game = Game(self.installed("games/blockfall"), server, 10, 10)
        self.addCleanup(game.close)
        self.assertEqual(harness.client_size(game.window), (500, 300))
        game.wait_for_first_piece()
        self.assertEqual(game.end_with_close_box(), 0)


if __name__ == "__main__":
    SOURCE_DIR, BUILD_DIR, CMAKE, CPACK, VERSION = sys.argv[1:6]
    del sys.argv[1:6]
    unittest.main()
