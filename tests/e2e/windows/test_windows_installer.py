#!/usr/bin/env python3
"""The Windows installer as a player meets it, under Wine, each test in a Wine prefix
made afresh for it: a quiet install for the user alone puts the game into the user's
programs folder and a shortcut into the Start menu, which opens the game in a console
window of its own, and Installed apps knows it; the same package again keeps one copy; a
newer package replaces an older one, and an older one is refused while a newer is
installed, with a message that says why; a quiet uninstall leaves nothing behind. And
the package's own tables, as msiinfo reads them: the version, the icon, the per-user
install and the downgrade message.

The older packages are built here with wixl from the build's WiX source, with only the
version and the ProductCode changed, as a past release differs from this one.

Usage: test_windows_installer.py PATH_TO_MSI MSI_FOLDER PATH_TO_INSTALLED_FACTS_EXE
                                 UPGRADE_CODE PROJECT_VERSION PUBLISHER HOMEPAGE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import uuid
import xml.etree.ElementTree as ElementTree

from Xlib import X
from Xlib.error import BadWindow

import harness

MSI = ""
MSI_FOLDER = ""
INSTALLED_FACTS = ""
UPGRADE_CODE = ""
VERSION = ""
PUBLISHER = ""
HOMEPAGE = ""
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))

WIX = "http://schemas.microsoft.com/wix/2006/wi"
# What msiexec ends with when a launch condition refuses the install (1603,
# ERROR_INSTALL_FAILURE), as far as a Unix exit status carries it.
INSTALL_FAILURE = 1603 & 0xFF


def older_version():
    major = int(VERSION.split(".")[0])
    assert major > 0, "no older major version to build"
    return f"{major - 1}.9.0"


def build_package(folder, version):
    """A package of another version, from the build's WiX source and files."""
    ElementTree.register_namespace("", WIX)
    source = ElementTree.parse(os.path.join(MSI_FOLDER, "blockfall.wxs"))
    product = source.getroot().find(f"{{{WIX}}}Product")
    product.set("Version", version)
    product.set("Id", str(uuid.uuid4()).upper())
    package_folder = os.path.join(folder, version)
    shutil.copytree(MSI_FOLDER, package_folder)
    source.write(os.path.join(package_folder, "blockfall.wxs"), encoding="utf-8",
                 xml_declaration=True)
    package = os.path.join(folder, f"blockfall-{version}.msi")
    subprocess.run(["wixl", "--arch", "x64", "--output", package, "blockfall.wxs"],
                   cwd=package_folder, check=True, capture_output=True, timeout=120)
    return package


class FreshPrefix:
    """A Wine prefix of its own, with its own Wine server, and no display: installing
    opens no window."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="blockfall-installer-")
        self.env = dict(harness.env_without_display(), WINEPREFIX=os.path.join(self.folder, "wine"),
                        WINEDEBUG="-all")
        subprocess.run(["wineboot", "-u"], env=self.env, check=True, timeout=180,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def close(self):
        self.stop_server()
        shutil.rmtree(self.folder, ignore_errors=True)

    def stop_server(self):
        """Ends every program of the prefix, and its Wine server."""
        subprocess.run(["wineserver", "-k"], env=self.env, check=False, timeout=30)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False, timeout=30)

    def run(self, *command):
        """The status and standard output of a program under Wine. Files, not pipes, for
        what it writes: Wine's helper processes may hold a pipe open long after the
        program has ended."""
        with tempfile.TemporaryFile() as output:
            ended = subprocess.run(["wine", *command], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=output, stderr=subprocess.DEVNULL, timeout=120)
            output.seek(0)
            return ended.returncode, output.read().decode()

    def msiexec(self, *arguments):
        status, _ = self.run("msiexec", *arguments, "/qn")
        return status

    def unix_path(self, windows_path):
        ended = subprocess.run(["winepath", "-u", windows_path], env=self.env, check=True,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        return ended.stdout.decode().strip()

    def folder_of(self, variable):
        status, output = self.run("cmd", "/c", f"echo %{variable}%")
        assert status == 0, f"no %{variable}%"
        return output.strip()

    def products(self):
        """What Windows Installer knows of each installed blockfall: a dict a product."""
        status, output = self.run(INSTALLED_FACTS, "products", "{" + UPGRADE_CODE + "}")
        assert status == 0, output
        return [dict(line.split("=", 1) for line in block.splitlines())
                for block in output.split("\n\n") if block.strip()]

    def registry_has(self, key):
        status, _ = self.run("reg", "query", key)
        return status == 0

    def messages(self):
        """The texts that the windows on Wine's desktop show, such as a message box's:
        a dict from each text to its window's title."""
        status, output = self.run(INSTALLED_FACTS, "messages")
        assert status == 0, output
        return {text: title for title, text in
                (line.split("\t", 1) for line in output.splitlines())}

    def show_on(self, server):
        """From now on, Wine's desktop and every window on this X server."""
        self.stop_server()
        self.env = server.env(self.env)


def mapped_window(connection, title):
    """The mapped top-level window of this title, of whichever program."""
    for window in connection.screen().root.query_tree().children:
        try:
            if (window.get_attributes().map_state == X.IsViewable and
                    harness.window_title(connection, window) == title):
                return window
        except BadWindow:
            pass  # destroyed since the list was made
    return None


class InstallerTest(unittest.TestCase):
    def setUp(self):
        self.prefix = FreshPrefix()
        self.addCleanup(self.prefix.close)
        self.programs = self.prefix.folder_of("LOCALAPPDATA") + "\\Programs"
        self.install_folder = self.programs + "\\blockfall"
        self.exe = self.install_folder + "\\blockfall.exe"
        self.shortcut = (self.prefix.folder_of("APPDATA") +
                         "\\Microsoft\\Windows\\Start Menu\\Programs\\blockfall.lnk")

    def unix(self, windows_path):
        return self.prefix.unix_path(windows_path)

    def installed_version(self):
        return self.prefix.run(self.exe, "--version")

    def test_installs_for_the_user_and_uninstalls_without_a_trace(self):
        self.assertFalse(os.path.exists(self.unix(self.programs)), "not a fresh prefix")
        self.assertEqual(self.prefix.msiexec("/i", MSI), 0)

        self.assertEqual(self.installed_version(), (0, f"blockfall {VERSION}\n"))
        with open(self.unix(self.install_folder + "\\LICENSE.txt"), "rb") as installed, \
                open(os.path.join(SOURCE, "LICENSE"), "rb") as licence:
            self.assertEqual(installed.read(), licence.read())
        [product] = self.prefix.products()
        self.assertEqual(
            {name: product[name] for name in ("InstalledProductName", "VersionString",
                                              "InstallLocation", "AssignmentType")},
            {"InstalledProductName": "blockfall", "VersionString": VERSION,
             "InstallLocation": self.install_folder + "\\",
             # 0: installed for this user, not for the machine.
             "AssignmentType": "0"})
        self.assertEqual((product["Publisher"], product["URLInfoAbout"]), (PUBLISHER, HOMEPAGE))
        self.assertTrue(os.path.isfile(self.unix(product["ProductIcon"])), product)

        # The Start menu's shortcut starts the installed game itself, with nothing
        # added, in its folder: as a double-click on blockfall.exe does.
        self.assertTrue(os.path.isfile(self.unix(self.shortcut)))
        status, output = self.prefix.run(INSTALLED_FACTS, "shortcut", self.shortcut)
        self.assertEqual(status, 0)
        shortcut = dict(line.split("=", 1) for line in output.splitlines())
        # Windows paths: in any case, a folder with or without its last backslash.
        self.assertEqual({name: shortcut[name].lower().rstrip("\\")
                          for name in ("Target", "Arguments", "WorkingDirectory")},
                         {"Target": self.exe.lower(), "Arguments": "",
                          "WorkingDirectory": self.install_folder.lower()})
        self.assertTrue(shortcut["Icon"].endswith("blockfall.ico"), shortcut)
        with open(self.unix(shortcut["Icon"]), "rb") as shown, \
                open(os.path.join(MSI_FOLDER, "blockfall.ico"), "rb") as icon:
            self.assertEqual(shown.read(), icon.read())

        self.assertEqual(self.prefix.msiexec("/x", MSI), 0)
        self.assertEqual(self.prefix.products(), [])
        for left in (self.exe, self.shortcut, self.install_folder, self.programs):
            with self.subTest(left=left):
                self.assertFalse(os.path.exists(self.unix(left)))
        self.assertFalse(self.prefix.registry_has("HKCU\\Software\\blockfall"))

    def test_the_start_menu_shortcut_opens_the_game_in_a_console(self):
        self.assertEqual(self.prefix.msiexec("/i", MSI), 0)
        server = harness.XServer(1280, 1024)
        self.addCleanup(server.stop)
        self.prefix.show_on(server)
        connection = server.connect()
        self.addCleanup(connection.close)
        # As a click on the shortcut does: through the shell, in a new console.
        status, _ = self.prefix.run("start", self.shortcut)
        self.assertEqual(status, 0)
        # Wine's console window is titled with the program it runs.
        console = harness.wait_for("the game's console window",
                                   lambda: mapped_window(connection, self.exe), 60)
        harness.focus_window(server.name, console)
        harness.send_keys(server.name, "2", "0", "Return", "1", "0", "Return")
        window = harness.wait_for("the game window",
                                  lambda: mapped_window(connection, "blockfall"), 60)
        harness.send_close_request(connection, window)
        # The console was the game's own: it closes with the game.
        harness.wait_for("the console window to close",
                         lambda: mapped_window(connection, self.exe) is None, 30)

    def test_an_older_package_tells_the_player_why_it_is_refused(self):
        self.assertEqual(self.prefix.msiexec("/i", MSI), 0)
        older_package = build_package(self.prefix.folder, older_version())
        [[_, message]] = msi_table("LaunchCondition")
        server = harness.XServer(1280, 1024)
        self.addCleanup(server.stop)
        self.prefix.show_on(server)
        connection = server.connect()
        self.addCleanup(connection.close)
        # Double-clicked: with the installer's own window, not quiet.
        installer = subprocess.Popen(["wine", "msiexec", "/i", older_package], env=self.prefix.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.addCleanup(installer.wait, timeout=60)
        self.addCleanup(self.prefix.stop_server)
        title = harness.wait_for("the installer's message",
                                 lambda: self.prefix.messages().get(message), 60, interval=0.2)
        box = harness.wait_for("the message's window",
                               lambda: mapped_window(connection, title), 10)
        harness.focus_window(server.name, box)
        harness.send_keys(server.name, "Return")
        self.assertEqual(installer.wait(timeout=60), INSTALL_FAILURE)
        self.assertEqual([product["VersionString"] for product in self.prefix.products()],
                         [VERSION])

    def test_the_same_package_again_keeps_one_copy(self):
        self.assertEqual(self.prefix.msiexec("/i", MSI), 0)
        self.assertEqual(self.prefix.msiexec("/i", MSI), 0)
        self.assertEqual([product["VersionString"] for product in self.prefix.products()],
                         [VERSION])
        self.assertEqual(self.installed_version(), (0, f"blockfall {VERSION}\n"))

    def test_a_newer_package_replaces_an_older_one_and_never_the_other_way(self):
        older = older_version()
        older_package = build_package(self.prefix.folder, older)
        self.assertEqual(self.prefix.msiexec("/i", older_package), 0)
        self.assertEqual([product["VersionString"] for product in self.prefix.products()],
                         [older])

        self.assertEqual(self.prefix.msiexec("/i", MSI), 0)
        self.assertEqual([product["VersionString"] for product in self.prefix.products()],
                         [VERSION])
        self.assertEqual(self.installed_version(), (0, f"blockfall {VERSION}\n"))

        self.assertEqual(self.prefix.msiexec("/i", older_package), INSTALL_FAILURE)
        self.assertEqual([product["VersionString"] for product in self.prefix.products()],
                         [VERSION])
        self.assertEqual(self.installed_version(), (0, f"blockfall {VERSION}\n"))


def msi_table(table):
    """The rows of one of the package's tables, as msiinfo exports them (three header
    lines: the names, the types, the keys)."""
    ended = subprocess.run(["msiinfo", "export", MSI, table], check=True, capture_output=True,
                           timeout=60)
    return [line.split("\t") for line in ended.stdout.decode().splitlines()[3:]]


class PackageTablesTest(unittest.TestCase):
    def test_version_and_names(self):
        properties = dict(row[:2] for row in msi_table("Property"))
        self.assertEqual((properties["ProductName"], properties["ProductVersion"],
                          properties["UpgradeCode"], properties["Manufacturer"]),
                         ("blockfall", VERSION, "{" + UPGRADE_CODE + "}", PUBLISHER))

    def test_the_icon_of_installed_apps_and_of_the_shortcut_is_the_games(self):
        properties = dict(row[:2] for row in msi_table("Property"))
        [[icon, _]] = msi_table("Icon")
        [shortcut] = msi_table("Shortcut")
        self.assertEqual((properties["ARPPRODUCTICON"], shortcut[2], shortcut[8]),
                         (icon, "blockfall", icon))
        with tempfile.TemporaryDirectory() as folder:
            stream = os.path.join(folder, "icon")
            with open(stream, "wb") as written:
                subprocess.run(["msiinfo", "extract", MSI, f"Icon.{icon}"], stdout=written,
                               check=True, timeout=60)
            with open(stream, "rb") as packed, \
                    open(os.path.join(MSI_FOLDER, "blockfall.ico"), "rb") as built:
                self.assertEqual(packed.read(), built.read())

    def test_installs_for_the_user_without_administrator_rights(self):
        properties = dict(row[:2] for row in msi_table("Property"))
        self.assertNotIn("ALLUSERS", properties)
        summary = subprocess.run(["msiinfo", "suminfo", MSI], check=True, capture_output=True,
                                 timeout=60).stdout.decode()
        [source] = [line for line in summary.splitlines() if line.startswith("Source:")]
        # Word Count's bit 3: elevated privileges are not required.
        self.assertTrue(int(source.split()[1]) & 8, summary)

    def test_a_downgrade_is_refused_with_a_message(self):
        conditions = dict(row[:2] for row in msi_table("LaunchCondition"))
        self.assertIn("A newer version of blockfall is already installed",
                      conditions.get("NOT WIX_DOWNGRADE_DETECTED", ""))


if __name__ == "__main__":
    MSI, MSI_FOLDER, INSTALLED_FACTS, UPGRADE_CODE, VERSION, PUBLISHER, HOMEPAGE = sys.argv[1:8]
    del sys.argv[1:8]
    unittest.main()
