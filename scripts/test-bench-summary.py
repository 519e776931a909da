#!/usr/bin/env python3
"""Checks that the frame budget summary reads benchmark results as the benchmark library writes
them: counters, wall times in any unit, wall-clock benchmarks named with "/real_time", fitted
complexities, failed or missing programs, and rows no benchmark covers yet. Run by CTest."""

import importlib.util
import io
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("bench_summary", os.path.join(HERE, "bench-summary.py"))
summary = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(summary)

M, Row = summary.M, summary.Row

RESULTS = {
    "bench_paint": [
        {"name": "BM_Ratio", "run_type": "iteration", "real_time": 9.0, "time_unit": "ms", "ratio_to_cairo": 0.4},
        {"name": "BM_Slow/0", "run_type": "iteration", "real_time": 1.0, "time_unit": "ms", "slowest_frame_ms": 12.0},
        {"name": "BM_Slow/1", "run_type": "iteration", "real_time": 1.0, "time_unit": "ms", "slowest_frame_ms": 20.0},
        {"name": "BM_Walled/real_time", "run_type": "iteration", "real_time": 2.5, "time_unit": "ms"},
        {"name": "BM_Once/iterations:1", "run_type": "iteration", "real_time": 2.0, "time_unit": "s", "peak_rss_mib": 90.0},
        {"name": "BM_Broken", "run_type": "iteration", "error_occurred": True, "error_message": "no window"},
    ],
    "bench_push": [
        {"name": "BM_Push", "run_type": "iteration", "real_time": 48000.0, "time_unit": "ns"},
        {"name": "BM_Rows/10", "run_type": "iteration", "real_time": 8.0, "time_unit": "us"},
        {"name": "BM_Rows/1000", "run_type": "iteration", "real_time": 9.0, "time_unit": "us"},
        {"name": "BM_Grow_BigO", "run_type": "aggregate", "aggregate_name": "BigO", "big_o": "N", "real_time": 3.0, "time_unit": "ms"},
        {"name": "BM_Square_BigO", "run_type": "aggregate", "aggregate_name": "BigO", "big_o": "N^2", "real_time": 3.0, "time_unit": "ms"},
    ],
}

CASES = [
    # row, expected measured text, expected verdict
    (Row("counter under its limit", "", summary.AtMost(0.5, "≤ 0.5"), [M("bench_paint", "BM_Ratio", "ratio_to_cairo")]), "0.4", "met"),
    (Row("one of two over", "ms", summary.Below(16.7, "< 16.7"), [M("bench_paint", "BM_Slow/0", "slowest_frame_ms", "a"), M("bench_paint", "BM_Slow/1", "slowest_frame_ms", "b")]), "a: 12 ms / b: 20 ms", "NOT MET"),
    (Row("counter at or over its floor", "fps", summary.AtLeast(59.0, "60 fps"), [M("bench_paint", "BM_Ratio", "ratio_to_cairo")]), "0.4 fps", "NOT MET"),
    (Row("wall time in the row's unit", "us", summary.Below(50.0, "< 50"), [M("bench_push", "BM_Push")]), "48 µs", "met"),
    (Row("wall-clock benchmark named plainly", "ms", summary.Below(5.0, "< 5"), [M("bench_paint", "BM_Walled")]), "2.5 ms", "met"),
    (Row("benchmark run a fixed number of times named plainly", "MiB", summary.Below(100.0, "< 100"), [M("bench_paint", "BM_Once", "peak_rss_mib")]), "90 MiB", "met"),
    (Row("flat across sizes", "us", summary.Flat(1.5, "flat"), [M("bench_push", "BM_Rows/10", label="10"), M("bench_push", "BM_Rows/1000", label="1000")]), "10: 8 µs / 1000: 9 µs", "met"),
    (Row("linear fit", "", summary.Linear("linear"), [M("bench_push", "BM_Grow_BigO", "big_o")]), "O(N)", "met"),
    (Row("quadratic fit", "", summary.Linear("linear"), [M("bench_push", "BM_Square_BigO", "big_o")]), "O(N^2)", "NOT MET"),
    (Row("benchmark that failed", "", summary.AtMost(1.0, "≤ 1"), [M("bench_paint", "BM_Broken", "x")]), "not measured (no result from bench_paint)", ""),
    (Row("program that did not run", "", summary.AtMost(1.0, "≤ 1"), [M("bench_gone", "BM_X")]), "not measured (no result from bench_gone)", ""),
    (Row("counter the benchmark lacks", "", summary.AtMost(1.0, "≤ 1"), [M("bench_paint", "BM_Ratio", "missing")]), "not measured (no result from bench_paint)", ""),
    (Row("row without a benchmark yet", "", summary.AtMost(1.0, "≤ 1"), []), "not measured", ""),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for program, benchmarks in RESULTS.items():
            with open(os.path.join(folder, program + ".json"), "w", encoding="utf-8") as stream:
                json.dump({"context": {}, "benchmarks": benchmarks}, stream)
        # A half-written file (a program killed mid-run) is skipped, not fatal.
        with open(os.path.join(folder, "bench_cut.json"), "w", encoding="utf-8") as stream:
            stream.write('{"benchmarks": [')
        results = summary.load_results(folder)
        lines = summary.summarise([row for row, _, _ in CASES], results)
        for (row, measured, verdict), line in zip(CASES, lines):
            if line != (row.what, measured, row.target.text, verdict):
                failures.append(f"{row.what}: got {line[1:]!r}, want {(measured, row.target.text, verdict)!r}")
        out = io.StringIO()
        summary.print_table(lines, out)
        if len(out.getvalue().splitlines()) != len(CASES) + 2:
            failures.append("the printed table does not hold one line per row under its header")
    # The budget's own rows must name programs that exist, so a typo cannot hide as "not measured".
    bench_dir = os.path.join(HERE, "..", "bench")
    for row in summary.ROWS:
        for measure in row.measures:
            if not os.path.exists(os.path.join(bench_dir, measure.program + ".cpp")):
                failures.append(f"{row.what}: no bench/{measure.program}.cpp")
            elif measure.benchmark.split("/")[0].removesuffix("_BigO") not in open(os.path.join(bench_dir, measure.program + ".cpp"), encoding="utf-8").read():
                failures.append(f"{row.what}: {measure.benchmark} is not in bench/{measure.program}.cpp")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
