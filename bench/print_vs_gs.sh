#!/usr/bin/env bash
# zuntar print against Ghostscript's pxlcolor device on the same content, in one run: a text file
# of 10 pages (72 columns, 60 lines a page, form feeds between pages) and a 12 MP photo (4240 x
# 2832, the sample picture rendered large and compressed with cjpeg), each on A4 at 600 dpi.
# Ghostscript prints the text from PostScript written here in Courier at 10 characters and 6 lines
# an inch (what zuntar print is asked for with -o cpi=10 -o lpi=6), and the photo through its JPEG
# viewer (viewjpeg.ps), fitted to the page as zuntar print fits it. Prints each job's seconds and
# bytes and the ratios zuntar / Ghostscript.
#
#   bench/print_vs_gs.sh [ZUNTAR]
#
# ZUNTAR is the zuntar program to measure; by default the release build of scripts/run (built
# first when needed). zuntar prints to a temporary state folder's default printer, so the user's
# own printers and jobs are untouched. Needs gs, cjpeg and python3 (scripts/deps installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# > 1)); then
  echo "usage: bench/print_vs_gs.sh [ZUNTAR]" >&2
  exit 1
fi

for tool in gs cjpeg python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "print_vs_gs: $tool is missing (scripts/deps installs it)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- The content ----
# The text: 10 pages of 60 lines of words, each page ended by a form feed but the last.
python3 - "$work/text.txt" <<'EOF'
import random
import sys

words = ("the printer driver set turns pages into jobs of vector text and pictures for a networked "
         "colour device with duplex finishing trays and stored forms").split()
rng = random.Random(10)
pages = []
for page in range(10):
    lines = []
    for line in range(60):
        text = "%02d.%02d" % (page + 1, line + 1)
        while True:
            word = rng.choice(words)
            if len(text) + 1 + len(word) > 72:
                break
            text += " " + word
        lines.append(text)
    pages.append("\n".join(lines) + "\n")
with open(sys.argv[1], "w") as f:
    f.write("\f".join(pages))
EOF

# The same text as PostScript: Courier 12 (10 characters an inch), 12 points a line (6 lines an
# inch), from an inch below the top and half an inch from the left of an A4 page.
python3 - "$work/text.txt" "$work/text.ps" <<'EOF'
import sys

text = open(sys.argv[1]).read()
with open(sys.argv[2], "w") as ps:
    ps.write("%!PS\n<< /PageSize [595 842] >> setpagedevice\n/Courier findfont 12 scalefont setfont\n")
    for page in text.split("\f"):
        y = 842 - 72
        for line in page.split("\n")[:60]:
            escaped = line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
            ps.write("36 %d moveto (%s) show\n" % (y, escaped))
            y -= 12
        ps.write("showpage\n")
EOF

# The photo: the sample picture rendered at 4240 x 2832 (12.0 MP) and compressed at quality 90.
gs -q -dSAFER -dBATCH -dNOPAUSE --permit-file-read="$root/samples/" -sDEVICE=ppmraw -g4240x2832 -r72 \
  -dInterpolateControl=1 -o "$work/photo.ppm" viewjpeg.ps -c "($root/samples/sample.jpg) viewJPEG showpage" \
  >/dev/null
cjpeg -quality 90 "$work/photo.ppm" >"$work/photo.jpg"
rm -f "$work/photo.ppm"

now() { date +%s.%N; }
bytes() { stat -c %s "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# ---- Ghostscript ----
gs_run() {  # gs_run OUT ARGS...
  local out=$1
  shift
  gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sPAPERSIZE=a4 -dFIXEDMEDIA -sDEVICE=pxlcolor -sOutputFile="$out" "$@" \
    >/dev/null
}
start=$(now)
gs_run "$work/gs-text.pxl" "$work/text.ps"
gs_text_seconds=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
start=$(now)
gs_run "$work/gs-photo.pxl" --permit-file-read="$work/" viewjpeg.ps -c "($work/photo.jpg) viewJPEG showpage"
gs_photo_seconds=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')

# ---- zuntar print ----
if (($# == 1)); then
  zuntar=$1
else
  "$root/scripts/run" version >/dev/null
  zuntar=${ZUNTAR_RELEASE_DIR:-$root/build-release}/apps/zuntar/zuntar
fi
export ZUNTAR_STATE_DIR=$work/state
mkdir -m 700 "$ZUNTAR_STATE_DIR"
zuntar_run() {  # zuntar_run OUT ARGS...
  local out=$1
  shift
  if ! "$zuntar" print -o media=A4 --output "$out" "$@" >"$work/zuntar.log" 2>&1; then
    cat "$work/zuntar.log" >&2
    echo "print_vs_gs: zuntar print failed" >&2
    exit 1
  fi
}
start=$(now)
zuntar_run "$work/zuntar-text.pxl" -o cpi=10 -o lpi=6 "$work/text.txt"
zuntar_text_seconds=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
start=$(now)
zuntar_run "$work/zuntar-photo.pxl" "$work/photo.jpg"
zuntar_photo_seconds=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')

# ---- Figures ----
printf '%-22s %10s %12s %10s %12s %10s %10s\n' job "zuntar s" "zuntar bytes" "gs s" "gs bytes" "time x" "bytes x"
row() {  # row NAME ZUNTAR_SECONDS ZUNTAR_JOB GS_SECONDS GS_JOB
  printf '%-22s %10.2f %12d %10.2f %12d %10s %10s\n' "$1" "$2" "$(bytes "$3")" "$4" "$(bytes "$5")" \
    "$(ratio "$2" "$4")" "$(ratio "$(bytes "$3")" "$(bytes "$5")")"
}
row "text, 10 pages" "$zuntar_text_seconds" "$work/zuntar-text.pxl" "$gs_text_seconds" "$work/gs-text.pxl"
row "photo, 12 MP" "$zuntar_photo_seconds" "$work/zuntar-photo.pxl" "$gs_photo_seconds" "$work/gs-photo.pxl"
echo "(time x and bytes x: zuntar print / Ghostscript pxlcolor; $(bytes "$work/photo.jpg") bytes of JPEG)"
