#!/usr/bin/env python3
"""Three demo processes play one round over loopback: a host and two clients.

Usage: demo-lobby-smoke.py <TalmerDemo executable>. The clients join the host's lobby, chat and
get ready; the host starts; all three must reach the match map, each client in the team it had
in the lobby. Every process is bounded in time, and this script ends any that outlives the check."""
import re
import socket
import subprocess
import sys
import threading
import time

TIME_LIMIT = 90.0
CLIENTS = ("Ann", "Bob")
MAX_LOOPBACK_PING_MS = 5


def free_port():
    # A port nobody holds now, so runs beside each other (and other tests) never share one.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def collect(process, lines):
    for line in process.stdout:
        lines.append(line)


def main():
    demo = sys.argv[1]
    port = free_port()
    seconds = "-Seconds=%d" % int(TIME_LIMIT - 15)
    host = subprocess.Popen([demo, "-LobbyScript=host", "-Port=%d" % port, "-Clients=%d" % len(CLIENTS), "-TalmerPlayerName=Hana", seconds],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    processes = [host]
    host_lines = []
    try:
        deadline = time.monotonic() + TIME_LIMIT
        while time.monotonic() < deadline:
            line = host.stdout.readline()
            if not line:
                break
            host_lines.append(line)
            if "Lobby hosted on port" in line:
                break
        else:
            line = ""
        if not any("Lobby hosted on port %d" % port in line for line in host_lines):
            print("".join(host_lines))
            print("FAIL: the host did not open its lobby")
            return 1
        reader = threading.Thread(target=collect, args=(host, host_lines), daemon=True)
        reader.start()
        clients = {}
        for name in CLIENTS:
            clients[name] = subprocess.Popen([demo, "-LobbyScript=client", "-connect=127.0.0.1:%d" % port, "-TalmerPlayerName=%s" % name, seconds],
                                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            processes.append(clients[name])
        outputs = {}
        for name, client in clients.items():
            out, _ = client.communicate(timeout=max(1.0, deadline - time.monotonic()))
            outputs[name] = out
            print(out)
            if client.returncode != 0:
                print("FAIL: client %s ended with %d" % (name, client.returncode))
                print("The host said:\n" + "".join(host_lines))
                return 1
        host.wait(timeout=max(1.0, deadline - time.monotonic()))
        reader.join(timeout=5)
        text = "".join(host_lines)
        print(text)
        if host.returncode != 0:
            print("FAIL: the host ended with %d" % host.returncode)
            return 1
        for name in CLIENTS:
            if "Chat: %s: hello from %s" % (name, name) not in text:
                print("FAIL: the host never saw %s's chat line" % name)
                return 1
            in_lobby = re.search(r"In the lobby: %s team (\d+)" % name, text)
            in_match = re.search(r"In the match: %s team (\d+)" % name, text)
            arrived = re.search(r"%s reached the match map (\S+) in team (\d+)" % name, outputs[name])
            if not in_lobby or not in_match or not arrived:
                print("FAIL: %s did not go from the lobby to the match" % name)
                return 1
            if not (in_lobby.group(1) == in_match.group(1) == arrived.group(2)):
                print("FAIL: %s changed team on the way to the match" % name)
                return 1
        if "Host reached the match map" not in text or "In the match: Hana team" not in text:
            print("FAIL: the host did not reach the match")
            return 1
        # Three games on one machine: the scoreboard's pings are the loopback's, a few ms at most.
        pings = [(m.group(1), m.group(2), int(m.group(3))) for out in [text] + list(outputs.values())
                 for m in re.finditer(r"(\S+) sees the ping of (\S+): (-?\d+) ms", out)]
        seen = {who for who, _, _ in pings}
        if seen != {"Host"} | set(CLIENTS):
            print("FAIL: not every player reported the scoreboard's pings (%s)" % sorted(seen))
            return 1
        for who, whom, ms in pings:
            if ms < 0 or ms > MAX_LOOPBACK_PING_MS:
                print("FAIL: %s sees a ping of %d ms for %s on the loopback" % (who, ms, whom))
                return 1
        print("PASS: a host and %d clients played from the lobby into the match on port %d" % (len(CLIENTS), port))
        return 0
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
