#!/usr/bin/env python3
"""Players leave a lobby of demo processes the two ways they do: one quits, one is killed.

Usage: demo-lobby-leave.py <TalmerDemo executable>. A host and three clients meet in the host's
lobby; once it is full, Bob quits the game and Cid's process is killed outright. The host's lobby
must come down to the two who stay within the connection time-out, a fourth process's server
browser must see the advertised player count fall to 2, and the two who stayed then get ready and
start the match. The processes share ports and a LAN product key of their own, every one is
bounded in time, and this script ends any that outlives the check."""
import os
import re
import signal
import subprocess
import sys
import time

from demo_processes import Output, free_udp_port

TIME_LIMIT = 50.0
# Seconds a silent peer keeps its place: short, so the killed client is let go quickly.
CONNECTION_TIMEOUT = 3.0


def main():
    demo = sys.argv[1]
    game = "Leavers-%d" % os.getpid()
    seconds = "-Seconds=%d" % int(TIME_LIMIT - 5)
    beacon = free_udp_port(4)
    port = free_udp_port()
    while beacon <= port < beacon + 4:
        port = free_udp_port()
    common = ["-LanBeaconPort=%d" % beacon, "-LanBeaconPortCount=4", "-LanProductKey=TalmerLeave-%d" % os.getpid(), "-LanQueryTimeout=0.5",
              "-ConnectionTimeout=%g" % CONNECTION_TIMEOUT, "-GameName=" + game, seconds]
    deadline = time.monotonic() + TIME_LIMIT
    processes = {}
    outputs = {}

    def start(name, args):
        processes[name] = subprocess.Popen([demo] + args + common, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        outputs[name] = Output(processes[name])

    def report(reason):
        for name, output in outputs.items():
            print("---- %s said:\n%s" % (name, output.text()))
        print("FAIL: " + reason)
        return 1

    try:
        start("host", ["-LobbyScript=host", "-Port=%d" % port, "-Clients=3", "-Leavers=2", "-TalmerPlayerName=Hana"])
        if not outputs["host"].wait_for("Lobby hosted on port %d" % port, deadline):
            return report("the host did not open its lobby")
        # The browser watches from the start, so it sees the count rise before it falls.
        start("browser", ["-LobbyScript=browser", "-Players=2", "-TalmerPlayerName=Dora"])
        address = "-connect=127.0.0.1:%d" % port
        start("Ann", ["-LobbyScript=client", address, "-TalmerPlayerName=Ann"])
        start("Bob", ["-LobbyScript=client", address, "-TalmerPlayerName=Bob", "-Leave=quit", "-Players=4"])
        # Cid settles once it sees the host, Ann and itself: Bob quits as soon as he sees all four,
        # which on a busy machine can be before Bob's entry ever reaches Cid.
        start("Cid", ["-LobbyScript=client", address, "-TalmerPlayerName=Cid", "-Leave=wait", "-Players=3"])
        if not outputs["host"].wait_for("Lobby full with 4 players", deadline):
            return report("the lobby never held all four")
        if not outputs["Cid"].wait_for("Cid waits", deadline):
            return report("Cid did not settle in the lobby")
        killed = time.monotonic()
        processes["Cid"].send_signal(signal.SIGKILL)
        processes["Cid"].wait(timeout=5)

        if not outputs["host"].wait_for("Lobby down to 2 players", deadline):
            return report("the host's lobby kept the leavers")
        gone = time.monotonic() - killed
        # The killed client goes after the time-out; the margin is for the host's clock and
        # lobby sync on a machine busy with four games.
        if gone > CONNECTION_TIMEOUT + 3.0:
            return report("the killed client took %.1f s to leave the lobby" % gone)

        for name in ("browser", "Ann", "Bob", "host"):
            processes[name].wait(timeout=max(1.0, deadline - time.monotonic()))
            if processes[name].returncode != 0:
                return report("%s ended with %d" % (name, processes[name].returncode))
        host_text = outputs["host"].text()
        stayed = re.findall(r"Stayed: (\S+) team", host_text)
        if sorted(stayed) != ["Ann", "Hana"]:
            return report("the lobby kept %s" % stayed)
        if "Browser saw the count fall to 2" not in outputs["browser"].text():
            return report("the browser did not see the count fall")
        if "Host reached the match map" not in host_text or "Ann reached the match map" not in outputs["Ann"].text():
            return report("the two who stayed did not start the match")
        in_match = sorted(re.findall(r"In the match: (\S+) team", host_text))
        if in_match != ["Ann", "Hana"]:
            return report("the match holds %s" % in_match)
        print(outputs["browser"].text())
        print("".join(line for line in host_text.splitlines(True) if "Lobby" in line or "Stayed" in line or "closed" in line))
        print("PASS: after one quit and one was killed, the lobby, the browser and the match held the two who stayed (%.1f s after the kill)" % gone)
        return 0
    finally:
        for process in processes.values():
            if process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
