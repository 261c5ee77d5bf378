#!/usr/bin/env bash
# Measures the stand-in fonts again and rewrites driver/rindfnt/fonts/xlfonts.txt. Needs FreeType
# (libfreetype-dev) and the font packages of scripts/deps. Run from anywhere; commit the result.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra $(pkg-config --cflags freetype2) "$root/tools/fontmetrics/fontmetrics.cpp" \
    -o "$build/zuntar_fontmetrics" $(pkg-config --libs freetype2)
"$build/zuntar_fontmetrics" "$root/driver/rindfnt/fonts/xlfonts.txt" /usr/share/fonts
echo "written: driver/rindfnt/fonts/xlfonts.txt"
