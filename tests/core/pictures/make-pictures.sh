#!/usr/bin/env bash
# Makes the small pictures of the decoder test with ImageMagick: 12 x 5
# pixels, the left half black and the right half white, in each format and
# in the variants the decoders treat apart.
set -euo pipefail
cd "$(dirname "$0")"
base=(-size 6x5 xc:black -size 6x5 xc:white +append)
convert "${base[@]}" -strip png24:half.png
convert "${base[@]}" -strip -type TrueColor -quality 95 half.jpg
convert "${base[@]}" -strip -colorspace Gray -quality 95 half-grey.jpg
convert "${base[@]}" -strip -colorspace CMYK -quality 95 half-cmyk.jpg
convert "${base[@]}" -strip -type TrueColor -interlace JPEG -quality 95 half-progressive.jpg
convert "${base[@]}" -strip half.gif
convert "${base[@]}" -strip -interlace GIF half-interlaced.gif
# White made transparent: the right half has no pixels.
convert "${base[@]}" -strip -transparent white half-transparent.gif
convert "${base[@]}" -strip -type TrueColor bmp3:half.bmp
# The same rows stored top down, as a negative height says (the picture is
# the same either way up).
cp half.bmp half-topdown.bmp
printf '\373\377\377\377' | dd of=half-topdown.bmp bs=1 seek=22 conv=notrunc status=none
