#!/usr/bin/env python3
"""blockfall installed as a desktop program: `cmake --install` into a scratch prefix,
the Debian package that CPack builds (its declared dependencies and its files), and
the binary unpacked from that package started under a private X server.

Usage: test_install.py SOURCE_DIR BUILD_DIR CMAKE CPACK
"""

import glob
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import harness
from game_screen import Game

SOURCE_DIR = BUILD_DIR = CMAKE = CPACK = ""

INSTALLED_FILES = (
    "bin/blockfall",
    "share/applications/blockfall.desktop",
    "share/icons/hicolor/64x64/apps/blockfall.png",
    "share/doc/blockfall/README.md",
    "share/doc/blockfall/LICENSE",
)
# What the game needs at run time, by the package names Debian gives them.
RUNTIME_DEPENDENCIES = ("libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1",
                        "fonts-wqy-zenhei")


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


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)

    def test_cmake_install_puts_the_program_its_entry_icon_and_docs_in_place(self):
        prefix = os.path.join(self.scratch.name, "prefix")
        run(CMAKE, "--install", BUILD_DIR, "--prefix", prefix)
        for name in INSTALLED_FILES:
            self.assertTrue(os.path.isfile(os.path.join(prefix, name)), name)
        self.assertTrue(os.access(os.path.join(prefix, "bin/blockfall"), os.X_OK))
        entry = read(os.path.join(prefix, INSTALLED_FILES[1])).decode().splitlines()
        # The game asks its questions on a terminal, so the launcher must open one.
        for line in ("[Desktop Entry]", "Type=Application", "Exec=blockfall", "Icon=blockfall",
                     "Terminal=true"):
            self.assertIn(line, entry)
        self.assertEqual(png_size(os.path.join(prefix, INSTALLED_FILES[2])), (64, 64))
        for name in ("README.md", "LICENSE"):
            self.assertEqual(read(os.path.join(prefix, "share/doc/blockfall", name)),
                             read(os.path.join(SOURCE_DIR, name)), name)

    def test_debian_package_declares_its_dependencies_and_its_binary_starts(self):
        package_dir = os.path.join(self.scratch.name, "package")
        run(CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
            "-B", package_dir)
        packages = glob.glob(os.path.join(package_dir, "*.deb"))
        self.assertEqual(len(packages), 1, packages)
        control = run("dpkg-deb", "--field", packages[0], "Package", "Depends")
        fields = dict(line.split(": ", 1) for line in control.splitlines())
        self.assertEqual(fields["Package"], "blockfall")
        depends = [alternative.split()[0] for dependency in fields["Depends"].split(",")
                   for alternative in dependency.split("|")]
        for dependency in RUNTIME_DEPENDENCIES:
            self.assertIn(dependency, depends)
        listing = run("dpkg-deb", "--contents", packages[0])
        for name in INSTALLED_FILES:
            self.assertIn(f"./usr/{name}\n", listing)

        root = os.path.join(self.scratch.name, "root")
        run("dpkg-deb", "--extract", packages[0], root)
        server = harness.XServer(1280, 1024)
        self.addCleanup(server.stop)
        game = Game(os.path.join(root, "usr/bin/blockfall"), server, 10, 10)
        self.addCleanup(game.close)
        self.assertEqual(harness.client_size(game.window), (500, 300))
        game.wait_for_screen("the first piece", lambda image: game.layout.read_board(image)
                             .occupied())
        self.assertEqual(game.end_with_close_box(), 0)


if __name__ == "__main__":
    SOURCE_DIR, BUILD_DIR, CMAKE, CPACK = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
