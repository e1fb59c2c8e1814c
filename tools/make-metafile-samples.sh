#!/usr/bin/env bash
# Makes the WMF and EMF pictures the picture loader's tests and the metafile fuzz targets read,
# written by a real metafile writer: LibreOffice Draw, headless, converting SVG drawings made here.
# The outputs are kept in the repository (the test machines have no LibreOffice); run this again
# only to remake them:
#   apt-get install libreoffice-draw && tools/make-metafile-samples.sh
# The drawings are plain filled shapes on white at known places, so a test can check the pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
# A seed of our own for the EMF fuzz target with the records LibreOffice does not write: mapping
# modes, world transforms, arcs, a path of Bezier curves, a clip region, saved states, wide text
# and a small bitmap.
mkdir -p tests/fuzz/corpus/emf_decoder
python3 - tests/fuzz/corpus/emf_decoder/records.emf <<'PY'
import struct, sys
def rec(t, *words, raw=b''):
    body = b''.join(struct.pack('<i' if w < 0 else '<I', w) for w in words) + raw
    body += b'\0' * (-len(body) % 4)
    return struct.pack('<II', t, 8 + len(body)) + body
def f(x): return struct.unpack('<I', struct.pack('<f', x))[0]
text = 'Kelvra'.encode('utf-16-le')
dib = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + bytes([0,0,255, 0,255,0, 0,0, 255,0,0, 0,255,255, 0,0])
body = b''.join([
    rec(17, 8), rec(9, 100, 100), rec(11, 96, 96), rec(33),
    rec(36, f(1), f(0.2), f(-0.2), f(1), f(5), f(5), 2),
    rec(39, 1, 0, 0x00FF00, 0), rec(37, 1), rec(38, 2, 0, 3, 0, 0x0000FF), rec(37, 2),
    rec(42, 10, 10, 40, 30), rec(47, 50, 10, 90, 40, 90, 25, 50, 25), rec(44, 10, 50, 40, 80, 10, 10),
    rec(34, -1), rec(30, 0, 0, 90, 90), rec(17, 2), rec(43, 100, -100, 200, -200), rec(17, 8),
    rec(59), rec(27, 60, 60), rec(5, 0, 0, 0, 0, 3, 70, 50, 80, 70, 90, 60), rec(61), rec(60), rec(62, 0, 0, 0, 0),
    rec(75, 48, 5, 32, 1, 1, 16, 0, 0, 80, 80, 0, 0, 80, 80),
    rec(22, 24), rec(24, 0x000000),
    rec(82, 3, -12, 0, 0, 0, 700, 0, 0, 0, 0, 0, raw='DejaVu Sans'.encode('utf-16-le').ljust(64, b'\0')), rec(37, 3),
    rec(84, 0, 0, 0, 0, 1, f(1), f(1), 10, 90, len(text) // 2, 76, 0, 0, 0, 0, 0, 0, raw=text),
    rec(81, 0, 0, 0, 0, 60, 60, 0, 0, 2, 2, 80, 40, 120, len(dib) - 40, 0, 0x00CC0020, 20, 20, raw=dib),
])
header = struct.pack('<II4i4iIIIIHHIII2i2i', 1, 88, 0, 0, 95, 95, 0, 0, 2540, 2540, 0x464D4520, 0x10000, 0, 0, 4, 0, 0, 0, 0, 1920, 1920, 508, 508)
data = header + body + rec(14, 0, 16, 20)
data = data[:48] + struct.pack('<I', len(data)) + data[52:]
open(sys.argv[1], 'wb').write(data)
PY

command -v soffice >/dev/null || { echo "soffice is not installed (apt-get install libreoffice-draw)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shapes: a red square on the left, a blue ellipse on the right, a green triangle between them.
cat >"$work/shapes.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 400 200">
  <rect x="0" y="0" width="400" height="200" fill="#ffffff"/>
  <rect x="20" y="20" width="160" height="160" fill="#ff0000"/>
  <ellipse cx="300" cy="100" rx="80" ry="60" fill="#0000ff"/>
  <polygon points="200,180 240,120 280,180" fill="#00c000"/>
</svg>
SVG

# lines-text-bitmap: a thick black line along the top, a 2 x 2 bitmap (red, green / blue, yellow)
# scaled up in the lower left, and a line of text in the lower right.
png=iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFElEQVR4nGP4z8DAAMIM////ZwAAHu8E/KPItPcAAAAASUVORK5CYII=
cat >"$work/lines-text-bitmap.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="200" viewBox="0 0 400 200">
  <rect x="0" y="0" width="400" height="200" fill="#ffffff"/>
  <line x1="20" y1="30" x2="380" y2="30" stroke="#000000" stroke-width="12"/>
  <image x="20" y="80" width="100" height="100" image-rendering="pixelated" xlink:href="data:image/png;base64,${png}"/>
  <text x="180" y="150" font-family="DejaVu Sans" font-size="40" fill="#000000">Kelvra</text>
</svg>
SVG

out=tests/media/data
mkdir -p "$out" tests/fuzz/corpus/wmf_decoder tests/fuzz/corpus/emf_decoder
for name in shapes lines-text-bitmap; do
  for format in wmf emf; do
    soffice --headless --convert-to "$format" --outdir "$work" "$work/$name.svg" >/dev/null 2>&1
    cp "$work/$name.$format" "$out/$name.$format"
    cp "$work/$name.$format" "tests/fuzz/corpus/${format}_decoder/$name.$format"
  done
done
ls -l "$out"/*.wmf "$out"/*.emf
