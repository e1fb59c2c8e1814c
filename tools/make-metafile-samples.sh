#!/usr/bin/env bash
# Makes the WMF and EMF pictures the picture loader's tests and the metafile fuzz targets read,
# written by a real metafile writer: LibreOffice Draw, headless, converting SVG drawings made here.
# The outputs are kept in the repository (the test machines have no LibreOffice); run this again
# only to remake them:
#   apt-get install libreoffice-draw && tools/make-metafile-samples.sh
# The drawings are plain filled shapes on white at known places, so a test can check the pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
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
