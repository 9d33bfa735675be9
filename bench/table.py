#!/usr/bin/env python3
"""Prints the performance record as one table from the figures bench/run gathered.

Usage: table.py FRAME_JSON RULES_JSON WAKE_JSON GAME_JSON

The first three are Google Benchmark JSON outputs (frame_bench and rules_bench with
repetitions, of which the medians are taken; wake_bench with its counters), the last
is measure_game.py's output. A file that is missing or unreadable leaves its figures
as "not measured" instead of stopping the record.

Ratio: measured over the peer or floor where there is one, else measured over the
target; verdict "ok" when the measured value meets its target.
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
    for run in (output or {}).get("benchmarks", []):
        if run.get("run_name", run["name"]) != name or run.get("error_occurred"):
            continue
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != aggregate:
            continue
        return run["real_time"] * TO_MILLISECONDS[run["time_unit"]]
    return None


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


def waiting_rows(table, game):
    play, summary = dig(game, "waiting", "play"), dig(game, "waiting", "summary")
    seconds = dig(play, "seconds")
    until = " until the game ended" if dig(play, "ended_by_itself") else ""
    table.add(f"1a CPU waiting in play, 10x10, {seconds or 0:.1f} s no keys{until}",
              dig(play, "cpu_share"), "%", 0.01, "<= 1 % of a core",
              peer_text="polling design: 100 %")
    table.add(f"1b CPU waiting at the summary, {dig(summary, 'seconds') or 0:.1f} s",
              dig(summary, "cpu_share"), "%", 0.01, "<= 1 % of a core",
              peer_text="polling design: 100 %")


def wake_rows(table, wake):
    table.add("2a key to wake, median of 10000", counter(wake, "keyToWake", "median_ms"), "ms",
              0.2, "<= 0.2 ms")
    table.add("2b key to wake, 99th percentile", counter(wake, "keyToWake", "p99_ms"), "ms", 2.0,
              "<= 2 ms")


def key_to_screen_rows(table, game):
    screen = dig(game, "key_to_screen")
    samples = dig(screen, "samples") or 0
    table.add(f"3  key to screen, median of {samples} (XTEST s -> score shown)",
              dig(screen, "median_ms"), "ms", 20.0, "<= 20 ms")
    table.add("3' key to screen, 90th percentile (for the record)", dig(screen, "p90_ms"), "ms",
              None, "-")


def frame_rows(table, frame):
    drawn = benchmark_ms(frame, "drawFrameOnTheWorstBoard")
    sdl = benchmark_ms(frame, "sdlSoftwareRendererOnTheWorstBoard")
    floor = benchmark_ms(frame, "memsetOfThePicture")
    table.add("4a worst frame (300x300, 1100x900) vs SDL", drawn, "ms", None, "<= 1/30 of SDL",
              sdl, f"SDL software: {fmt(sdl, 'ms')}", 1 / 30)
    table.add("4b worst frame vs memset of the picture", drawn, "ms", None, "<= 20 x memset",
              floor, f"memset: {fmt(floor, 'ms')}", 20.0)
    return floor


def presenting_rows(table, game, memset_ms):
    shown = dig(game, "presenting")
    pictures = dig(shown, "pictures") or 0
    table.add(f"5a copies per changed picture, most ({pictures} pictures)",
              dig(shown, "most_per_picture"), "", 1, "<= 1")
    lost = dig(shown, "pictures_not_shown")
    table.add("5b changed pictures never copied", lost, "", 0, "0 (every one shown)")
    unchanged = None
    if dig(shown, "unchanged_presentations") is not None:
        unchanged = dig(shown, "unchanged_presentations") + (
            dig(game, "waiting", "summary", "presentations") or 0)
    table.add("5c copies while nothing changed (probe 6 s + summary 5 s)", unchanged, "", 0, "0")
    table.add("5d copy of the 1100x900 picture: publish, game thread",
              dig(shown, "publish_median_ms"), "ms", None, "report", memset_ms,
              f"memset: {fmt(memset_ms, 'ms')}")
    table.add("5e copy: window thread CPU per picture", dig(shown, "presenter_cpu_per_picture_ms"),
              "ms", None, "report")
    table.add("5f copy: publish to the X server's damage report, median",
              dig(shown, "publish_to_damage_median_ms"), "ms", None, "report")
    table.add("5g copies during 1a (one per frame drawn, ~1 per tick)",
              dig(game, "waiting", "play", "presentations"), "", None, "report")


def rules_rows(table, rules):
    table.add("6a drop from row 0 to the floor, 300x300",
              benchmark_ms(rules, "BM_DropFromTopToFloor"), "ms", 10.0, "<= 10 ms")
    table.add("6b clearFullRows of 4 rows, full 300x300",
              benchmark_ms(rules, "BM_ClearFourRowsUnderAFullBoard"), "ms", 10.0, "<= 10 ms")


def memory_and_startup_rows(table, game):
    table.add("7  peak resident memory (VmHWM), 300x300", dig(game, "memory", "peak_resident_mib"),
              "MiB", 40.0, "<= 40 MB")
    for name, board in (("small", "10x10"), ("large", "300x300")):
        table.add(f"8  start-up {board}, median of 5", dig(game, "startup", f"{name}_median_ms"),
                  "ms", 150.0, "<= 150 ms")
        table.add(f"8  start-up {board}, slowest of 5", dig(game, "startup", f"{name}_max_ms"),
                  "ms", 150.0, "<= 150 ms")


def main():
    frame, rules, wake, game = (load(path) for path in sys.argv[1:5])
    table = Table()
    waiting_rows(table, game)
    wake_rows(table, wake)
    key_to_screen_rows(table, game)
    memset_ms = frame_rows(table, frame)
    presenting_rows(table, game, memset_ms)
    rules_rows(table, rules)
    memory_and_startup_rows(table, game)
    print(f"cores: {os.cpu_count()}")
    table.print()


if __name__ == "__main__":
    main()
