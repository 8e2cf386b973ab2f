#!/bin/sh
# Draws docs/logo.png, the program's logo that the README shows and
# `tillvox demo logo` prints: a receipt with a torn edge beside the name.
set -eu
cd "$(dirname "$0")/.."
convert -size 256x80 xc:white \
  -fill black -draw "polygon 8,6 52,6 52,66 47,74 41,66 35,74 30,66 24,74 19,66 13,74 8,66" \
  -fill white -draw "rectangle 14,14 46,17" -draw "rectangle 14,24 40,27" \
  -draw "rectangle 14,34 46,37" -draw "rectangle 14,44 34,47" -draw "rectangle 14,54 46,57" \
  -fill black -font DejaVu-Sans-Bold -pointsize 40 -annotate +64+54 "Tillvox" \
  -strip -define png:exclude-chunks=date,time -colors 2 -type Grayscale -depth 8 \
  docs/logo.png
