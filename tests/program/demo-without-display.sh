#!/usr/bin/env bash
# The headless demo (what ./play runs without a display): one whole stage by the built-in player, its
# result in words, a screenshot of the run at the path it names, and the player's save left alone.
#   demo-without-display.sh PROGRAM SCRATCH_DIR
set -euo pipefail
program=$1
scratch=$2
TEST_NAME="demo test"
source "$(dirname "$0")/../ScriptTest.sh"
fresh_folder "$scratch"
export XDG_DATA_HOME=$scratch/xdg
shot=$scratch/run.png
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --demo "$shot" >"$scratch/out.txt" 2>"$scratch/err.txt" ||
  { cat "$scratch/out.txt" "$scratch/err.txt" >&2; fail "the demo failed"; }
cat "$scratch/out.txt"
grep -Eq '^Stage 1 (cleared|lost): .* after [0-9]+\.[0-9] s on the road\.$' "$scratch/out.txt" ||
  fail "no result in words"
grep -qxF "A screenshot of the run: $shot" "$scratch/out.txt" || fail "the screenshot's path is not told"
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG at $shot"
[ ! -e "$XDG_DATA_HOME/monster-rush/savedata.json" ] || fail "the demo wrote into the player's save"
