#!/usr/bin/env python3
"""Two demo processes meet as two players would: one hosts a locked game from its host screen,
the other finds it in its server browser, joins with the password, and both reach the lobby map.

Usage: demo-host-join.py <TalmerDemo executable>. The pair listens and searches on ports and under
a LAN product key of its own, so tests running beside it never meet it. Both processes are
bounded in time; any left running are ended by this script."""
import os
import subprocess
import sys
import time

from demo_processes import Output, free_udp_port

TIME_LIMIT = 90.0
PASSWORD = "owl-at-dusk"


def main():
    demo = sys.argv[1]
    name = "Moonlit-Den-%d" % os.getpid()
    # The players go straight to their menus: the intro, warning and setup are not what is tested.
    common = ["-TalmerSkipIntro", "-TalmerSkipWarning", "-TalmerSkipSetup", "-LanBeaconPort=%d" % free_udp_port(4), "-LanBeaconPortCount=4", "-LanProductKey=TalmerHostJoin-%d" % os.getpid(),
              "-GameName=" + name, "-GamePassword=" + PASSWORD, "-Seconds=70"]
    deadline = time.monotonic() + TIME_LIMIT
    host = subprocess.Popen([demo, "-HostJoin=host", "-Port=%d" % free_udp_port(), "-TalmerPlayerName=HostPlayer"] + common,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    guest = None
    try:
        host_out = Output(host)
        if not host_out.wait_for("Hosting \"%s\"" % name, deadline):
            print(host_out.text())
            print("FAIL: the host did not reach its lobby")
            return 1
        guest = subprocess.Popen([demo, "-HostJoin=join", "-TalmerPlayerName=JoinPlayer"] + common,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        guest_out = Output(guest)
        guest.wait(timeout=max(1.0, deadline - time.monotonic()))
        host.wait(timeout=max(1.0, deadline - time.monotonic()))
        host_out.thread.join(timeout=5)
        guest_out.thread.join(timeout=5)
        host_text, guest_text = host_out.text(), guest_out.text()
        print(host_text)
        print(guest_text)
        if guest.returncode != 0 or "Joined \"%s\": map /Talmer/Examples/Maps/Talmer_Lobby" % name not in guest_text:
            print("FAIL: the guest did not join the host's lobby (exit code %d)" % guest.returncode)
            return 1
        if host.returncode != 0 or "Player joined:" not in host_text:
            print("FAIL: the host did not see the guest arrive (exit code %d)" % host.returncode)
            return 1
        if PASSWORD in host_text or PASSWORD in guest_text:
            print("FAIL: the password was written out")
            return 1
        print("PASS: the guest found \"%s\" in its browser and joined its lobby with the password" % name)
        return 0
    except subprocess.TimeoutExpired:
        print("FAIL: a demo process outlived the time limit")
        return 1
    finally:
        for process in (host, guest):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
