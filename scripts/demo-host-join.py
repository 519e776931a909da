#!/usr/bin/env python3
"""Two demo processes meet as two players would: one hosts a locked game from its host screen,
the other finds it in its server browser, joins with the password, and both reach the lobby map.

Usage: demo-host-join.py <TalmerDemo executable>. The pair listens and searches on ports and under
a LAN product key of its own, so tests running beside it never meet it. Both processes are
bounded in time; any left running are ended by this script."""
import os
import socket
import subprocess
import sys
import threading
import time

TIME_LIMIT = 90.0
PASSWORD = "owl-at-dusk"


def free_udp_port(count=1):
    """A port with count free ports from it on, as the loopback stands now."""
    for _ in range(50):
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.bind(("127.0.0.1", 0))
        base = probe.getsockname()[1]
        probe.close()
        if base + count >= 65536:
            continue
        taken = []
        try:
            for port in range(base, base + count):
                sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                taken.append(sock)
                sock.bind(("127.0.0.1", port))
            return base
        except OSError:
            continue
        finally:
            for sock in taken:
                sock.close()
    raise RuntimeError("no free ports")


class Output:
    """Collects a process's lines on a thread, so waiting for one line never blocks on the other."""

    def __init__(self, process):
        self.lines = []
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(process,), daemon=True)
        self.thread.start()

    def _read(self, process):
        for line in process.stdout:
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def wait_for(self, text, deadline):
        with self.cond:
            while True:
                if any(line is not None and text in line for line in self.lines):
                    return True
                if (self.lines and self.lines[-1] is None) or time.monotonic() >= deadline:
                    return False
                self.cond.wait(timeout=max(0.0, deadline - time.monotonic()))

    def text(self):
        with self.cond:
            return "".join(line for line in self.lines if line is not None)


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
