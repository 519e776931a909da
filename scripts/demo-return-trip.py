#!/usr/bin/env python3
"""The two ways a player goes back to the main menu, each in a demo process of its own: from the
pause menu of a game, and as the host who leaves the lobby. The main menu must be up within two
seconds of game time after the choice, as each demo reports it.

Usage: demo-return-trip.py <TalmerDemo executable>. Both runs are headless on the virtual clock and
bounded; this script ends any that outlives its limit."""
import re
import subprocess
import sys

TIME_LIMIT = 60.0
BUDGET = 2.0
TRIPS = ("pause", "lobby")


def main():
    demo = sys.argv[1]
    common = ["-TalmerSkipIntro", "-TalmerSkipWarning", "-TalmerSkipSetup", "-Seconds=50"]
    processes = {trip: subprocess.Popen([demo, "-ReturnTrip=%s" % trip] + common, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True) for trip in TRIPS}
    failed = False
    try:
        for trip, process in processes.items():
            try:
                out, _ = process.communicate(timeout=TIME_LIMIT)
            except subprocess.TimeoutExpired:
                print("FAIL: the %s trip outlived %d s" % (trip, TIME_LIMIT))
                failed = True
                continue
            up = re.search(r"Return trip %s: main menu up ([0-9.]+) s of game time after the choice" % trip, out)
            if process.returncode != 0 or not up:
                print(out)
                print("FAIL: the %s trip did not reach the main menu (exit code %d)" % (trip, process.returncode))
                failed = True
                continue
            seconds = float(up.group(1))
            if seconds > BUDGET:
                print(out)
                print("FAIL: after the %s trip the main menu took %.3f s, more than %.1f s" % (trip, seconds, BUDGET))
                failed = True
                continue
            print("PASS: the %s trip brought the main menu up %.3f s after the choice" % (trip, seconds))
    finally:
        for process in processes.values():
            if process.poll() is None:
                process.kill()
                process.wait()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
