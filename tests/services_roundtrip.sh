#!/usr/bin/env bash
# The game against ricochet-rink-services on a loopback port: a remote value changes the stage
# (nine tries shown), a logged error arrives as one stored report whose HASH checks out, the
# analytics events arrive, and a report with a wrong HASH is refused.
# usage: services_roundtrip.sh SERVICES GAME WORK_DIR
set -u
services="$1"; game="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
cat > "$work/config.json" <<'JSON'
{"APP_SETTINGS_TRYIES_EASY_COUNT": 9, "APP_SETTINGS_CHALLENGE_PROBABILITY": 0,
 "APP_SETTINGS_IS_SEND_ERROR": true, "APP_SETTINGS_ERROR_LINK": "#SERVICES#/report/#PLATFORM#/#GAME#"}
JSON
"$services" --port 0 --config "$work/config.json" --reports "$work/collected" > "$work/services.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q "listening on" "$work/services.log" && break; sleep 0.05; done
url=$(sed -n 's/^listening on //p' "$work/services.log")
[ -n "$url" ] || { echo "the services did not start"; cat "$work/services.log"; exit 1; }

"$game" --headless --services "$url" --state Game --stage 1 --seconds 1 --data-dir "$work/data" \
  --report-test-error "services roundtrip: a logged error" > "$work/game.log" 2>&1
code=$?
cat "$work/game.log" | grep -E "Remote data ready|tries shown|report|Remote" 
[ "$code" -eq 0 ] || { echo "the game failed ($code)"; tail -20 "$work/game.log"; exit 1; }
grep -q "Remote data ready" "$work/game.log" || { echo "no remote values"; exit 1; }
grep -q "Stage 1: 9 tries shown" "$work/game.log" || { echo "the remote TryiesEasyCount did not reach the stage"; exit 1; }

python3 - "$work" "$url" <<'PY' || exit 1
import glob, hashlib, json, sys, urllib.parse, urllib.request, urllib.error
work, url = sys.argv[1], sys.argv[2]
reports = sorted(glob.glob(work + "/collected/reports/*.json"))
if len(reports) != 1:
    sys.exit("expected one report, found %d" % len(reports))
r = json.load(open(reports[0]))
want = hashlib.md5(("%s:%s:%s" % (r["GAME"], r["PLATFORM"], r["TIMESTAMP"])).encode()).hexdigest().upper()
assert r["HASH"] == want, "bad HASH"
assert r["MESSAGE"] == "services roundtrip: a logged error", r["MESSAGE"]
assert r["PATH"] == "/report/ANDROID/ricochet_rink", r["PATH"]
events = [json.loads(l)["event"] for l in open(work + "/collected/analytics.jsonl")]
assert "start_ricochet_rink" in events and "stage_started" in events, events
body = urllib.parse.urlencode([("TIMESTAMP", "1"), ("MESSAGE", "m"), ("STACK", ""), ("GAME", "g"),
                               ("VERSION", "1"), ("PLATFORM", "ANDROID"), ("HASH", "0" * 32)]).encode()
try:
    urllib.request.urlopen(url + "/report", body, timeout=5)
    sys.exit("a report with a wrong HASH was accepted")
except urllib.error.HTTPError as e:
    assert e.code == 400, e.code
assert len(glob.glob(work + "/collected/reports/*.json")) == 1
print("one report with a valid HASH, %d analytics events" % len(events))
PY
