#!/usr/bin/env python3
"""The Windows download as a player unpacks it: the game, the README with every file it
links (its pictures, the page on how the code is built) beside it where its links find
them, and the licence. Made afresh from the
build by CPack, as scripts/build-windows makes it.

Usage: test_windows_zip.py BUILD_DIRECTORY
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

BUILD = ""
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))


class ZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(folder.cleanup)
        subprocess.run(["cpack", "-G", "ZIP", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                        "-B", folder.name], check=True, capture_output=True, timeout=120)
        [path] = glob.glob(os.path.join(folder.name, "blockfall-*-windows-x64.zip"))
        with zipfile.ZipFile(path) as download:
            cls.files = {name: download.read(name) for name in download.namelist()
                         if not name.endswith("/")}

    def test_the_game_its_readme_and_the_licence(self):
        self.assertLessEqual({"blockfall.exe", "README.md", "LICENSE"}, set(self.files))
        with open(os.path.join(SOURCE, "LICENSE"), "rb") as licence:
            self.assertEqual(self.files["LICENSE"], licence.read())

    def test_every_file_the_readme_links_is_beside_it(self):
        readme = self.files["README.md"].decode()
        links = [link for link in re.findall(r"\]\(([^)\s]+)\)", readme)
                 if not re.match(r"[a-z]+:|#", link)]
        self.assertTrue(any(link.endswith(".png") for link in links), "the README shows no picture")
        self.assertIn("docs/ARCHITECTURE.md", links)
        for link in links:
            with self.subTest(link=link):
                self.assertIn(link, sorted(self.files))
                with open(os.path.join(SOURCE, link), "rb") as source:
                    self.assertEqual(self.files[link], source.read())


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
