#!/usr/bin/env python3
"""Key to screen on Windows, measured from outside as a player meets it: blockfall.exe
under Wine, its console on a pseudo-terminal and its window on an Xvfb of its own, and
beside it a minimal Win32 program (a window that fills a rectangle with FillRect at each
WM_KEYDOWN). Each key is an XTEST press into the focused window, timed until the X
server's first DAMAGE report of that window (a key with none within 100 ms changed
nothing on the screen, and is counted apart); the two programs take their keys in one
random interleaved order, 30 to 90 ms apart. Also the processor time of the game and its
Wine server while a piece falls with no key sent.

Each program has an X server and a Wine prefix of its own, so that each keeps the
keyboard's focus all along: under Wine without a window manager, a key to a console
program followed by a change of focus makes every later key of either program wait
about 250 ms, which is no cost of the programs'.

Usage: windows_key_to_screen.py BLOCKFALL_EXE GAME_PREFIX PROBE_EXE PROBE_PREFIX [KEYS_EACH]
Progress goes to standard error, the table to standard output.
"""

import os
import random
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, XK
from Xlib.ext import damage, xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import harness  # noqa: E402 - the end-to-end tests' X server, Wine prefix and window finder
from game_screen import Game  # noqa: E402
from measure_game import cpu_nanoseconds  # noqa: E402 - the Linux record's, beside this file

ROWS, COLS = 30, 10
# A key whose picture has not come by then changed nothing on the screen, and is counted
# apart: every key makes the game's piece fall a row, and one that locks the piece where
# it lay shows nothing new until the next tick's piece, 300 ms later. The pacing holds a
# picture 17 ms at most.
MISS_SECONDS = 0.1
# A fresh game before its board can fill: every key makes the piece fall a row.
KEYS_PER_GAME = 120
IDLE_SECONDS = 5.0


def note(text):
    print(f"windows_key_to_screen: {text}", file=sys.stderr, flush=True)


class Damage:
    """The window's damage reports on the measurer's own connection."""

    def __init__(self, connection, window):
        self.connection = connection
        connection.damage_query_version()
        self.damage = window.damage_create(damage.DamageReportRawRectangles)

    def drain(self):
        while self.connection.pending_events():
            self.connection.next_event()

    def first_after(self, timeout):
        """The time of the first report that arrives within timeout, or None."""
        end = time.monotonic() + timeout
        while True:
            while self.connection.pending_events():
                event = self.connection.next_event()
                if event.type == self.connection.extension_event.DamageNotify:
                    return time.monotonic_ns()
            left = end - time.monotonic()
            if left <= 0:
                return None
            select.select([self.connection.fileno()], [], [], left)



class Target:
    """One of the two programs: its window, its key and its latencies."""

    def __init__(self, name, keys):
        self.name = name
        self.keys = keys
        self.latencies = []
        self.misses = 0
        self.sent = 0

    def next_keycode(self, connection):
        keysym = XK.string_to_keysym(self.keys[self.sent % len(self.keys)])
        self.sent += 1
        return connection.keysym_to_keycode(keysym)


class Screen:
    """An X server, a connection of the measurer's own to it, and a Wine prefix whose
    server is started for it."""

    def __init__(self, prefix):
        self.server = harness.XServer(1280, 1024)
        self.connection = self.server.connect()
        self.prefix = harness.WinePrefix(prefix)
        self.prefix.restart_server(self.server)
        self.watch = None

    def watch_window(self, window):
        """The window, now focused, as this connection sees it, and its damage watched."""
        window = self.connection.create_resource_object("window", window.id)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.connection.sync()
        self.watch = Damage(self.connection, window)

    def stop(self):
        self.connection.close()
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=self.prefix.path),
                       check=False, timeout=30)
        self.server.stop()


class GameTarget(Target):
    def __init__(self, exe, screen):
        # Left and right in turn keep the piece near the middle, off the walls.
        super().__init__("blockfall.exe", ["Left", "Right"])
        self.exe, self.screen = exe, screen
        self.game = None
        self.keys_this_game = 0

    def ready(self):
        if self.game is None or self.keys_this_game >= KEYS_PER_GAME or \
                self.game.program.process.poll() is not None:
            self.close()
            self.game = Game(self.exe, self.screen.server, ROWS, COLS,
                             harness.WineProgram(self.exe, self.screen.server,
                                                 self.screen.prefix.path))
            self.game.wait_for_first_piece()
            self.screen.watch_window(self.game.window)
            self.keys_this_game = 0
        self.keys_this_game += 1

    def close(self):
        if self.game is not None:
            self.game.close()
            self.game = None


class ProbeTarget(Target):
    def __init__(self, exe, screen):
        super().__init__("minimal Win32", ["s"])
        self.screen = screen
        self.process = subprocess.Popen(["wine", exe], env=screen.prefix.env(screen.server),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        window = harness.wait_for(
            "the probe window", lambda: harness.find_window(screen.connection, self.process.pid),
            harness.WineProgram.window_timeout)
        screen.watch_window(window)

    def ready(self):
        pass

    def close(self):
        self.process.kill()
        self.process.wait()


def one_key(target):
    """Sends one key to the target's focused window; its latency in nanoseconds, or None."""
    connection, watch = target.screen.connection, target.screen.watch
    connection.sync()
    # What the focus change or an earlier frame drew is not this key's.
    time.sleep(random.uniform(0.030, 0.090))
    watch.drain()
    keycode = target.next_keycode(connection)
    sent = time.monotonic_ns()
    xtest.fake_input(connection, X.KeyPress, keycode)
    connection.flush()
    shown = watch.first_after(MISS_SECONDS)
    xtest.fake_input(connection, X.KeyRelease, keycode)
    connection.flush()
    return None if shown is None else shown - sent


def percentile(ordered, share):
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def figures(latencies):
    ordered = sorted(latencies)
    return (statistics.median(ordered) / 1e3, percentile(ordered, 0.90) / 1e3,
            percentile(ordered, 0.99) / 1e3)


def wineserver_pid(prefix):
    """The Wine server of the prefix: the one whose WINEPREFIX it is."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if not os.path.basename(cmdline.read().split(b"\0")[0]).startswith(b"wineserver"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if f"WINEPREFIX={prefix}".encode() in environ.read().split(b"\0"):
                    return int(pid)
        except OSError:
            pass  # a process that ended meanwhile
    return None


def idle_cpu(game):
    """The share of one processor that the game and its Wine server take while a piece
    falls and no key comes."""
    game.ready()
    pids = [game.game.program.pid]
    server_pid = wineserver_pid(game.screen.prefix.path)
    pids += [server_pid] if server_pid else []
    start_wall, start_cpu = time.monotonic_ns(), sum(cpu_nanoseconds(p) for p in pids)
    time.sleep(IDLE_SECONDS)
    cpu = sum(cpu_nanoseconds(p) for p in pids) - start_cpu
    return cpu / (time.monotonic_ns() - start_wall), server_pid is not None


def main():
    exe, game_prefix, probe_exe, probe_prefix = sys.argv[1:5]
    keys_each = int(sys.argv[5]) if len(sys.argv) > 5 else 300
    screens, targets = [], []
    try:
        screens.append(Screen(game_prefix))
        targets.append(GameTarget(exe, screens[-1]))
        screens.append(Screen(probe_prefix))
        targets.append(ProbeTarget(probe_exe, screens[-1]))
        game, probe = targets
        order = [game] * keys_each + [probe] * keys_each
        random.shuffle(order)
        note(f"{len(order)} keys, interleaved, {ROWS} x {COLS} board")
        for count, target in enumerate(order, 1):
            target.ready()
            latency = one_key(target)
            if latency is None:
                target.misses += 1
            else:
                target.latencies.append(latency)
            if count % 100 == 0:
                note(f"{count} keys sent")
        game.keys_this_game = KEYS_PER_GAME
        cpu_share, with_server = idle_cpu(game)
    finally:
        for target in targets:
            target.close()
        for screen in screens:
            screen.stop()
    peer = figures(probe.latencies)
    ours = figures(game.latencies)
    print("Windows under Wine: key (XTEST) to the window's first damage, µs")
    print(f"{'program':<16}{'keys':>6}{'no change':>11}{'median':>10}{'p90':>10}{'p99':>10}")
    for target, (median, p90, p99) in ((probe, peer), (game, ours)):
        print(f"{target.name:<16}{len(target.latencies):>6}{target.misses:>11}"
              f"{median:>10.0f}{p90:>10.0f}{p99:>10.0f}")
    ratios = " / ".join(f"{o / p:.2f}" for o, p in zip(ours, peer))
    median_ok = "ok" if ours[0] <= 1.5 * peer[0] else "MISS"
    p99_ok = "ok" if ours[2] <= 3000 else "MISS"
    print(f"ratio median / p90 / p99: {ratios}   (target median <= 1.5 x: {median_ok};"
          f" p99 <= 3 ms: {p99_ok})")
    whose = "the game and its Wine server" if with_server else "the game (Wine server not found)"
    print(f"idle CPU of {whose}, a piece falling: {cpu_share * 100:.2f} %")


if __name__ == "__main__":
    main()
