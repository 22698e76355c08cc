#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Three attacks on the server's limits, on 127.0.0.1 only, and what they cost it and a normal client:

  bench/server/limits-attack.py [BUILD_DIR]        (default build/default)

- extension flood: 4 connections send a chunk-size line "10;" followed by extension bytes as fast as they
  can for 2 s, connecting again whenever the server closes; the server's largest resident memory;
- extension chatter: 8 connections send 1-byte chunks with 4,000-byte extensions for 12 s; the server's
  CPU time, and a normal client's median answer time against one measured without the attack;
- body hold: 64 connections from 127.0.0.2 each announce a body of 1 MiB, send all but 100 bytes of it and
  then a byte every 4 s, for 30 s; how they and a normal client on 127.0.0.1 are answered meanwhile.
"""
import multiprocessing, os, socket, statistics, subprocess, sys, time

build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
server = subprocess.Popen([f"{build}/server/sorvex-power-server", "--listen", "127.0.0.1:0", "--threads", "4"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
port = int(server.stdout.readline().rsplit(":", 1)[1])
document = open("packaging/examples/study-design.json", "rb").read()
normal_request = (b"POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: "
                  + str(len(document)).encode() + b"\r\n\r\n" + document)
chunked_head = b"POST /power/power HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"


def rss_mib():
    for line in open(f"/proc/{server.pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024


def cpu_seconds():
    fields = open(f"/proc/{server.pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def normal_answer(source="127.0.0.1"):
    """One request on a new connection: its status and time in ms."""
    start = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0)) as s:
        s.sendall(normal_request)
        answer = b""
        while b"\r\n\r\n" not in answer:
            answer += s.recv(65536)
        return int(answer.split(b" ", 2)[1]), (time.monotonic() - start) * 1000


def flood(until, payload_head, payload, connections, sent):
    while time.monotonic() < until:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
                s.sendall(payload_head)
                with connections.get_lock():
                    connections.value += 1
                while time.monotonic() < until:
                    s.sendall(payload)
                    with sent.get_lock():
                        sent.value += len(payload)
        except OSError:
            pass


class Attack:
    """Processes of their own, so that the normal client measured meanwhile does not wait for them."""

    def __init__(self, processes, seconds, head, payload):
        self.connections = multiprocessing.Value("q", 0)
        self.sent = multiprocessing.Value("q", 0)
        until = time.monotonic() + seconds
        self.workers = [multiprocessing.Process(target=flood, args=(until, head, payload, self.connections, self.sent))
                        for _ in range(processes)]
        for w in self.workers:
            w.start()

    def running(self):
        return any(w.is_alive() for w in self.workers)


# Extension flood.
before = rss_mib()
attack = Attack(4, 2, chunked_head + b"10;", b"a" * 65536)
largest = before
while attack.running():
    largest = max(largest, rss_mib())
    time.sleep(0.05)
print(f"extension flood, 4 connections for 2 s: {attack.sent.value / 2**20:,.0f} MiB sent over {attack.connections.value} "
      f"connections; server memory {before:.1f} MiB before, {largest:.1f} MiB at most")

# Extension chatter.
quiet = [normal_answer()[1] for _ in range(200)]
cpu_before = cpu_seconds()
attack = Attack(8, 12, chunked_head, b"1;" + b"a" * 4000 + b"\r\nx\r\n")
loaded = []
while attack.running():
    loaded.append(normal_answer()[1])
print(f"extension chatter, 8 connections for 12 s: {attack.connections.value} connections; server CPU "
      f"{cpu_seconds() - cpu_before:.1f} s; normal client median {statistics.median(quiet):.2f} ms alone, "
      f"{statistics.median(loaded):.2f} ms meanwhile ({len(loaded)} requests)")

# Body hold from 127.0.0.2.
holders = []
head = (b"POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Length: " + str(2**20).encode() + b"\r\n\r\n")
refused = 0
for _ in range(64):
    s = socket.create_connection(("127.0.0.1", port), timeout=10, source_address=("127.0.0.2", 0))
    try:
        s.sendall(head + b" " * (2**20 - 100))
    except OSError:
        refused += 1
    holders.append(s)
statuses = {}
start = time.monotonic()
next_drip = start + 4
while time.monotonic() - start < 30:
    status, _ = normal_answer()
    statuses[status] = statuses.get(status, 0) + 1
    if time.monotonic() >= next_drip:
        for s in holders:
            try:
                s.send(b" ")
            except OSError:
                pass
        next_drip += 4
    time.sleep(0.1)
told = {}
for s in holders:
    s.settimeout(0.2)
    try:
        answer = s.recv(1 << 16)
        status = answer.split(b" ", 2)[1].decode() if answer else "closed"
    except OSError:
        status = "no answer"
    told[status] = told.get(status, 0) + 1
    s.close()
print(f"body hold, 64 connections from 127.0.0.2 for 30 s: they were answered "
      + ", ".join(f"{n} x {code}" for code, n in sorted(told.items()))
      + "; a normal client on 127.0.0.1 answered " + ", ".join(f"{n} x {code}" for code, n in sorted(statuses.items())))
server.terminate()
server.wait()
