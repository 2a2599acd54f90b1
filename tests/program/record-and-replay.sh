#!/usr/bin/env bash
# A recorded run of the program replays to the same summary lines: two plays by the built-in player,
# recorded with a seed the program picks and from a save an earlier play left, then played back with
# --replay. The replay leaves the player's save alone.
#   record-and-replay.sh PROGRAM SCRATCH_DIR
set -euo pipefail
program=$1
scratch=$2
TEST_NAME="replay test"
source "$(dirname "$0")/../ScriptTest.sh"
fresh_folder "$scratch"
data=$scratch/data

"$program" --headless --fixed-dt --seed 3 --autoplay --plays 1 --data-dir "$data" >/dev/null ||
  fail "the first play failed"
[ -f "$data/savedata.json" ] || fail "the first play left no save"

"$program" --headless --fixed-dt --autoplay --plays 2 --summary --data-dir "$data" --record "$scratch/run.json" \
  >"$scratch/recorded.txt" || fail "the recorded run failed"
grep '^{' "$scratch/recorded.txt" >"$scratch/recorded.jsonl" || true
[ "$(wc -l <"$scratch/recorded.jsonl")" -eq 2 ] || fail "the recorded run printed $(wc -l <"$scratch/recorded.jsonl") summaries"
[ -f "$scratch/run.json" ] || fail "no replay file written"
save_before=$(cksum <"$data/savedata.json")

"$program" --headless --replay "$scratch/run.json" >"$scratch/replayed.txt" || fail "the replay failed"
grep '^{' "$scratch/replayed.txt" >"$scratch/replayed.jsonl" || true
echo "recorded:"; cat "$scratch/recorded.jsonl"
echo "replayed:"; cat "$scratch/replayed.jsonl"
diff "$scratch/recorded.jsonl" "$scratch/replayed.jsonl" >&2 || fail "the replay ended differently"
[ "$(cksum <"$data/savedata.json")" = "$save_before" ] || fail "the replay changed the player's save"
echo "replay test: $(wc -c <"$scratch/run.json") bytes replayed to the same 2 summaries"
