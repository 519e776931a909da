#!/usr/bin/env python3
"""Runs the demo headless with its front-end tour on the virtual clock and checks the report and
the eight screenshots the tour leaves in the project's Saved folder.

Usage: demo-tour.py <TalmerDemo executable> <project dir>. The tour runs twice: as the demo starts
by default, with the warning screen between intro and title, which the tour passes with a key as a
player would; and with -TalmerSkipWarning, straight from the intro to the title. Both runs make the
same checks and leave the same pictures."""
import os
import struct
import subprocess
import sys
import zlib

SHOTS = ["tour_01_intro", "tour_02_title", "tour_03_main_menu", "tour_04_credits", "tour_05_gameplay",
         "tour_06_pause", "tour_07_settings_language", "tour_08_quit"]
CHECKS = 39


def png_is_blank(path):
    """True when every pixel of the PNG has one colour (or the file cannot be read as a PNG)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return True
    pos = 8
    width = height = bit_depth = colour_type = interlace = None
    idat = []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, bit_depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour_type)
    if not width or not height or bit_depth != 8 or channels is None or interlace != 0:
        return True
    raw = zlib.decompress(b"".join(idat))
    bpp = channels
    stride = width * bpp
    if len(raw) < height * (stride + 1):
        return True
    rows = [raw[y * (stride + 1):(y + 1) * (stride + 1)] for y in range(height)]
    colour = None
    for y, row in enumerate(rows):
        kind, pixels = row[0], row[1:]
        if kind == 0:
            first = pixels[:bpp]
            if pixels != first * width:
                return False
        elif kind == 1:
            # Each byte is the difference to the pixel on its left: one colour leaves only zeros.
            first = pixels[:bpp]
            if pixels[bpp:].count(0) != stride - bpp:
                return False
        else:
            return png_is_blank_slow(rows, width, bpp)
        if colour is None:
            colour = first
        elif first != colour:
            return False
    return True


def png_is_blank_slow(rows, width, bpp):
    """The whole unfiltering, for rows filtered other than by none or sub."""
    stride = width * bpp
    previous = bytearray(stride)
    colour = None
    for row in rows:
        kind, line = row[0], bytearray(row[1:])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 0xFF
        if colour is None:
            colour = bytes(line[:bpp])
        if bytes(line) != colour * width:
            return False
        previous = line
    return True


def run_tour(demo, saved, switches):
    """One headless run of the tour; returns its report and what is wrong with the run."""
    report_path = os.path.join(saved, "TalmerTour.txt")
    shots = [os.path.join(saved, "Screenshots", name + ".png") for name in SHOTS]
    # What an earlier run left must not pass for this run's results.
    for path in [report_path] + shots:
        if os.path.exists(path):
            os.remove(path)

    run = subprocess.run([demo, "-headless", "-TalmerTour"] + switches, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=120)
    failures = []
    if run.returncode != 0:
        failures.append("the demo exited with %d" % run.returncode)
    if not os.path.exists(report_path):
        failures.append("no report at %s" % report_path)
        report = ""
    else:
        with open(report_path, "rb") as f:
            report = f.read().decode("ascii", errors="replace")
    lines = report.split("\n")
    passes = [line for line in lines if line.startswith("PASS ")]
    if len(passes) != CHECKS:
        failures.append("%d PASS lines, not %d" % (len(passes), CHECKS))
    if "Quit confirmed" not in lines:
        failures.append("no \"Quit confirmed\" line")
    if "DONE checks=%d failures=0" % CHECKS not in lines:
        failures.append("no \"DONE checks=%d failures=0\" line" % CHECKS)
    for path in shots:
        if not os.path.exists(path):
            failures.append("no screenshot %s" % path)
        elif png_is_blank(path):
            failures.append("screenshot %s is blank" % path)
    if failures:
        failures.insert(0, run.stdout)
    return report, failures


def main():
    demo, project = sys.argv[1], sys.argv[2]
    saved = os.path.join(project, "Saved")
    failed = False
    for switches in ([], ["-TalmerSkipWarning"]):
        name = " ".join(["-TalmerTour"] + switches)
        report, failures = run_tour(demo, saved, switches)
        print("--- %s\n%s" % (name, report))
        if failures:
            failed = True
            print(failures[0])
            for failure in failures[1:]:
                print("FAIL (%s): %s" % (name, failure))
        else:
            print("PASS (%s): the tour made %d checks without a failure and left %d pictures" % (name, CHECKS, len(SHOTS)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
