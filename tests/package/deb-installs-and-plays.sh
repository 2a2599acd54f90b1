#!/usr/bin/env bash
# Makes the Debian package of a build, unpacks it into a scratch folder with dpkg -x (as dpkg would lay
# it out under /), and plays five whole headless plays with the unpacked program, which must find its
# resource store beside itself. Also checks the package's dependencies, desktop entry and icon, and that
# the unpacked program really reads the unpacked store (a store without the first scene must fail).
#   deb-installs-and-plays.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
scratch=$2
TEST_NAME="package test"
source "$(dirname "$0")/../ScriptTest.sh"
fresh_folder "$scratch"


(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/monster-rush_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb (see $scratch/cpack.log)"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libbullet libphysfs libfreetype libepoxy libstdc++6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong Architecture"

root=$scratch/root
dpkg -x "$deb" "$root"
program=$root/usr/bin/monster-rush
[ -x "$program" ] || fail "no usr/bin/monster-rush in the package"
[ -f "$root/usr/share/monster-rush/assets/Scenes/Boot.json" ] || fail "no resource store in usr/share/monster-rush"
[ -f "$root/usr/share/applications/monster-rush.desktop" ] || fail "no desktop entry"
grep -q '^Exec=monster-rush$' "$root/usr/share/applications/monster-rush.desktop" || fail "desktop entry runs something else"
icon=$root/usr/share/icons/hicolor/256x256/apps/monster-rush.png
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the icon is not a PNG"

# Five plays; the save goes to $XDG_DATA_HOME/monster-rush as for any user.
export XDG_DATA_HOME=$scratch/xdg
"$program" --headless --fixed-dt --seed 5 --autoplay --plays 5 --summary >"$scratch/plays.jsonl" 2>"$scratch/plays.log" ||
  { cat "$scratch/plays.log" >&2; fail "the unpacked program failed"; }
plays=$(grep -c '"result":' "$scratch/plays.jsonl" || true)
cat "$scratch/plays.jsonl"
[ "$plays" -eq 5 ] || fail "expected 5 summary lines, got $plays"
[ -f "$XDG_DATA_HOME/monster-rush/savedata.json" ] || fail "no save in \$XDG_DATA_HOME/monster-rush"

# The unpacked program reads the unpacked store: moved elsewhere without its first scene, it fails.
moved=$scratch/moved
cp -a "$root/usr" "$moved"
rm "$moved/share/monster-rush/assets/Scenes/Boot.json"
if "$moved/bin/monster-rush" --headless --frames 5 --fixed-dt >"$scratch/moved.log" 2>&1; then
  fail "a store without Scenes/Boot.json still played: the program read another store"
fi
grep -q "Boot" "$scratch/moved.log" || { cat "$scratch/moved.log" >&2; fail "the failure does not name the missing scene"; }
echo "package test: 5 plays from the unpacked package"
