#!/usr/bin/env python3
"""Prints the performance record as one table from the figures bench/run gathered.

Usage: table.py FRAME_JSON RULES_JSON WAKE_JSON GAME_JSON

The first three are Google Benchmark JSON outputs (frame_bench and rules_bench with
repetitions, of which the medians are taken; wake_bench with its counters), the last
is measure_game.py's output. A file that is missing or unreadable leaves its figures
as "not measured" instead of stopping the record.

Ratio: measured over the peer or floor where there is one (each measured in the same
run as the figure), else measured over the target; verdict "ok" when the measured value
meets its target.
"""

import json
import os
import sys

TO_MILLISECONDS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(path):
    try:
        with open(path) as file:
            return json.load(file)
    except (OSError, ValueError):
        return None


def benchmark_ms(output, name, aggregate="median"):
    """A benchmark's real time in milliseconds: the median of its repetitions, or its
    only run."""
    runs = [run for run in (output or {}).get("benchmarks", [])
            if run.get("run_name", run["name"]) == name and not run.get("error_occurred")]
    # With repetitions the single runs come first: the aggregate is the figure.
    chosen = [run for run in runs if run.get("aggregate_name") == aggregate] or runs[:1]
    if not chosen:
        return None
    return chosen[0]["real_time"] * TO_MILLISECONDS[chosen[0]["time_unit"]]


def counter(output, name, key):
    for run in (output or {}).get("benchmarks", []):
        if run.get("run_name", run["name"]).startswith(name) and key in run:
            return run[key]
    return None


def dig(tree, *keys):
    for key in keys:
        if not isinstance(tree, dict) or key not in tree:
            return None
        tree = tree[key]
    return tree


def fmt(value, unit):
    if value is None:
        return "not measured"
    if unit == "%":
        return f"{value * 100:.2f} %"
    if unit == "":
        return f"{value:g}"
    return f"{value:.3f} {unit}" if value < 10 else f"{value:.1f} {unit}"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, unit, target, target_text, peer=None, peer_text="-",
            ratio_target=None):
        """target: the limit for measured (or, with ratio_target, for measured / peer)."""
        ratio, verdict = None, "not measured"
        if measured is not None and peer:
            ratio = measured / peer
            verdict = "report" if ratio_target is None else "ok" if ratio <= ratio_target else "MISS"
        elif measured is not None:
            ratio = measured / target if target else None
            verdict = "report" if target is None else "ok" if measured <= target else "MISS"
        self.rows.append((figure, fmt(measured, unit), target_text, peer_text,
                          "-" if ratio is None else f"{ratio:.3g}", verdict))

    def print(self):
        header = ("figure", "measured", "target", "peer or floor", "ratio", "verdict")
        widths = [max(len(row[i]) for row in self.rows + [header]) for i in range(len(header))]
        for row in [header, tuple("-" * w for w in widths)] + self.rows:
            print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


# The picture's cost per frame has no fixed target: a frame drawn call by call cannot come
# near a few memsets, so the record keeps the ratio to show that no change makes it worse.
def falling_rows(table, game, memset_ms):
    for key, figure in (
            ("falling_empty", "1a CPU per picture shown, game + X server, 300x300, nearly empty"),
            ("falling_full", "1b CPU per picture shown, game + X server, 300x300, board full")):
        table.add(figure, dig(game, key, "cpu_per_picture_ms"), "ms", None, "report", memset_ms,
                  f"memset: {fmt(memset_ms, 'ms')}")


def waiting_rows(table, game):
    for key, board in (("play", "10x10"), ("play_large", "300x300")):
        play = dig(game, "waiting", key)
        table.add(f"1c CPU while a piece falls, no keys, game + X server, {board},"
                  f" {dig(play, 'seconds') or 0:.1f} s", dig(play, "cpu_share"), "%", 0.005,
                  "<= 0.5 % of a core", peer_text="polling design: 100 %")
    summary = dig(game, "waiting", "summary")
    table.add(f"1d CPU waiting at the summary, game + X server, {dig(summary, 'seconds') or 0:.1f} s",
              dig(summary, "cpu_share"), "%", 0.005, "<= 0.5 % of a core",
              peer_text="polling design: 100 %")


def wake_rows(table, wake):
    table.add("2a key to wake, median of 10000", counter(wake, "keyToWake", "median_ms"), "ms",
              0.2, "<= 0.2 ms")
    table.add("2b key to wake, 99th percentile", counter(wake, "keyToWake", "p99_ms"), "ms", 2.0,
              "<= 2 ms")


def key_to_screen_rows(table, game):
    """XTEST press to the X server's first damage report, the three programs in one run."""
    screen = dig(game, "key_to_screen", "game")
    peer, floor = dig(game, "key_to_screen", "peer"), dig(game, "key_to_screen", "floor")
    samples = dig(screen, "samples") or 0
    for key, name in (("median_ms", "median"), ("p90_ms", "90th percentile"),
                      ("p99_ms", "99th percentile")):
        peer_ms, floor_ms = dig(peer, key), dig(floor, key)
        target = ("<= 1.5 x plain SDL (goal 1.2)", 1.5) if key == "median_ms" else ("report", None)
        table.add(f"3  key to screen, 20x10, {name} of {samples} (XTEST s -> first damage)",
                  dig(screen, key), "ms", None, target[0], peer_ms,
                  f"plain SDL: {fmt(peer_ms, 'ms')}", target[1])
        table.add(f"3  key to screen, 20x10, {name}, vs plain Xlib", dig(screen, key), "ms",
                  None, "report", floor_ms, f"plain Xlib: {fmt(floor_ms, 'ms')}")
    table.add("3  key to screen, 20x10, 99th percentile", dig(screen, "p99_ms"), "ms", 2.0,
              "<= 2 ms")
    over = dig(screen, "over_2ms")
    table.add("3  keys over 2 ms / keys never shown", over, "", 0, "0",
              peer_text=f"never shown: {dig(screen, 'misses')}")


BOARDS = ("horizontalBars", "uprightBars", "fragments")


def frame_rows(table, frame):
    floor = benchmark_ms(frame, "memsetOfThePicture")
    table.add("4  a key's frame and its copy, 20x10 half full, a piece shifting",
              benchmark_ms(frame, "keyFrameOnAPlayedBoard"), "ms", None, "report")
    for board in BOARDS:
        drawn = benchmark_ms(frame, f"drawFrameOnTheWorstBoard/{board}")
        sdl = benchmark_ms(frame, f"sdlSoftwareRendererOnTheWorstBoard/{board}")
        table.add(f"4  full 300x300 frame, {board}, vs SDL", drawn, "ms", None, "<= 1/30 of SDL",
                  sdl, f"SDL software: {fmt(sdl, 'ms')}", 1 / 30)
        table.add(f"4  full 300x300 frame, {board}, vs memset", drawn, "ms", None, "report",
                  floor, f"memset: {fmt(floor, 'ms')}")
    return floor


def presenting_rows(table, game, memset_ms):
    shown = dig(game, "presenting")
    pictures = dig(shown, "pictures") or 0
    table.add(f"5a presents per changed picture, most ({pictures} pictures)",
              dig(shown, "most_per_picture"), "", 1, "<= 1")
    lost = dig(shown, "pictures_not_shown")
    table.add("5b changed pictures never presented", lost, "", 0, "0 (every one shown)")
    unchanged = None
    if dig(shown, "unchanged_presentations") is not None:
        unchanged = dig(shown, "unchanged_presentations") + (
            dig(game, "waiting", "summary", "presentations") or 0)
    table.add("5c presents while nothing changed (probe 6 s + summary 5 s)", unchanged, "", 0,
              "0")
    table.add("5d publish of a wholly changed 1100x900 picture, the game's call",
              dig(shown, "publish_median_ms"), "ms", None, "report", memset_ms,
              f"memset: {fmt(memset_ms, 'ms')}")
    table.add("5e program CPU per wholly changed picture (all threads)",
              dig(shown, "process_cpu_per_picture_ms"), "ms", None, "report")
    table.add("5f publish to the X server's damage report, median",
              dig(shown, "publish_to_damage_median_ms"), "ms", None, "report")
    table.add("5g presents during 1c at 10x10 (one per frame drawn, ~1 per tick)",
              dig(game, "waiting", "play", "presentations"), "", None, "report")


def rules_rows(table, rules):
    floor = benchmark_ms(rules, "memsetOfThePicture")
    for name, figure in (("BM_DropFromTopToFloor", "6a drop from row 0 to the floor, 300x300"),
                         ("BM_ClearFourRowsUnderAFullBoard",
                          "6b clearFullRows of 4 rows, full 300x300, rules only")):
        table.add(figure, benchmark_ms(rules, name), "ms", None, "<= 0.5 x memset", floor,
                  f"memset: {fmt(floor, 'ms')}", 0.5)


def memory_rows(table, game):
    for key, screen in (("large_screen", "1920x1080"), ("huge_screen", "8192x8192")):
        memory = dig(game, "memory", key)
        small, large = dig(memory, "small_peak_mib"), dig(memory, "large_peak_mib")
        picture = dig(memory, "picture_mib")
        table.add(f"7  peak resident memory (VmHWM) on {screen}, 10x10", small, "MiB", None,
                  "report")
        above = None if small is None or large is None else large - small
        table.add(f"7  peak resident memory on {screen}, 300x300 above 10x10", above, "MiB", None,
                  "<= 2.2 x picture", picture, f"picture: {fmt(picture, 'MiB')}", 2.2)


def startup_rows(table, game):
    small = dig(game, "startup", "small_median_ms")
    runs = dig(game, "startup", "runs") or 0
    for name, board in (("small", "10x10"), ("large", "300x300")):
        table.add(f"8  start-up {board}, slowest of {runs}",
                  dig(game, "startup", f"{name}_max_ms"), "ms", 150.0, "<= 150 ms")
    table.add(f"8  start-up 300x300, median of {runs}, vs 10x10 (same screen)",
              dig(game, "startup", "large_median_ms"), "ms", None, "<= 1.5 x 10x10", small,
              f"10x10: {fmt(small, 'ms')}", 1.5)


def main():
    frame, rules, wake, game = (load(path) for path in sys.argv[1:5])
    table = Table()
    memset_ms = benchmark_ms(frame, "memsetOfThePicture")
    falling_rows(table, game, memset_ms)
    waiting_rows(table, game)
    wake_rows(table, wake)
    key_to_screen_rows(table, game)
    frame_rows(table, frame)
    presenting_rows(table, game, memset_ms)
    rules_rows(table, rules)
    memory_rows(table, game)
    startup_rows(table, game)
    print(f"cores: {os.cpu_count()}")
    table.print()


if __name__ == "__main__":
    main()
