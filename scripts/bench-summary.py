#!/usr/bin/env python3
"""The frame budget beside what the benchmarks measured.

`make bench` runs every benchmark program with its results written as JSON into one folder, then
this script reads that folder and prints one line per budget row: what it is, what was measured,
the target and whether the target is met. All figures come from the same run, so ratios against
cairo are taken on the same machine under the same load as everything else.

The rows live in ROWS below, one line each. A measure names a benchmark program, a benchmark
(with its arguments, as the program prints it) and the counter to read; "time" reads the
benchmark's own wall time. A row whose measures are empty, or whose benchmark did not run,
prints "not measured".

    scripts/bench-summary.py build/release/bench-results
"""

import json
import os
import re
import sys
from dataclasses import dataclass, field


@dataclass
class Measure:
    program: str  # benchmark binary, e.g. "bench_renderer"
    benchmark: str  # benchmark name as printed, e.g. "BM_SettingsScreenOpensAndCloses/1"
    value: str = "time"  # a counter name, "time" (wall time, in the row's unit) or "big_o"
    label: str = ""  # shown before the value when a row has several measures


@dataclass
class Target:
    text: str
    kind: str  # "at_most", "below", "at_least", "flat" (largest over smallest at most limit), "linear"
    limit: float = 0.0


@dataclass
class Row:
    what: str
    unit: str
    target: Target
    measures: list = field(default_factory=list)


def M(program, benchmark, value="time", label=""):
    return Measure(program, benchmark, value, label)


def AtMost(limit, text):
    return Target(text, "at_most", limit)


def Below(limit, text):
    return Target(text, "below", limit)


def AtLeast(limit, text):
    return Target(text, "at_least", limit)


def Flat(limit, text):
    return Target(text, "flat", limit)


def Linear(text):
    return Target(text, "linear")


# One line per row of the budget; a new benchmark for a row goes into that row's measures.
ROWS = [
    Row("our paint ÷ cairo, mixed scene", "", AtMost(0.5, "≤ 0.5"), [M("bench_renderer", "BM_MixAgainstCairo", "ratio_to_cairo")]),
    Row("full-screen boxes and text ÷ cairo", "", AtMost(0.5, "≤ 0.5"), [M("bench_renderer", "BM_SoftwarePaintFullScreenBoxesAndText", "ratio_to_cairo")]),
    Row("settings screen paint at 1080p over a changing frame, one thread", "ms", Below(5.0, "< 5 ms (goal 3)"), [M("bench_renderer", "BM_SettingsScreenPaint", "without_blur_moving_ms", "no blur"), M("bench_renderer", "BM_SettingsScreenPaint", "fresh_blur_ms", "blur made anew"), M("bench_renderer", "BM_SettingsScreenPaint", "fresh_blur_over_picture_ms", "blur made anew over a moving picture")]),
    Row("the same drawn in bands by every thread: frame time (wall)", "ms", Below(5.0, "< 5 ms (goal 3)"), [M("bench_renderer", "BM_SettingsScreenPaint", "bands_without_blur_moving_wall_ms", "no blur"), M("bench_renderer", "BM_SettingsScreenPaint", "bands_over_picture_wall_ms", "blur made anew over a moving picture")]),
    Row("slowest frame while the settings screen opens/closes: coarse blur / full blur", "ms", Below(16.7, "< 16.7 ms both (goal 8)"), [M("bench_menu", "BM_SettingsScreenOpensAndCloses/1", "slowest_frame_ms", "coarse"), M("bench_menu", "BM_SettingsScreenOpensAndCloses/0", "slowest_frame_ms", "full")]),
    Row("settings screen push, pooled", "us", Below(50.0, "< 50 µs"), [M("bench_settings", "BM_SettingsOpenPooled")]),
    Row("idle frame of a screen with 10 / 100 / 1000 rows", "us", Flat(1.5, "flat in the row count"), [M("bench_widgets", "BM_IdleFrameWithRows/10", label="10"), M("bench_widgets", "BM_IdleFrameWithRows/100", label="100"), M("bench_widgets", "BM_IdleFrameWithRows/1000", label="1000")]),
    Row("allocations when the pointer moves to another button", "", AtMost(0.0, "0"), [M("bench_menu", "BM_MainMenuFrame/1", "allocs_per_move")]),
    Row("demo peak resident memory: headless / windowed", "MiB", Below(100.0, "< 100 MiB"), [M("bench_demo", "BM_DemoHeadlessPeakMemory", "peak_rss_mib", "headless"), M("bench_demo", "BM_DemoWindowedSession", "peak_rss_mib", "windowed")]),
    Row("windowed demo while steered (slowest animation of four)", "fps", AtLeast(59.0, "60 fps"), [M("bench_demo", "BM_DemoWindowedSession", "steered_fps")]),
    Row("windowed demo: slowest frame of a settings open/close", "ms", Below(16.7, "< 16.7 ms"), [M("bench_demo", "BM_DemoWindowedSession", "settings_slowest_frame_ms")]),
    Row("windowed demo idle CPU, main menu, menu camera at rest", "%", AtMost(2.0, "≤ 2 %"), [M("bench_demo", "BM_DemoWindowedSession", "idle_still_cpu_pct")]),
    Row("windowed demo idle CPU, main menu, menu camera drifting", "%", AtMost(2.0, "≤ 2 %"), [M("bench_demo", "BM_DemoWindowedSession", "idle_cpu_pct")]),
    Row("process teardown with many same-named objects", "", Linear("linear"), [M("bench_core_objects", "BM_CollectManyNamesakes_BigO", "big_o")]),
]

# Complexities the benchmark library fits that grow no faster than the count.
LINEAR_OR_BETTER = {"(1)", "lgN", "N"}

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
UNIT_NAMES = {"us": "µs"}


def load_results(folder):
    """Benchmarks by program, then by name, from <folder>/<program>.json."""
    results = {}
    if not os.path.isdir(folder):
        return results
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".json"):
            continue
        path = os.path.join(folder, entry)
        try:
            with open(path, encoding="utf-8") as stream:
                data = json.load(stream)
        except (OSError, ValueError) as error:
            print(f"skipping {path}: {error}", file=sys.stderr)
            continue
        by_name = {}
        for bench in data.get("benchmarks", []):
            name = bench.get("name", "")
            # A benchmark timed by the wall clock carries "/real_time", one run a fixed number of
            # times "/iterations:N"; rows name it without either.
            plain = re.sub(r"(/iterations:\d+|/real_time)+$", "", name)
            for key in (name, plain):
                by_name.setdefault(key, bench)
        results[entry[: -len(".json")]] = by_name
    return results


def read_measure(results, measure, unit):
    """The measured value (a number, or a complexity name for big_o), else None."""
    bench = results.get(measure.program, {}).get(measure.benchmark)
    if bench is None or bench.get("error_occurred"):
        return None
    if measure.value == "big_o":
        return bench.get("big_o")
    if measure.value == "time":
        seconds = bench.get("real_time", 0.0) * TIME_UNITS.get(bench.get("time_unit", "ns"), 1e-9)
        return seconds / TIME_UNITS.get(unit, 1.0)
    value = bench.get(measure.value)
    return value if isinstance(value, (int, float)) else None


def format_value(value, unit):
    if isinstance(value, str):
        return f"O({value})" if value != "(1)" else "O(1)"
    text = f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"
    return f"{text} {UNIT_NAMES.get(unit, unit)}".strip() if unit else text


def judge(target, values):
    """'met', 'not met', or '' when the target is not a number to compare against."""
    if target.kind == "at_most":
        return all(v <= target.limit for v in values)
    if target.kind == "below":
        return all(v < target.limit for v in values)
    if target.kind == "at_least":
        return all(v >= target.limit for v in values)
    if target.kind == "flat":
        return len(values) > 1 and min(values) > 0 and max(values) / min(values) <= target.limit
    if target.kind == "linear":
        return all(v in LINEAR_OR_BETTER for v in values)
    return None


def summarise(rows, results):
    lines = []
    for row in rows:
        values = [read_measure(results, m, row.unit) for m in row.measures]
        if not row.measures or any(v is None for v in values):
            missing = [m.program for m, v in zip(row.measures, values) if v is None]
            measured = "not measured" + (f" (no result from {', '.join(sorted(set(missing)))})" if missing else "")
            lines.append((row.what, measured, row.target.text, ""))
            continue
        parts = []
        for m, v in zip(row.measures, values):
            parts.append(f"{m.label}: {format_value(v, row.unit)}" if m.label else format_value(v, row.unit))
        verdict = judge(row.target, values)
        lines.append((row.what, " / ".join(parts), row.target.text, "" if verdict is None else ("met" if verdict else "NOT MET")))
    return lines


def print_table(lines, out=sys.stdout):
    header = ("what", "measured", "target", "met")
    widths = [max(len(header[i]), *(len(line[i]) for line in lines)) for i in range(4)]
    def emit(cells):
        out.write("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(cells)).rstrip() + "\n")
    emit(header)
    emit(tuple("-" * w for w in widths))
    for line in lines:
        emit(line)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    print_table(summarise(ROWS, load_results(argv[1])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
