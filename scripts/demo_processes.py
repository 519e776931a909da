"""What the scripts that run several demo processes share: free loopback ports to give them, and
each process's output read on a thread of its own."""
import socket
import threading
import time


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
