#!/usr/bin/env bash
# The time from starting kelvra to the first frame of the record scene with its cards, on a
# database of N generated contacts (default 20 000) and, as the floor, on one of 40: kelvra is
# started in a private HOME under its own Xvfb and the screen is read back (ImageMagick's import)
# until the cards' face colour shows. The figure includes the start-up screens (the loading text
# and the fade-in) and the read-back's own granularity (about 0.1-0.3 s).
#
#   bench/first_frame_time.sh <build dir> [N] [runs]     e.g. bench/first_frame_time.sh build-bench
#
# make_contacts is a test program: a build without tests takes it from MAKE_CONTACTS.
set -euo pipefail
build=$(cd "${1:?usage: first_frame_time.sh <build dir> [N] [runs]}" && pwd)
n=${2:-20000}
runs=${3:-3}
make_contacts=${MAKE_CONTACTS:-$build/bin/make_contacts}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # <contacts>: prints one time per run
  local home="$work/home-$1"
  mkdir -p "$home/Documents/Kelvra/Data" "$home/.config/kelvra"
  # The camera's idle swing stands still.
  printf '[Global]\nGlobalParam.main_speed=0\n' > "$home/.config/kelvra/Kelvra.ini"
  ASAN_OPTIONS=detect_leaks=0 "$make_contacts" "$home/Documents/Kelvra/Data/Contacts.kvd" "$1"
  cat > "$work/run.sh" <<INNER
#!/usr/bin/env bash
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
export XDG_RUNTIME_DIR="$work/run-$1" GALLIUM_DRIVER=llvmpipe ASAN_OPTIONS=detect_leaks=0
mkdir -p "\$XDG_RUNTIME_DIR"; chmod 700 "\$XDG_RUNTIME_DIR"
for i in \$(seq $runs); do
  start=\$(date +%s%N)
  "$build/bin/kelvra" > /dev/null 2>&1 &
  pid=\$!
  until import -window root -depth 8 rgb:- 2>/dev/null | python3 -c '
import sys
d = sys.stdin.buffer.read()
hits = sum(1 for i in range(0, len(d) - 2, 21) if abs(d[i] - 237) < 14 and abs(d[i + 1] - 240) < 14 and abs(d[i + 2] - 230) < 14)
sys.exit(0 if hits > 500 else 1)'; do :; done
  end=\$(date +%s%N)
  echo "\$(( (end - start) / 1000000 )) ms"
  kill \$pid; wait \$pid 2>/dev/null || true
done
INNER
  chmod +x "$work/run.sh"
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$work/run.sh"
}

echo "first_frame/kelvra/$n:"
measure "$n"
echo "first_frame/kelvra/40 (floor: the start-up screens alone):"
measure 40
