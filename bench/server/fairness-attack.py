#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What groups of clients can take from a normal one on a shared server, on 127.0.0.1 only:

  bench/server/fairness-attack.py [BUILD_DIR] [SECONDS]        (default build/default, 40)

- body hold, from 4 addresses (127.0.0.2-5, 16 connections each) and from 39 (127.0.0.2-40, 2 each): every
  connection announces a body of 1 MiB, sends 513 KiB of it and then 1.5 KiB a second (above the server's
  least rate), and connects again when it is cut off, for SECONDS; a normal client on 127.0.0.1 posts the
  example design on new connections meanwhile: the share of its requests answered 200, and what /healthz
  said;
- 1-byte chunks: 8 connections send "1\\r\\nx\\r\\n" chunks for 12 s, connecting again when refused: the
  server's CPU time and a normal client's median; then one request whose valid body (blanks and the
  example design) comes in 20,000 one-byte chunks sent at once: its answer and how long after its first
  byte it came;
- costly requests: 8 clients post the costly design (computed for 250 ms, then 422) to a server with 4
  threads for 20 s on kept-alive connections: a normal client's median and 90th percentile meanwhile, and
  alone.
"""
import multiprocessing, os, select, socket, statistics, subprocess, sys, threading, time

build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
hold_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 40
here = os.path.dirname(os.path.abspath(__file__))
document = open(os.path.join(here, "../../packaging/examples/study-design.json"), "rb").read()
costly = subprocess.run([sys.executable, os.path.join(here, "costly-design.py")], capture_output=True,
                        check=True).stdout


def start_server(threads=4):
    server = subprocess.Popen([f"{build}/server/sorvex-power-server", "--listen", "127.0.0.1:0", "--threads",
                               str(threads)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return server, int(server.stdout.readline().rsplit(":", 1)[1])


def post(body, path="/power/power", close=False):
    return (f"POST {path} HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: {len(body)}\r\n"
            + ("Connection: close\r\n" if close else "") + "\r\n").encode() + body


def read_answer(s):
    """The status and body of one answer on s."""
    data = b""
    while b"\r\n\r\n" not in data:
        got = s.recv(65536)
        if not got:
            raise OSError("closed")
        data += got
    head, body = data.split(b"\r\n\r\n", 1)
    length = next(int(line.split(b":")[1]) for line in head.split(b"\r\n") if line.lower().startswith(b"content-length"))
    while len(body) < length:
        body += s.recv(65536)
    return int(head.split(b" ", 2)[1]), body


def exchange(port, request, source="127.0.0.1"):
    """One request on a new connection: its status, body and time in ms."""
    start = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0)) as s:
        s.sendall(request)
        status, body = read_answer(s)
        return status, body, (time.monotonic() - start) * 1000


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


class BodyHolders(threading.Thread):
    """Connections from the given addresses that each hold a body of 1 MiB: 513 KiB at once, then 1.5 KiB/s."""

    head = b"POST /power/power HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: 1048576\r\n\r\n"

    def __init__(self, port, sources, per_source, seconds):
        super().__init__()
        self.port, self.until = port, time.monotonic() + seconds
        self.slots = [source for source in sources for _ in range(per_source)]
        self.cut = 0

    def connect(self, source):
        try:
            s = socket.create_connection(("127.0.0.1", self.port), timeout=2, source_address=(source, 0))
            s.sendall(self.head + b" " * (513 * 1024))
            s.setblocking(False)
            return s
        except OSError:
            return None

    def run(self):
        sockets = [self.connect(source) for source in self.slots]
        while time.monotonic() < self.until:
            tick = time.monotonic()
            for i, s in enumerate(sockets):
                try:
                    if s is None:
                        raise OSError
                    if select.select([s], [], [], 0)[0]:  # answered (408 or 503) or closed: cut off
                        raise OSError
                    s.send(b" " * 154)  # 1.5 KiB a second in tenths of a second
                except OSError:
                    if s is not None:
                        s.close()
                        self.cut += 1
                    sockets[i] = self.connect(self.slots[i])
            time.sleep(max(0, 0.1 - (time.monotonic() - tick)))
        for s in sockets:
            if s is not None:
                s.close()


def body_hold(sources, per_source):
    server, port = start_server()
    holders = BodyHolders(port, sources, per_source, hold_seconds)
    holders.start()
    time.sleep(2)  # the bodies are in
    statuses, health = {}, {}
    next_health = time.monotonic()
    while holders.is_alive():
        try:
            status, _, _ = exchange(port, post(document, close=True))
        except OSError:
            status = "no answer"
        statuses[status] = statuses.get(status, 0) + 1
        if time.monotonic() >= next_health:
            _, body, _ = exchange(port, b"GET /healthz HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n")
            health[body.decode()] = health.get(body.decode(), 0) + 1
            next_health += 1
        time.sleep(0.05)
    server.terminate()
    server.wait()
    total = sum(statuses.values())
    print(f"body hold, {len(sources)} addresses x {per_source} connections for {hold_seconds:.0f} s "
          f"({holders.cut} cut off and connected again): a normal client answered 200 on "
          f"{statuses.get(200, 0)} of {total} requests ({100 * statuses.get(200, 0) / total:.1f} %; "
          + ", ".join(f"{n} x {code}" for code, n in sorted(statuses.items(), key=str)) + "); /healthz said "
          + "; ".join(f"{n} x {text}" for text, n in health.items()))


def chatter(port, until, connections):
    """Sends 1-byte chunks as fast as it can, on a new connection whenever the server refuses them."""
    while time.monotonic() < until:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
                with connections.get_lock():
                    connections.value += 1
                s.sendall(b"POST /power/power HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n")
                while time.monotonic() < until:
                    s.sendall(b"1\r\nx\r\n" * 64)
        except OSError:
            pass


def one_byte_chunks():
    server, port = start_server()
    quiet = [exchange(port, post(document, close=True))[2] for _ in range(200)]
    until = time.monotonic() + 12
    connections = multiprocessing.Value("q", 0)
    cpu_before = cpu_seconds(server.pid)
    # Processes of their own, so that the normal client measured meanwhile does not wait for them.
    chatters = [multiprocessing.Process(target=chatter, args=(port, until, connections)) for _ in range(8)]
    for c in chatters:
        c.start()
    loaded = []
    while time.monotonic() < until:
        loaded.append(exchange(port, post(document, close=True))[2])
    for c in chatters:
        c.join()
    cpu = cpu_seconds(server.pid) - cpu_before
    # A valid body in 20,000 one-byte chunks at once: blanks, then the example design.
    body = b" " * (20000 - len(document)) + document
    request = (b"POST /power/power HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"
               + b"".join(b"1\r\n" + body[i:i + 1] + b"\r\n" for i in range(len(body))) + b"0\r\n\r\n")
    start = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        try:
            s.sendall(request)
        except OSError:
            pass
        try:
            status, _ = read_answer(s)
        except OSError:
            status = "closed"
    took = (time.monotonic() - start) * 1000
    server.terminate()
    server.wait()
    print(f"1-byte chunks, 8 connections for 12 s ({connections.value} connections): server CPU {cpu:.1f} s; normal "
          f"client median {statistics.median(quiet):.2f} ms alone, {statistics.median(loaded):.2f} ms meanwhile "
          f"({len(loaded)} requests); 20,000 one-byte chunks at once answered {status} after {took:.1f} ms")


def costly_requests():
    server, port = start_server(threads=4)

    def normal_times(seconds):
        """Request times on a kept-alive connection (a new one after the server's 1,000 answers on one)."""
        times = []
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
                try:
                    while time.monotonic() < until:
                        start = time.monotonic()
                        s.sendall(post(document))
                        read_answer(s)
                        times.append((time.monotonic() - start) * 1000)
                except OSError:
                    pass
        return times

    alone = normal_times(3)
    until = time.monotonic() + 20
    costly_statuses = {}

    def costly_client():
        while time.monotonic() < until:
            with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
                try:
                    while time.monotonic() < until:
                        s.sendall(post(costly))
                        status, _ = read_answer(s)
                        costly_statuses[status] = costly_statuses.get(status, 0) + 1
                except OSError:
                    pass

    threads = [threading.Thread(target=costly_client) for _ in range(8)]
    for t in threads:
        t.start()
    time.sleep(0.5)
    loaded = normal_times(18)
    for t in threads:
        t.join()
    server.terminate()
    server.wait()
    print(f"costly requests, 8 clients on 4 threads for 20 s ("
          + ", ".join(f"{n} x {code}" for code, n in sorted(costly_statuses.items())) + "): a normal client's median "
          f"{statistics.median(alone):.2f} ms alone, {statistics.median(loaded):.2f} ms meanwhile (90th percentile "
          f"{percentile(loaded, 0.9):.2f} ms, {len(loaded)} requests)")


if __name__ == "__main__":
    body_hold([f"127.0.0.{i}" for i in range(2, 6)], 16)
    body_hold([f"127.0.0.{i}" for i in range(2, 41)], 2)
    one_byte_chunks()
    costly_requests()
