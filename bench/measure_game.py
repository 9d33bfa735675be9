#!/usr/bin/env python3
"""The figures of the performance record that only the real programs can give,
measured from outside under private X servers: processor time while the game waits and
per picture shown, key to screen (the game's, a plain SDL program's and a plain Xlib
program's, timed by bench/key_timer), presenting, peak memory and start-up.

Usage: measure_game.py BUILD_DIR > figures.json

The game runs as a player would run it: its console on a pseudo-terminal, its window on
an Xvfb of its own. Keys reach it through the terminal or, for key to screen, as X
events sent with XTEST. The window's pixels are read back with XGetImage and its
presentations counted with the X server's DAMAGE extension. Progress goes to standard
error, the figures to standard output as one JSON object.
"""

import contextlib
import json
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
import harness  # noqa: E402 - the end-to-end tests' own X server, terminal and window finder

GREY = (0x55, 0x55, 0x55)
SMALL_SCREEN = (1280, 1024)
# The screen on which a 300 x 300 board gets 3-pixel cells: the 1100 x 900 window.
LARGE_SCREEN = (1920, 1080)
# The largest screen Xvfb is asked for here: a 300 x 300 board gets 26-pixel cells.
HUGE_SCREEN = (8192, 8192)
HEIGHT_PROMPT = "请输入游戏高度"
WIDTH_PROMPT = "请输入游戏宽度"
ESC = b"\x1b"


def note(text):
    print(f"measure_game: {text}", file=sys.stderr, flush=True)


def wait_for(what, condition):
    """Polls without a pause: what it waits for is often what is being timed."""
    return harness.wait_for(what, condition, timeout=10.0, interval=0.0)


def milliseconds(nanoseconds):
    return nanoseconds / 1e6


def cpu_nanoseconds(pid):
    """On-processor time of all the threads of a process, in nanoseconds: the scheduler's
    own count, finer than the clock ticks of /proc/PID/stat."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


class XServer(harness.XServer):
    """A private Xvfb with one connection of the measurer's own."""

    def __init__(self, screen):
        super().__init__(*screen)
        self.connection = self.connect()

    def env(self):
        return super().env(harness.env_without_display())

    def window_of(self, pid):
        return harness.find_window(self.connection, pid)

    def stop(self):
        self.connection.close()
        super().stop()


def pixels(window, x, y, width, height):
    """The area's pixels as (r, g, b) tuples, row by row."""
    data = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
    return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]


class Game(harness.PtyProgram):
    """The real binary on a pseudo-terminal, started up to the moment its first
    picture is on screen."""

    def __init__(self, binary, server, rows, cols):
        super().__init__([binary], server.env())
        self.wait_for_output(HEIGHT_PROMPT)
        self.type(f"{rows}\n")
        self.wait_for_output(WIDTH_PROMPT)
        self.type(f"{cols}\n")
        answered = time.monotonic_ns()
        self.window = wait_for("the game window", lambda: server.window_of(self.pid))
        wait_for("the grid", self.shows_grid)
        self.startup_nanoseconds = time.monotonic_ns() - answered
        geometry = self.window.get_geometry()
        self.cell = (geometry.width - 200) // cols

    def shows_grid(self):
        # The top-left cell's grid lines; the window is black until the first picture.
        return GREY in pixels(self.window, 0, 0, 40, 40)

    def finished(self):
        return self.summary_shown()

    def summary_shown(self):
        # The summary is written from the top-left corner; on a board played without
        # shifts no piece ever reaches column 0, so only the grid is there before it.
        return any(min(p) > 0xC0 for p in pixels(self.window, 1, 1, 28, 18))

    def peak_resident_kib(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmHWM")


class Presentations:
    """Counts what is copied to a window, by the X server's damage reports."""

    def __init__(self, connection, window):
        self.connection = connection
        # The extension takes no other request before its version is asked.
        connection.damage_query_version()
        self.damage = window.damage_create(damage.DamageReportRawRectangles)
        self.times = []

    def collect(self, timeout=0.0):
        """Takes in the reports that have arrived, and those that arrive within timeout;
        each is stamped when it is read."""
        end = time.monotonic() + timeout
        while True:
            while self.connection.pending_events():
                event = self.connection.next_event()
                # A report with the "more" bit set has the rest of its copy after it.
                if event.type == self.connection.extension_event.DamageNotify and \
                        not event.level & 0x80:
                    self.times.append(time.monotonic_ns())
            left = end - time.monotonic()
            if left <= 0:
                return
            select.select([self.connection.fileno()], [], [], left)

    def count_between(self, start, end):
        return sum(start <= t < end for t in self.times)


def game_and_server_cpu(game, server):
    return cpu_nanoseconds(game.pid) + cpu_nanoseconds(server.process.pid)


def waiting_cpu(game, server, watch, seconds, until_summary):
    """Processor time of the game and the X server over wall time, and the
    presentations, while no key is sent; during play it stops early when the game ends.
    The screen is read only at the end: reading it costs the X server."""
    watch.collect()
    wall_start, cpu_start = time.monotonic_ns(), game_and_server_cpu(game, server)
    end = wall_start + seconds * 1_000_000_000
    while time.monotonic_ns() < end:
        watch.collect(0.25)
    wall_end, cpu = time.monotonic_ns(), game_and_server_cpu(game, server) - cpu_start
    wall = (wall_end - wall_start) / 1e9
    return {"cpu_share": cpu / 1e9 / wall, "seconds": wall,
            "presentations": watch.count_between(wall_start, wall_end),
            "ended_by_itself": until_summary and game.summary_shown()}


def drop_until_summary(game):
    end = time.monotonic() + 30
    while not game.summary_shown():
        if time.monotonic() > end:
            raise RuntimeError("the game did not end")
        game.type("s")
        time.sleep(0.15)


def measure_waiting(binary):
    note("1: CPU while the game waits (10 x 10, 5 s without keys, then the summary;"
         " 300 x 300, 10 s without keys)")
    server = XServer(SMALL_SCREEN)
    game = Game(binary, server, 10, 10)
    try:
        watch = Presentations(server.connection, game.window)
        # A piece falls on a 10-row board for about 3 s, then the next one comes in.
        play = waiting_cpu(game, server, watch, 5, until_summary=True)
        drop_until_summary(game)
        watch.collect(0.5)
        summary = waiting_cpu(game, server, watch, 5, until_summary=False)
        game.type(ESC)
        summary["esc_exit_status"] = game.process.wait(timeout=5)
    finally:
        game.close()
        server.stop()
    server = XServer(LARGE_SCREEN)
    game = Game(binary, server, 300, 300)
    try:
        watch = Presentations(server.connection, game.window)
        large = waiting_cpu(game, server, watch, 10, until_summary=False)
    finally:
        game.close()
        server.stop()
    return {"play": play, "summary": summary, "play_large": large}


@contextlib.contextmanager
def started_probe(build, name, *arguments):
    """One of bench/'s probe programs on a private X server: its window open and watched,
    and the probe told to go. Yields the server, the probe and the watch."""
    server = XServer(LARGE_SCREEN)
    probe = subprocess.Popen([os.path.join(build, "bench", name), *arguments],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, env=server.env(), text=True)
    try:
        if probe.stdout.readline().split() != ["open"]:
            raise RuntimeError(f"{name} did not open its window")
        window = wait_for("the probe window", lambda: server.window_of(probe.pid))
        watch = Presentations(server.connection, window)
        server.connection.sync()
        watch.collect(0.2)
        probe.stdin.write("go\n")
        probe.stdin.flush()
        yield server, probe, watch
        probe.wait(timeout=5)
    finally:
        if probe.poll() is None:
            probe.kill()
        probe.wait()
        server.stop()


def next_line(probe, server, watch, timeout):
    """The probe's next line, split, while the window's presentations are collected."""
    while True:
        ready = select.select([probe.stdout, server.connection.fileno()], [], [], timeout)[0]
        if not ready:
            raise RuntimeError("the probe went quiet")
        watch.collect()
        if probe.stdout in ready:
            return probe.stdout.readline().split()


def measure_falling(build, board):
    """Processor time of falling_probe and the X server per picture shown."""
    note(f"1: CPU per picture shown (falling_probe {board}: 120 pictures, 300 x 300)")
    with started_probe(build, "falling_probe", board) as (server, probe, watch):
        start = probe.stdout.readline().split()
        cpu_start = cpu_nanoseconds(probe.pid) + cpu_nanoseconds(server.process.pid)
        end = next_line(probe, server, watch, 30)
        cpu = cpu_nanoseconds(probe.pid) + cpu_nanoseconds(server.process.pid) - cpu_start
        watch.collect(0.1)
    pictures = int(end[2])
    return {"pictures": pictures,
            "presentations": watch.count_between(int(start[1]), int(end[1])),
            "cpu_per_picture_ms": milliseconds(cpu / pictures)}


# Key to screen: the game on a 20 x 10 board (30-pixel cells, a 500 x 600 window) with its
# piece falling, its peer and the floor in windows of the same size, on one X server.
KEY_BOARD = (20, 10)
KEY_WINDOW = (500, 600)
KEYS_EACH = 400
# Between keys, whatever program they go to: off the tick's rhythm.
KEY_GAP_MS = (30, 90)


def place(server, window, left):
    """Side by side on the screen: a window covered by another shows nothing and reports
    no damage."""
    window.configure(x=left, y=0, stack_mode=X.Above)
    server.connection.sync()
    return window


def latency_figures(latencies, misses):
    if not latencies:
        raise RuntimeError("no key reached the screen")
    ordered = sorted(latencies)

    def rank(fraction):
        return milliseconds(ordered[int(fraction * (len(ordered) - 1))])

    return {
        "samples": len(latencies), "misses": misses,
        "median_ms": milliseconds(statistics.median(latencies)),
        "p90_ms": rank(0.9), "p99_ms": rank(0.99), "max_ms": milliseconds(ordered[-1]),
        "over_2ms": sum(latency > 2_000_000 for latency in latencies),
    }


class KeyProbe:
    """One of bench/'s key probes, in a window of the game's size."""

    def __init__(self, build, server, name, left):
        self.process = subprocess.Popen(
            [os.path.join(build, "bench", name), *map(str, KEY_WINDOW)], env=server.env(),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = place(server, wait_for(f"the {name} window",
                                             lambda: server.window_of(self.process.pid)), left)

    def close(self):
        self.process.kill()
        self.process.wait()


class KeyTimer:
    """bench/key_timer: presses a key into a window and times it to the first damage."""

    def __init__(self, build, server):
        self.process = subprocess.Popen([os.path.join(build, "bench", "key_timer")],
                                        env=server.env(), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def time(self, window, keycode, gap_ms):
        self.process.stdin.write(f"{window.id} {keycode} {int(gap_ms * 1000)}\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        return None if answer in ("none", "") else int(answer)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=5)


class PlayedGame:
    """The game for key to screen: started again whenever its board has filled up."""

    def __init__(self, binary, server):
        self.binary, self.server = binary, server
        self.game = self.start()
        self.games = 1

    def start(self):
        game = Game(self.binary, self.server, *KEY_BOARD)
        place(self.server, game.window, 0)
        return game

    @property
    def window(self):
        if self.ended():
            self.game.close()
            self.game = self.start()
            self.games += 1
        return self.game.window

    def ended(self):
        """The summary comes a frame after the key whose piece no longer fits: a key may
        still go to a game that has just ended, which shows nothing for it."""
        return self.game.summary_shown()

    def close(self):
        self.game.close()


def measure_key_to_screen(build):
    note(f"3: key to screen ({KEYS_EACH} presses of s each, XTEST to the first DAMAGE report,"
         f" into the game on {KEY_BOARD[0]} x {KEY_BOARD[1]}, a plain SDL program and a plain"
         " Xlib program, in one random order)")
    server = XServer(LARGE_SCREEN)
    keycode = server.connection.keysym_to_keycode(XK.string_to_keysym("s"))
    programs = {}
    try:
        programs["game"] = PlayedGame(os.path.join(build, "blockfall"), server)
        programs["peer"] = KeyProbe(build, server, "key_probe", KEY_WINDOW[0] + 100)
        programs["floor"] = KeyProbe(build, server, "xlib_key_probe", 2 * KEY_WINDOW[0] + 200)
        timer = KeyTimer(build, server)
        try:
            order = [name for name in programs for _ in range(KEYS_EACH)]
            random.shuffle(order)
            latencies = {name: [] for name in programs}
            misses = dict.fromkeys(programs, 0)
            for name in order:
                program = programs[name]
                latency = timer.time(program.window, keycode, random.uniform(*KEY_GAP_MS))
                if latency is not None:
                    latencies[name].append(latency)
                elif not (name == "game" and program.ended()):
                    misses[name] += 1
        finally:
            timer.close()
    finally:
        for program in programs.values():
            program.close()
        server.stop()
    figures = {name: latency_figures(latencies[name], misses[name]) for name in programs}
    figures["game"]["games"] = programs["game"].games
    return figures


def measure_presenting(build):
    note("5: presenting (present_probe: 120 changed 1100 x 900 pictures, then as long unchanged)")
    with started_probe(build, "present_probe") as (server, probe, watch):
        changed, unchanged, cpu = [], None, []
        while line := next_line(probe, server, watch, 10):
            if line[0] == "changed":
                changed.append((int(line[2]), int(line[3])))
                cpu.append(cpu_nanoseconds(probe.pid))
            elif line[0] == "unchanged":
                unchanged = (int(line[1]), int(line[2]))
    bounds = [before for before, _ in changed] + [unchanged[0]]
    counts = [watch.count_between(bounds[k], bounds[k + 1]) for k in range(len(changed))]
    delays = []
    for k, (_, after) in enumerate(changed):
        shown = [t for t in watch.times if bounds[k] <= t < bounds[k + 1]]
        if shown:
            delays.append(shown[0] - after)
    return {
        "pictures": len(changed),
        "presentations": sum(counts),
        "most_per_picture": max(counts),
        "pictures_not_shown": counts.count(0),
        "unchanged_seconds": (unchanged[1] - unchanged[0]) / 1e9,
        "unchanged_presentations": watch.count_between(*unchanged),
        "publish_median_ms": milliseconds(statistics.median(a - b for b, a in changed)),
        "process_cpu_per_picture_ms": milliseconds((cpu[-1] - cpu[0]) / (len(cpu) - 1)),
        "publish_to_damage_median_ms": milliseconds(statistics.median(delays)),
    }


def peak_memory(binary, screen, side):
    """Peak resident memory after 30 drops, and the size of the window's picture."""
    server = XServer(screen)
    game = Game(binary, server, side, side)
    try:
        for _ in range(30):
            game.type("s")
            time.sleep(0.05)
        time.sleep(1.0)
        geometry = game.window.get_geometry()
        return {"peak_resident_mib": game.peak_resident_kib() / 1024,
                "picture_mib": geometry.width * geometry.height * 4 / 2**20}
    finally:
        game.close()
        server.stop()


def measure_memory(binary):
    note("7: peak memory (10 x 10 and 300 x 300, 30 drops each, on 1920 x 1080 and"
         " 8192 x 8192)")
    result = {}
    for name, screen in (("large_screen", LARGE_SCREEN), ("huge_screen", HUGE_SCREEN)):
        small, large = peak_memory(binary, screen, 10), peak_memory(binary, screen, 300)
        result[name] = {"small_peak_mib": small["peak_resident_mib"],
                        "large_peak_mib": large["peak_resident_mib"],
                        "picture_mib": large["picture_mib"]}
    return result


def measure_startup(binary, runs=9):
    """Both boards on the same screen, their runs taking turns, so that the two medians
    share the machine's noise."""
    note(f"8: start-up ({runs} runs each of 10 x 10 and 300 x 300, taking turns)")
    times = {"small": [], "large": []}
    server = XServer(LARGE_SCREEN)
    try:
        for _ in range(runs):
            for name, side in (("small", 10), ("large", 300)):
                game = Game(binary, server, side, side)
                times[name].append(game.startup_nanoseconds)
                game.close()
    finally:
        server.stop()
    result = {"runs": runs}
    for name, taken in times.items():
        result[f"{name}_median_ms"] = milliseconds(statistics.median(taken))
        result[f"{name}_max_ms"] = milliseconds(max(taken))
    return result


def main():
    build = sys.argv[1]
    binary = os.path.join(build, "blockfall")
    measurements = {
        "waiting": lambda: measure_waiting(binary),
        "falling_empty": lambda: measure_falling(build, "empty"),
        "falling_full": lambda: measure_falling(build, "full"),
        "key_to_screen": lambda: measure_key_to_screen(build),
        "presenting": lambda: measure_presenting(build),
        "memory": lambda: measure_memory(binary),
        "startup": lambda: measure_startup(binary),
    }
    figures = {}
    # One measurement that fails leaves its figures out, not the others.
    for name, measure in measurements.items():
        try:
            figures[name] = measure()
        except Exception as error:  # noqa: BLE001 - the record goes on without it
            note(f"{name} failed: {error}")
    json.dump(figures, sys.stdout, indent=2)
    print()


if __name__ == "__main__":
    main()
