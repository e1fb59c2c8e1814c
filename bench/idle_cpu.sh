#!/usr/bin/env bash
# What kelvra costs while nobody uses it: the CPU time per second of the whole process (its own
# threads and llvmpipe's, which are the GPU here) and the frames it shows per second, over a span
# of seconds each, with the Example database open in a 1280x1024 window under Xvfb:
#   start dialog  the start dialog open over the Example database, as every start leaves it;
#   idle          the dialog closed, nobody touching anything (from 15 s after the last key on, when
#                 the camera's idle drift has come to rest; the caret of the quick search blinks);
#   ripples       a click on the table beside the cards every half second (its ripple runs nearly all
#                 the time);
#   minimised     the window minimised.
# Frames are Mesa's own count (GALLIUM_HUD's dump of "fps"). kelvra is started in a private HOME
# with the first-run notice and the guide already seen.
#
#   bench/idle_cpu.sh <build dir> [seconds per case, default 30]
set -euo pipefail
build=$(cd "${1:?usage: idle_cpu.sh <build dir> [seconds]}" && pwd)
span=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

home="$work/home"
mkdir -p "$home/.config/kelvra" "$work/run" "$work/hud"
chmod 700 "$work/run"
printf '[Global]\nGlobalParam.first_time_started=0\n' > "$home/.config/kelvra/Kelvra.ini"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
build=$1 span=$2 work=$3
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run"
export GALLIUM_DRIVER=llvmpipe ASAN_OPTIONS=detect_leaks=0
export GALLIUM_HUD=simple,fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_DUMP_DIR="$work/hud" GALLIUM_HUD_PERIOD=0.5
"$build/bin/kelvra" > "$work/kelvra.log" 2>&1 &
pid=$!

ticks() {  # user + system clock ticks of every thread of the process
  awk '{ print $14 + $15 }' "/proc/$pid/stat"
}
frames() {  # frames Mesa counted since the start: the sum of the dumped rates times the period
  awk '{ s += $1 } END { printf "%.0f", s * 0.5 }' "$work/hud/fps" 2>/dev/null || echo 0
}
measure() {  # <case name>
  local t0 f0 w0 t1 f1 w1
  t0=$(ticks); f0=$(frames); w0=$(date +%s%N)
  sleep "$span"
  t1=$(ticks); f1=$(frames); w1=$(date +%s%N)
  awk -v name="$1" -v dt=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v df=$((f1 - f0)) -v ns=$((w1 - w0)) \
    'BEGIN { s = ns / 1e9; printf "%-14s cpu %.3f of one core   %.1f frames/s\n", name, dt / hz / s, df / s }'
}

# The window comes up maximised over the Example database with the start dialog over it.
win=""
for _ in $(seq 200); do
  win=$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "kelvra showed no window"; cat "$work/kelvra.log"; exit 1; }
xdotool windowsize "$win" 1280 1024 || true
sleep 15
measure "start dialog"
# Esc answers the start dialog as "Example database" does: the Example stays open.
xdotool key --window "$win" Escape
sleep 15
measure "idle"
eval "$(xdotool getwindowgeometry --shell "$win")"
( while kill -0 "$pid" 2>/dev/null; do
    xdotool mousemove --window "$win" $((WIDTH - 150)) $((HEIGHT / 2)) click 1
    sleep 0.5
  done ) &
clicker=$!
sleep 2
measure "ripples"
kill "$clicker"; wait "$clicker" 2>/dev/null || true
sleep 3
# A window manager iconifies a window by unmapping it; Xvfb runs without one.
xdotool windowunmap --sync "$win"
sleep 3
measure "minimised"
kill "$pid"; sleep 3; kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$work/inner.sh" "$build" "$span" "$work"
