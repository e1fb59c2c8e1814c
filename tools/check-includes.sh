#!/usr/bin/env bash
# Includes point one way: a file may include its own room and the rooms below it, never one above.
#
#   platform/ < platform/gui/, platform/audio/ < core/ (with core/table/) < media/ < widgets/
#   (with widgets/controls/) < widgets/gl/ < frame/ < scene/ < design/, exchange/ < app/
#
# Rooms of one rank (design and exchange) stay apart. Tabulon and Nimbrel stand beside the
# program: they include only platform/ (no display, no sound) and core/ besides their own files,
# except that Nimbrel may also include platform/gui/ (the desktop's message boxes) and the
# toolkit, widgets/ and widgets/gl/ (its windows are toolkit forms in a window of its own); the
# program (app/ only) may include Tabulon's interface (it links the library), nothing includes
# Nimbrel.
# tests/, bench/, tools/ and the toolkit gallery may include anything.
#
#   tools/check-includes.sh [tree]     prints each wrong include; exits 1 when there is one
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

dirs=()
for d in platform core media widgets frame scene design exchange app tabulon nimbrel; do
  [ -d "$d" ] && dirs+=("$d")
done
[ ${#dirs[@]} -gt 0 ] || { echo "no source rooms under $root" >&2; exit 1; }

find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' /dev/null |
  awk '
    function rank(p) {
      if (p ~ /^platform\/(gui|audio)\//) return 1
      if (p ~ /^platform\//) return 0
      if (p ~ /^core\//) return 2
      if (p ~ /^tabulon\//) return 2.5
      if (p ~ /^media\//) return 3
      if (p ~ /^widgets\/gallery\//) return 99
      if (p ~ /^widgets\/gl\//) return 5
      if (p ~ /^widgets\//) return 4
      if (p ~ /^frame\//) return 6
      if (p ~ /^scene\//) return 7
      if (p ~ /^(design|exchange)\//) return 8
      if (p ~ /^app\//) return 9
      if (p ~ /^nimbrel\//) return 9.5
      return -1
    }
    function room(p) { sub(/\/.*/, "", p); return p }
    {
      file = $0; sub(/:.*/, "", file)
      inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      me = rank(file); them = rank(inc)
      if (me < 0 || me == 99 || them < 0) next
      wrong = them > me || (them == me && room(file) != room(inc))
      # The Tabulon interface belongs to the program: only app/ and tabulon/ include it.
      if (inc ~ /^tabulon\// && file !~ /^(app|tabulon)\//)
        wrong = 1
      if (file ~ /^(tabulon|nimbrel)\// && room(inc) != room(file) &&
          !(inc ~ /^core\// || (inc ~ /^platform\// && inc !~ /^platform\/(gui|audio)\//) ||
            (file ~ /^nimbrel\// && inc ~ /^(platform\/gui|widgets)\//)))
        wrong = 1
      if (wrong) { print file " includes " inc ", a room above it or beside it"; bad = 1 }
    }
    END { exit bad }
  ' || {
    echo "Includes must point down: platform < core < media < widgets < widgets/gl < frame < scene < design, exchange < app" >&2
    exit 1
  }
# The sound libraries (OpenAL, Ogg Vorbis) stay behind platform/audio's interface.
audio=$(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -not -path 'platform/audio/*' -print0 |
  xargs -0 grep -l -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(AL|vorbis|ogg)/' /dev/null || true)
if [ -n "$audio" ]; then
  echo "$audio" | sed 's|$| includes a sound library header; only platform/audio/ may|'
  exit 1
fi
echo "Includes point one way."
