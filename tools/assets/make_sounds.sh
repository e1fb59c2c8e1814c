#!/usr/bin/env bash
# Writes Kelvra's own sounds and music, all synthesised:
#   assets/Graphics/UI_Share/  the ten interface sounds the configuration names (add.wav ...
#                              click.wav) and the intro's intro.wav
#   assets/Music/              three short songs (Ogg Vorbis) and music.ini, the default play list
# The output is the same byte for byte on every run: sox runs with -R (fixed seeds, no time
# stamps) and oggenc with a fixed stream serial. Needs sox and vorbis-tools (tools/dev.sh deps).
# Run from anywhere:
#   tools/assets/make_sounds.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
ui="$root/assets/Graphics/UI_Share"
music="$root/assets/Music"
mkdir -p "$ui" "$music"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A silent start of n seconds, then whatever sox writes: sox -R -n -r RATE -c 1 -b 16 out.wav ...
mono() { local rate=$1 out=$2; shift 2; sox -R -n -r "$rate" -c 1 -b 16 "$out" "$@"; }

# ---- interface sounds: 44.1 kHz mono 16-bit, short and quiet ----
mono 44100 "$ui/click.wav"          synth 0.015 pinknoise fade q 0.001 0.015 0.012 vol 0.45
mono 44100 "$ui/emptyclick.wav"     synth 0.04 sine 320 fade q 0.002 0.04 0.035 vol 0.35
mono 44100 "$ui/scrollup.wav"       synth 0.035 sine 1480 fade q 0.002 0.035 0.03 vol 0.3
mono 44100 "$ui/scrolldn.wav"       synth 0.035 sine 1110 fade q 0.002 0.035 0.03 vol 0.3
mono 44100 "$ui/zoomin.wav"         synth 0.16 sine 300-1200 fade h 0.02 0.16 0.06 vol 0.35
mono 44100 "$ui/zoomout.wav"        synth 0.16 sine 1200-300 fade h 0.02 0.16 0.06 vol 0.35

mono 44100 "$work/tick.wav"         synth 0.03 sine 1300 fade q 0.002 0.03 0.025 vol 0.3
mono 44100 "$work/thump.wav"        synth 0.07 sine 180 fade q 0.005 0.07 0.06 vol 0.5
sox -R "$work/tick.wav" "$work/thump.wav" "$ui/sliderrelease.wav"

mono 44100 "$work/n1.wav"           synth 0.12 pluck C5 fade q 0 0.12 0.05 vol 0.5
mono 44100 "$work/n2.wav"           synth 0.25 pluck G5 fade q 0 0.25 0.2 vol 0.5
sox -R "$work/n1.wav" "$work/n2.wav" "$ui/add.wav"
mono 44100 "$work/n3.wav"           synth 0.1 pluck E5 fade q 0 0.1 0.04 vol 0.45
mono 44100 "$work/n4.wav"           synth 0.18 pluck E5 fade q 0 0.18 0.15 vol 0.45
sox -R "$work/n3.wav" "$work/n4.wav" "$ui/edit.wav"

mono 44100 "$work/sweep.wav"        synth 0.4 sine 900-140 fade q 0.01 0.4 0.25 vol 0.3
mono 44100 "$work/whoosh.wav"       synth 0.4 brownnoise fade h 0.05 0.4 0.3 vol 0.5 lowpass 1800
sox -R -m "$work/sweep.wav" "$work/whoosh.wav" "$ui/del.wav"

# ---- the intro: 22.05 kHz mono, a slow chord that swells and fades ----
mono 22050 "$ui/intro.wav"          synth 5 sine C3 sine G3 sine E4 sine C5 remix - \
    tremolo 0.5 30 fade h 1.2 5 2 vol 0.35

# ---- songs: plucked arpeggios over a soft pad ----
# song <file> <rate> <channels> <serial> <pad chord> <notes...>; each note lasts a quarter second.
song() {
    local file=$1 rate=$2 channels=$3 serial=$4 pad=$5
    shift 5
    local parts=() i=0
    for note in "$@"; do
        parts+=("$work/note$i.wav")
        mono "$rate" "$work/note$i.wav" synth 0.25 pluck "$note" fade q 0 0.25 0.2 vol 0.5
        i=$((i + 1))
    done
    sox -R "${parts[@]}" "$work/arp.wav"
    local seconds
    seconds=$(soxi -D "$work/arp.wav")
    # shellcheck disable=SC2086
    mono "$rate" "$work/pad.wav" synth "$seconds" $pad remix - fade h 2 "$seconds" 3 vol 0.18
    if [ "$channels" = 2 ]; then
        sox -R -M "$work/arp.wav" "$work/pad.wav" "$work/mix.wav" remix 1v0.8,2v0.4 1v0.4,2v0.8
    else
        sox -R -m "$work/arp.wav" "$work/pad.wav" "$work/mix.wav"
    fi
    oggenc -Q -q 2 --serial "$serial" -o "$music/$file" "$work/mix.wav"
    rm -f "$work"/note*.wav
}

phrase() { local n; for n in "$@"; do printf '%s ' "$n"; done; }
a=$(phrase C4 E4 G4 C5 G4 E4 A3 C4 E4 A4 E4 C4 F3 A3 C4 F4 C4 A3 G3 B3 D4 G4 D4 B3)
b=$(phrase D4 F4 A4 D5 A4 F4 B3 D4 G4 B4 G4 D4 C4 E4 G4 C5 G4 E4 A3 C4 E4 A4 E4 C4)
c=$(phrase E4 G4 B4 E5 B4 G4 C4 E4 G4 C5 G4 E4 A3 C4 E4 A4 E4 C4 B3 D4 G4 B4 G4 D4)
# shellcheck disable=SC2086
song morning_cards.ogg 44100 2 1001 "sine C3 sine G3 sine E4" $a $a $b $a
# shellcheck disable=SC2086
song blue_room.ogg 44100 2 1002 "sine A2 sine E3 sine C4" $c $b $c $c
# shellcheck disable=SC2086
song quiet_index.ogg 22050 1 1003 "sine F2 sine C3 sine A3" $b $a $c $b

cat > "$music/music.ini" <<'INI'
; Kelvra's default play list: copied into the user settings (section "Sound") on first use.
[Music]
1=morning_cards.ogg
2=blue_room.ogg
3=quiet_index.ogg
INI
echo "Sounds written to $ui and $music"
