#!/usr/bin/env bash
# Draws the Corvane mark (a clipboard on a rounded green square) and writes every
# picture made from it: the bundle icons here and the logo and page icon of ui/static.
# Run by hand after changing the drawing; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
STATIC=../ui/static
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The gradient needs an alpha channel of its own before it is cut to the
# rounded square: without one the cut-away corners come out opaque black.
$IM \( -size 1024x1024 gradient:'#9dbb8b-#4f6e45' -alpha set \) \
  \( -size 1024x1024 xc:none -fill white -draw 'roundrectangle 64,64 959,959 200,200' \) \
  -compose DstIn -composite -compose Over \
  -fill none -stroke white -strokewidth 56 -draw 'roundrectangle 292,262 732,822 60,60' \
  -stroke none -fill white -draw 'roundrectangle 402,206 622,318 40,40' \
  -fill '#4f6e45' -draw 'roundrectangle 446,236 578,288 20,20' \
  -fill white -draw 'roundrectangle 384,462 640,504 21,21' \
  -draw 'roundrectangle 384,566 600,608 21,21' -draw 'roundrectangle 384,670 560,712 21,21' \
  -strip PNG32:"$tmp/mark.png"

size() { $IM "$tmp/mark.png" -filter Lanczos -resize "$1x$1" -strip PNG32:"$2"; }

cp "$tmp/mark.png" "$STATIC/corvane-logo.png"
cp "$tmp/mark.png" "$STATIC/corvane-logo-source.png"
size 64 "$STATIC/favicon.png"

size 32 32x32.png
size 128 128x128.png
size 256 128x128@2x.png
size 512 icon.png
for s in 16 24 32 48 64 256; do size "$s" "$tmp/ico-$s.png"; done
$IM "$tmp"/ico-{16,24,32,48,64,256}.png icon.ico

# icns: the 'icns' header, then one PNG-bodied entry per size (type, length, data).
for s in 16 32 64 128 256 512 1024; do size "$s" "$tmp/icns-$s.png"; done
python3 - "$tmp" icon.icns <<'PY'
import struct, sys
folder, out = sys.argv[1], sys.argv[2]
types = [("icp4", 16), ("icp5", 32), ("icp6", 64), ("ic07", 128), ("ic08", 256), ("ic09", 512), ("ic10", 1024)]
body = b""
for kind, px in types:
    data = open(f"{folder}/icns-{px}.png", "rb").read()
    body += kind.encode() + struct.pack(">I", len(data) + 8) + data
open(out, "wb").write(b"icns" + struct.pack(">I", len(body) + 8) + body)
PY
