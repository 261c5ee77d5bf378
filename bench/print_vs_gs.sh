#!/usr/bin/env bash
# zuntar print against Ghostscript's pxlcolor device on the same content, on A4 at 600 dpi: text
# files of 10 and 1000 pages (72 columns, 60 lines a page, form feeds between pages), a PNG
# screenshot (1920 x 1080, flat colours and text) and photos of 1, 12, 24 and 64 MP (the sample
# picture rendered at those sizes and compressed with cjpeg at quality 90). Every input is made here,
# the same on every run, in a temporary folder.
#
# Ghostscript prints the text from PostScript written here in Courier at 10 characters and 6 lines
# an inch (what zuntar print is asked for with -o cpi=10 -o lpi=6), the photos through its JPEG
# viewer (viewjpeg.ps) and the screenshot's pixels as one PostScript image, each fitted to the page
# as zuntar print fits it.
#
# Each job runs as PAIRS pairs (5 by default), the two sides alternating; each run's CPU time (user
# + system), wall time and peak memory (maximum resident set) come from the kernel's accounting of
# the finished child (wait4). The table shows the medians of each side, the median of the pairs'
# ratios zuntar / Ghostscript for CPU and wall time, and the job bytes of each side.
#
#   bench/print_vs_gs.sh [-p PAIRS] [-j JOB,...] [ZUNTAR]
#
# JOB: text10, text1000, screenshot, photo1, photo12, photo24, photo64 (default: all). ZUNTAR is
# the zuntar program to measure; by default the release build of scripts/run (built first when
# needed). zuntar prints to a temporary state folder's default printer, so the user's own printers
# and jobs are untouched. Needs gs, cjpeg and python3 (scripts/deps installs them). Run it pinned
# to idle cores (taskset) on a quiet machine; the ratios are only comparable within one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/sample_photo.sh
source "$root/bench/sample_photo.sh"
pairs=5
jobs=text10,text1000,screenshot,photo1,photo12,photo24,photo64
usage() {
  echo "usage: bench/print_vs_gs.sh [-p PAIRS] [-j JOB,...] [ZUNTAR]" >&2
  exit 1
}
while getopts "p:j:" opt; do
  case $opt in
  p) pairs=$OPTARG ;;
  j) jobs=$OPTARG ;;
  *) usage ;;
  esac
done
shift $((OPTIND - 1))
if (($# > 1)) || ! [[ $pairs =~ ^[1-9][0-9]*$ ]]; then
  usage
fi

for tool in gs cjpeg python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "print_vs_gs: $tool is missing (scripts/deps installs it)" >&2
    exit 1
  fi
done
if (($# == 1)); then
  zuntar=$1
else
  "$root/scripts/run" version >/dev/null
  zuntar=${ZUNTAR_RELEASE_DIR:-$root/build-release}/apps/zuntar/zuntar
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZUNTAR_STATE_DIR=$work/state
mkdir -m 700 "$ZUNTAR_STATE_DIR"
# The state and its default printer, made before anything is measured.
"$zuntar" printer list >/dev/null 2>&1

# ---- The content ----
# Text files of N pages of 60 lines of words, each page ended by a form feed but the last, and the
# same text as PostScript: Courier 12 (10 characters an inch), 12 points a line (6 lines an inch),
# from an inch below the top and half an inch from the left of an A4 page.
make_text() {  # make_text PAGES NAME
  python3 - "$1" "$work/$2.txt" "$work/$2.ps" <<'EOF'
import random
import sys

pages_wanted, txt, ps = int(sys.argv[1]), sys.argv[2], sys.argv[3]
words = ("the printer driver set turns pages into jobs of vector text and pictures for a networked "
         "colour device with duplex finishing trays and stored forms").split()
rng = random.Random(10)
pages = []
for page in range(pages_wanted):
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
with open(txt, "w") as f:
    f.write("\f".join(pages))
with open(ps, "w") as out:
    out.write("%!PS\n<< /PageSize [595 842] >> setpagedevice\n/Courier findfont 12 scalefont setfont\n")
    for page in pages:
        y = 842 - 72
        for line in page.split("\n")[:60]:
            escaped = line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
            out.write("36 %d moveto (%s) show\n" % (y, escaped))
            y -= 12
        out.write("showpage\n")
EOF
}

# The screenshot: a 1920 x 1080 window of flat panels, lines and text, drawn by Ghostscript as PNG
# for zuntar print and as raw RGB for Ghostscript's own job.
make_screenshot() {
  cat >"$work/screen.ps" <<'EOF'
%!PS
<< /PageSize [1920 1080] >> setpagedevice
0.93 0.94 0.96 setrgbcolor 0 0 1920 1080 rectfill
0.16 0.32 0.62 setrgbcolor 0 1040 1920 40 rectfill
1 1 1 setrgbcolor /Helvetica-Bold findfont 20 scalefont setfont 16 1052 moveto (Printer settings) show
1 1 1 setrgbcolor 40 80 1840 920 rectfill
0.80 0.82 0.86 setrgbcolor 2 setlinewidth 40 80 1840 920 rectstroke
/Helvetica findfont 16 scalefont setfont
0 1 34 {
  /i exch def
  0.2 0.2 0.2 setrgbcolor 80 960 i 25 mul sub moveto (Setting ) show i 4 string cvs show
  ( of the printer's page: paper, tray, duplex, finishing and colour) show
  i 2 mod 0 eq { 0.85 0.90 0.97 } { 0.97 0.93 0.85 } ifelse setrgbcolor 1100 955 i 25 mul sub 600 20 rectfill
} for
0.20 0.60 0.30 setrgbcolor 1600 100 240 50 rectfill
1 1 1 setrgbcolor 1680 118 moveto (OK) show
showpage
EOF
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -g1920x1080 -o "$work/screen.png" "$work/screen.ps" >/dev/null
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g1920x1080 -o "$work/screen.ppm" "$work/screen.ps" >/dev/null
  # The PPM's pixels after its header, as one image fitted to the printable width of A4.
  python3 - "$work/screen.ppm" "$work/screen.rgb" "$work/screen-gs.ps" <<'EOF'
import sys

data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace() or data[pos:pos + 1] == b"#":
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
width, height = int(fields[1]), int(fields[2])
open(sys.argv[2], "wb").write(data[pos + 1:])
scale = 595.0 / width
with open(sys.argv[3], "w") as ps:
    ps.write("%%!PS\n0 %f translate %f %f scale\n" % ((842 - height * scale) / 2, width * scale, height * scale))
    ps.write("/DeviceRGB setcolorspace\n<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 "
             "/Decode [0 1 0 1 0 1] /ImageMatrix [%d 0 0 -%d 0 %d] /DataSource (%s) (r) file >> image\n"
             "showpage\n" % (width, height, width, height, height, sys.argv[2]))
EOF
  rm -f "$work/screen.ppm"
}

# A photo of about MP million pixels, 3:2: the sample picture rendered at that size.
make_photo() {  # make_photo MP
  sample_photo "$1" "$work/photo$1.ppm" >/dev/null
  cjpeg -quality 90 "$work/photo$1.ppm" >"$work/photo$1.jpg"
  rm -f "$work/photo$1.ppm"
}

# ---- The jobs: NAME, zuntar's arguments, Ghostscript's ----
declare -A zuntar_args gs_args
IFS=, read -r -a wanted <<<"$jobs"
for job in "${wanted[@]}"; do
  case $job in
  text10 | text1000)
    make_text "${job#text}" "$job"
    zuntar_args[$job]="-o cpi=10 -o lpi=6 $work/$job.txt"
    gs_args[$job]="$work/$job.ps"
    ;;
  screenshot)
    make_screenshot
    zuntar_args[$job]="$work/screen.png"
    gs_args[$job]="--permit-file-read=$work/ $work/screen-gs.ps"
    ;;
  photo1 | photo12 | photo24 | photo64)
    make_photo "${job#photo}"
    zuntar_args[$job]="$work/$job.jpg"
    gs_args[$job]="--permit-file-read=$work/ viewjpeg.ps -c ($work/$job.jpg) viewJPEG showpage"
    ;;
  *)
    echo "print_vs_gs: no job $job" >&2
    exit 1
    ;;
  esac
done

# ---- Measured ----
# One line per job for the runner: NAME <tab> zuntar's command <tab> Ghostscript's command, each a
# list of words (no file name here holds a space).
for job in "${wanted[@]}"; do
  printf '%s\t%s\t%s\n' "$job" \
    "$zuntar print -o media=A4 --output $work/zuntar-$job.pxl --force ${zuntar_args[$job]}" \
    "gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sPAPERSIZE=a4 -dFIXEDMEDIA -sDEVICE=pxlcolor -sOutputFile=$work/gs-$job.pxl ${gs_args[$job]}"
done >"$work/jobs.tsv"
python3 - "$work/jobs.tsv" "$pairs" "$work" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

jobs_file, pairs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]


def run(command):
    """CPU seconds (user + system), wall seconds and peak memory (MiB) of one finished run."""
    start = time.monotonic()
    with open(os.path.join(work, "run.log"), "wb") as log:
        child = subprocess.Popen(command.split(), stdout=log, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.stderr.write(open(os.path.join(work, "run.log"), errors="replace").read())
        sys.exit("print_vs_gs: failed (%d): %s" % (child.returncode, command))
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024.0


print("%d pairs a job, alternating; medians; ratios are medians of the pairs' zuntar / Ghostscript" % pairs)
print("%-11s %9s %9s %8s %9s %9s %8s %9s %9s %12s %12s %8s" %
      ("job", "zuntar s", "gs s", "cpu x", "zuntar w", "gs w", "wall x", "zuntar MiB", "gs MiB", "zuntar bytes",
       "gs bytes", "bytes x"))
for line in open(jobs_file):
    name, zuntar, gs = line.rstrip("\n").split("\t")
    z, g = [], []
    for i in range(pairs):
        # Each pair in the other order from the last, so neither side always runs first.
        if i % 2 == 0:
            z.append(run(zuntar))
            g.append(run(gs))
        else:
            g.append(run(gs))
            z.append(run(zuntar))
    cpu = statistics.median(a[0] / b[0] for a, b in zip(z, g))
    wall = statistics.median(a[1] / b[1] for a, b in zip(z, g))
    med = lambda runs, k: statistics.median(r[k] for r in runs)
    zb = os.path.getsize(os.path.join(work, "zuntar-%s.pxl" % name))
    gb = os.path.getsize(os.path.join(work, "gs-%s.pxl" % name))
    print("%-11s %9.3f %9.3f %8.2f %9.3f %9.3f %8.2f %10.1f %9.1f %12d %12d %8.3f" %
          (name, med(z, 0), med(g, 0), cpu, med(z, 1), med(g, 1), wall, med(z, 2), med(g, 2), zb, gb, zb / gb))
    sys.stdout.flush()
print("(s: CPU seconds, w: wall seconds, MiB: peak resident memory, bytes: the job's size)")
EOF
