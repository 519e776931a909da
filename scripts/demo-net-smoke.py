#!/usr/bin/env python3
"""Starts the demo as a dedicated server and as a client of it, and checks that they meet.

Usage: demo-net-smoke.py <TalmerDemo executable>. Both processes are bounded in time; the
server is ended by this script if it outlives the check."""
import re
import subprocess
import sys
import time

from demo_processes import free_udp_port

TIME_LIMIT = 60.0


def main():
    demo = sys.argv[1]
    # A port nothing else on the loopback holds: other tests host games at the same time.
    server = subprocess.Popen([demo, "-server", "-Port=%d" % free_udp_port(), "-Seconds=40"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    port = None
    server_lines = []
    try:
        deadline = time.monotonic() + TIME_LIMIT
        while port is None and time.monotonic() < deadline:
            line = server.stdout.readline()
            if not line:
                break
            server_lines.append(line)
            match = re.search(r"Server listening on port (\d+)", line)
            if match:
                port = int(match.group(1))
        if port is None:
            print("".join(server_lines))
            print("FAIL: the server did not report a port")
            return 1
        client = subprocess.run([demo, "-connect=127.0.0.1:%d" % port, "-PlayerName=SmokeClient", "-Seconds=30"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=TIME_LIMIT)
        print(client.stdout)
        if client.returncode != 0 or "Joined the server at 127.0.0.1:%d" % port not in client.stdout:
            print("FAIL: the client did not join (exit code %d)" % client.returncode)
            return 1
        # The server ends by itself once its only player has left.
        rest, _ = server.communicate(timeout=TIME_LIMIT)
        server_lines.append(rest)
        text = "".join(server_lines)
        print(text)
        if "Player joined: SmokeClient" not in text or "Player left: SmokeClient" not in text:
            print("FAIL: the server did not see the client join and leave")
            return 1
        print("PASS: server and client met on port %d" % port)
        return 0
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
