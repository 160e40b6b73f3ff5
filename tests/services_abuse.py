#!/usr/bin/env python3
"""ricochet-rink-services under abuse: bodies past the bound (chunked or not) are refused while
they are read and store nothing, text that is not UTF-8 is refused, report numbers go on after
the highest on disk, a failed write is 507 and leaves no file, the analytics file is rotated
with a bounded number of old files, idle connections delay no one; then a load of 50 clients
whose every acknowledged report and event is on disk exactly once.
usage: services_abuse.py SERVICES WORK_DIR"""
import glob, hashlib, http.client, json, os, resource, shutil, socket, subprocess, sys, threading, time
import urllib.parse

services, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


began = time.monotonic()


def section(name):
    print("%6.2f s  %s" % (time.monotonic() - began, name))


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


class Server:
    def __init__(self, name, *extra, file_limit=None):
        self.dir = os.path.join(work, name)
        os.makedirs(self.dir, exist_ok=True)
        config = os.path.join(work, "config.json")
        with open(config, "w") as f:
            f.write('{"APP_SETTINGS_TRYIES_EASY_COUNT": 9}\n')
        limit = (lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))) if file_limit else None
        self.proc = subprocess.Popen([services, "--port", "0", "--config", config, "--reports", self.dir, *extra],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, preexec_fn=limit)
        line = self.proc.stdout.readline()
        assert line.startswith("listening on http://"), line
        self.host, port = line.split("//")[1].strip().split(":")
        self.port = int(port)
        self.log = []
        # Drained all along: a full pipe would stop the server's log and so the server.
        threading.Thread(target=lambda: self.log.extend(self.proc.stdout), daemon=True).start()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)

    def request(self, method, path, body=b"", headers=None, timeout=10):
        c = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            c.request(method, path, body, headers or {})
            r = c.getresponse()
            return r.status, r.read()
        finally:
            c.close()

    def chunked(self, path, total, chunk=64 * 1024, kind="application/x-www-form-urlencoded"):
        """Sends `total` bytes in chunks; the status, or None when the server cut the connection."""
        s = socket.create_connection((self.host, self.port), timeout=10)
        try:
            s.sendall(b"POST %s HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                      b"Content-Type: %s\r\n\r\n" % (path.encode(), kind.encode()))
            block = b"%x\r\n%s\r\n" % (chunk, b"A" * chunk)
            for _ in range(total // chunk):
                s.sendall(block)
            s.sendall(b"0\r\n\r\n")
            reply = s.recv(4096)
            return int(reply.split()[1]) if reply.startswith(b"HTTP/1.1 ") else None
        except (BrokenPipeError, ConnectionResetError):
            return None
        finally:
            s.close()

    def rss_kb(self):
        for line in open("/proc/%d/status" % self.proc.pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])

    def reports(self):
        return sorted(glob.glob(os.path.join(self.dir, "reports", "*"))) + \
            sorted(glob.glob(os.path.join(self.dir, "reports", ".*")))


def report_form(message, timestamp="1700000000", game="ricochet_rink", platform="ANDROID"):
    sign = hashlib.md5(("%s:%s:%s" % (game, platform, timestamp)).encode()).hexdigest().upper()
    fields = [("TIMESTAMP", timestamp), ("MESSAGE", message), ("STACK", ""), ("GAME", game),
              ("VERSION", "1"), ("PLATFORM", platform), ("HASH", sign)]
    return urllib.parse.urlencode(fields).encode()


FORM = {"Content-Type": "application/x-www-form-urlencoded"}

section("arguments")
# A bad argument is one line naming it and exit 2; help is on standard output; output that
# cannot be written is not a success.
for args, code, shown in [(["--port", "99999"], 2, "--port 99999"), (["--port=0x10"], 2, "--port 0x10"),
                          (["--analytics-bytes", "-5"], 2, "--analytics-bytes -5"), (["--reports="], 2, "--reports"),
                          (["--port"], 2, "--port needs a value"), (["--fly", "1"], 2, "unknown argument: --fly"),
                          (["--help"], 0, "usage: ricochet-rink-services")]:
    run = subprocess.run([services, *args], capture_output=True, text=True, timeout=10)
    check(run.returncode == code and shown in (run.stdout if code == 0 else run.stderr),
          "%s: exit %d, %r %r" % (args, run.returncode, run.stdout, run.stderr))
with open("/dev/full", "w") as full:
    run = subprocess.run([services, "--help"], stdout=full, stderr=subprocess.PIPE, text=True, timeout=10)
check(run.returncode == 1 and run.stderr.count("\n") == 1, "--help > /dev/full: exit %d, %r" % (run.returncode, run.stderr))

section("bodies")
# --- bodies, text, numbering --------------------------------------------------------------------
s = Server("abuse")
os.makedirs(os.path.join(s.dir, "reports"), exist_ok=True)
rss_before = s.rss_kb()
rows = [
    # (what, send, statuses allowed)
    ("a 100 KB report", lambda: s.request("POST", "/report", b"A" * 100_000, FORM)[0], {413}),
    ("a 100 KB chunked report", lambda: s.chunked("/report", 100 * 1024, 4096), {413}),
    ("a 50 MB chunked report", lambda: s.chunked("/report", 50 << 20), {413, None}),
    ("a 50 MB chunked event post", lambda: s.chunked("/analytics", 50 << 20, kind="application/json"), {413, None}),
    ("a report whose MESSAGE is not UTF-8",
     lambda: s.request("POST", "/report", report_form("").replace(b"MESSAGE=", b"MESSAGE=%C3%28"), FORM)[0], {400}),
    ("a report whose address is not UTF-8", lambda: s.request("POST", "/report/%FF", report_form("m"), FORM)[0], {400}),
    ("an event that is not UTF-8", lambda: s.request("POST", "/analytics", b'{"event": "\xff\xfe"}\n')[0], {400}),
]
for what, send, allowed in rows:
    got = send()
    check(got in allowed, "%s: answered %s, expected one of %s" % (what, got, allowed))
check(s.reports() == [], "refused bodies left files: %s" % s.reports())
check(not os.path.exists(os.path.join(s.dir, "analytics.jsonl")), "a refused event post was stored")

section("four big posts")
# Four 100 MB posts at once: the server reads a bounded part of each, its memory stays flat.
posts = [threading.Thread(target=s.chunked, args=("/report", 100 << 20)) for _ in range(4)]
for t in posts: t.start()
for t in posts: t.join()
check(s.rss_kb() - rss_before < 32 * 1024, "memory grew by %d KB over four 100 MB posts" % (s.rss_kb() - rss_before))
check(s.reports() == [], "oversized posts left files")
s.stop()

section("numbering")
# Numbers go on after the highest on disk, whatever was deleted before the restart.
folder = os.path.join(work, "numbers", "reports")
os.makedirs(folder)
for n in (2, 3):
    open(os.path.join(folder, "report-%d.json" % n), "w").write('{"kept": %d}\n' % n)
s = Server("numbers")
check(s.request("POST", "/report", report_form("after a restart"), FORM)[0] == 200, "a sound report was refused")
check(sorted(os.listdir(folder)) == ["report-2.json", "report-3.json", "report-4.json"], sorted(os.listdir(folder)))
check(json.load(open(os.path.join(folder, "report-3.json"))) == {"kept": 3}, "report-3.json was overwritten")
s.stop()

section("full disk")
# --- a full disk (a file-size limit stands for one) ---------------------------------------------
s = Server("full", file_limit=1024)
check(s.request("POST", "/report", report_form("x" * 3000), FORM)[0] == 507, "a report that did not fit was not 507")
check(s.reports() == [], "a failed report write left %s" % s.reports())
check(s.request("POST", "/analytics", (json.dumps({"event": "e" * 2000}) + "\n").encode())[0] == 507,
      "an event post that did not fit was not 507")
check(not os.path.exists(os.path.join(s.dir, "analytics.jsonl")), "a failed event write left a file")
check(s.request("POST", "/analytics", b'{"event": "small"}\n')[0] == 200, "the server did not go on after a full disk")
s.stop()

section("rotation")
# --- rotation ------------------------------------------------------------------------------------
s = Server("rotation", "--analytics-bytes", "1024")
for n in range(100):
    check(s.request("POST", "/analytics", (json.dumps({"event": "event-%03d" % n, "pad": "p" * 60}) + "\n").encode())[0]
          == 200, "event %d refused" % n)
files = sorted(os.listdir(s.dir))
check(files == ["analytics.jsonl"] + ["analytics.jsonl.%d" % n for n in range(1, 6)] + ["reports"], files)
sizes = [os.path.getsize(os.path.join(s.dir, f)) for f in files if f.startswith("analytics")]
check(max(sizes) <= 1024, "a file passed its bound: %s" % sizes)
newest = [json.loads(l)["event"] for l in open(os.path.join(s.dir, "analytics.jsonl"))]
check(newest[-1] == "event-099", newest)
s.stop()

section("idle")
# --- idle connections ----------------------------------------------------------------------------
s = Server("idle")
idle = [socket.create_connection((s.host, s.port)) for _ in range(100)]
start = time.monotonic()
status, body = s.request("GET", "/config", timeout=3)
check(status == 200 and json.loads(body) == {"APP_SETTINGS_TRYIES_EASY_COUNT": 9},
      "GET /config beside 100 idle connections: %s %r" % (status, body))
print("GET /config beside 100 idle connections: %.3f s" % (time.monotonic() - start))
idle[0].settimeout(15)
check(idle[0].recv(1) == b"", "an idle connection was not closed")
for c in idle: c.close()
s.stop()

section("load")
# --- load: 50 clients, 2,000 reports and 20,000 events -------------------------------------------
s = Server("load")
acked_reports, acked_events, lock = [], [], threading.Lock()


def client(k):
    c = http.client.HTTPConnection(s.host, s.port, timeout=30)
    for n in range(40):
        message = "report-%d-%d" % (k, n)
        c.request("POST", "/report", report_form(message), FORM)
        r = c.getresponse()
        r.read()
        if r.status == 200:
            with lock: acked_reports.append(message)
        names = ["event-%d-%d-%d" % (k, n, i) for i in range(10)]
        c.request("POST", "/analytics", "".join(json.dumps({"event": e}) + "\n" for e in names).encode())
        r = c.getresponse()
        r.read()
        if r.status == 200:
            with lock: acked_events.extend(names)
    c.close()


start = time.monotonic()
clients = [threading.Thread(target=client, args=(k,)) for k in range(50)]
for t in clients: t.start()
for t in clients: t.join()
elapsed = time.monotonic() - start
s.stop()
stored = [json.load(open(f))["MESSAGE"] for f in glob.glob(os.path.join(s.dir, "reports", "report-*.json"))]
events = [json.loads(l)["event"] for f in glob.glob(os.path.join(s.dir, "analytics.jsonl*")) for l in open(f)]
check(len(acked_reports) == 2000 and len(acked_events) == 20000,
      "acknowledged %d reports and %d events" % (len(acked_reports), len(acked_events)))
check(sorted(stored) == sorted(acked_reports), "reports on disk differ from those acknowledged")
check(sorted(events) == sorted(acked_events), "events on disk differ from those acknowledged")
print("load: %d reports and %d events from 50 clients in %.2f s" % (len(stored), len(events), elapsed))

if failures:
    sys.exit("%d failed" % len(failures))
print("the collector held")
