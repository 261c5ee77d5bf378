#!/usr/bin/env bash
# How zuntar's costs grow with the work: each job at several sizes, so that a cost growing faster
# than the work shows as a ratio that climbs.
#
#   text     text files of 1,000 to 50,000 pages (60 lines of 72 columns a page, form feeds between
#            pages), printed plainly and as a booklet (-o nDuplex=3, which spools every page before
#            the first sheet); the table gives the booklet's CPU time as a multiple of the plain
#            print's
#   blank    the same with files of empty lines only (64 a page, what the printer's page holds), so
#            that the pages cost next to nothing and what the booklet adds a page shows whole
#   printers `printer caps` and a 1-page print on a state of one printer and on one of 200 (the
#            others added with `printer add`); the table gives the time with 200 as a multiple of the
#            time with one
#   picture  a progressive JPEG of 200 MP (the sample picture rendered at that size, compressed with
#            cjpeg -progressive at quality 90) and an interlaced PNG of 48 MP (the same picture, its
#            passes written here), printed: the decoders need these pictures whole
#
# Each run's CPU time (user + system), wall time and peak memory (maximum resident set) come from
# the kernel's accounting of the finished child (wait4); each point is the median of RUNS runs (3 by
# default). With several ZUNTAR programs (main's build and a branch's, say), every run of a point
# runs each of them once, in turn, the order changing from run to run, so that they meet the same
# machine.
#
#   bench/growth.sh [-r RUNS] [-j JOB,...] [-p PAGES,...] [ZUNTAR...]
#
# JOB: text, blank, printers, picture (default: all). PAGES: the text and blank jobs' sizes (default
# 1000,5000,10000,20000,50000). ZUNTAR: the zuntar programs to measure; by default the release
# build of scripts/run (built first when needed). Each program prints to a temporary state folder
# of its own (made here, with the states of the printer job), so the user's own printers and jobs
# are untouched. Needs gs, cjpeg and python3 (scripts/deps installs them); the pictures need some
# 700 MB of disk in the temporary folder while they are made. Run it pinned to idle cores
# (taskset) on a quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/sample_photo.sh
source "$root/bench/sample_photo.sh"
runs=3
jobs=text,blank,printers,picture
pages=1000,5000,10000,20000,50000
usage() {
  echo "usage: bench/growth.sh [-r RUNS] [-j JOB,...] [-p PAGES,...] [ZUNTAR...]" >&2
  exit 1
}
while getopts "r:j:p:" opt; do
  case $opt in
  r) runs=$OPTARG ;;
  j) jobs=$OPTARG ;;
  p) pages=$OPTARG ;;
  *) usage ;;
  esac
done
shift $((OPTIND - 1))
if ! [[ $runs =~ ^[1-9][0-9]*$ && $pages =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]]; then
  usage
fi
for tool in gs cjpeg python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "growth: $tool is missing (scripts/deps installs it)" >&2
    exit 1
  fi
done
programs=("$@")
if ((${#programs[@]} == 0)); then
  "$root/scripts/run" version >/dev/null
  programs=("${ZUNTAR_RELEASE_DIR:-$root/build-release}/apps/zuntar/zuntar")
fi
for program in "${programs[@]}"; do
  [[ -x $program ]] || {
    echo "growth: $program is not a program" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- The states: per program, one of one printer and one of 200 ----
# Each state's default printer is made by its first command; the 199 others are file-port printers
# of the sample model, added as a user adds them.
make_state() {  # make_state PROGRAM FOLDER PRINTERS
  mkdir -m 700 "$2"
  ZUNTAR_STATE_DIR=$2 "$1" printer list >/dev/null 2>&1
  mkdir -m 700 "$2/ports"
  local i
  for ((i = 2; i <= $3; i++)); do
    ZUNTAR_STATE_DIR=$2 "$1" printer add "Printer $i" --file "$2/ports/printer-$i.prn" >/dev/null
  done
}

# ---- The content ----
# A text of N pages: one short line a page, a form feed between pages.
make_text() {  # make_text PAGES FILE [blank]
  python3 - "$@" <<'EOF'
import sys

pages, path, blank = int(sys.argv[1]), sys.argv[2], len(sys.argv) > 3
words = "of the growth run: a page of text as a letter or a report holds it, line after line, " * 2
with open(path, "w") as f:
    for n in range(pages):
        if blank:
            f.write("\n" * 64)
        else:
            f.write("".join(("%05d.%02d " % (n + 1, line + 1) + words)[:72] + "\n" for line in range(60)))
            f.write("\f" if n + 1 < pages else "")
EOF
}

# The sample picture at about MP million pixels as an interlaced PNG (8-bit RGB, Adam7): each pass's
# pixels gathered row by row, every row with filter type 0, the stream compressed at zlib's level 6.
make_interlaced_png() {  # make_interlaced_png MP PNG
  local size
  size=$(sample_photo "$1" "$2.ppm")
  # shellcheck disable=SC2086 # the width and the height, two words
  python3 - "$2.ppm" "$2" $size <<'EOF'
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
width, height = int(sys.argv[3]), int(sys.argv[4])
stride = width * 3
pixels = memoryview(data)[len(data) - stride * height:]
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
out = open(sys.argv[2], "wb")


def chunk(kind, body):
    out.write(struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body)))


out.write(b"\x89PNG\r\n\x1a\n")
chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 1))
z = zlib.compressobj(6)
idat = bytearray()
for x0, y0, dx, dy in passes:
    cols = (width - x0 + dx - 1) // dx
    if cols <= 0:
        continue
    for y in range(y0, height, dy):
        row = pixels[y * stride:(y + 1) * stride]
        line = bytearray(1 + cols * 3)
        for c in range(3):
            line[1 + c::3] = row[x0 * 3 + c::dx * 3][:cols]
        idat += z.compress(bytes(line))
        if len(idat) >= 1 << 20:
            chunk(b"IDAT", bytes(idat))
            idat.clear()
idat += z.flush()
chunk(b"IDAT", bytes(idat))
chunk(b"IEND", b"")
EOF
  rm -f "$2.ppm"
}

# ---- The jobs: one line each, NAME <tab> STATE (1 or 200) <tab> the job it is compared with (or -) <tab>
# zuntar's arguments (OUT: the program's job file) ----
IFS=, read -r -a wanted <<<"$jobs"
IFS=, read -r -a sizes <<<"$pages"
states=1
: >"$work/jobs.tsv"
for job in "${wanted[@]}"; do
  case $job in
  text | blank)
    for n in "${sizes[@]}"; do
      file=$work/$job$n.txt
      if [[ $job == blank ]]; then
        make_text "$n" "$file" blank
      else
        make_text "$n" "$file"
      fi
      printf '%s %s pages\t1\t-\tprint --output OUT --force %s\n' "$job" "$n" "$file" >>"$work/jobs.tsv"
      printf '%s %s, booklet\t1\t%s %s pages\tprint -o nDuplex=3 --output OUT --force %s\n' "$job" "$n" "$job" "$n" \
        "$file" >>"$work/jobs.tsv"
    done
    ;;
  printers)
    states=200
    make_text 1 "$work/text1.txt"
    {
      printf 'caps, 1 printer\t1\t-\tprinter caps\n'
      printf 'caps, 200 printers\t200\tcaps, 1 printer\tprinter caps\n'
      printf '1 page, 1 printer\t1\t-\tprint --output OUT --force %s\n' "$work/text1.txt"
      printf '1 page, 200 printers\t200\t1 page, 1 printer\tprint --output OUT --force %s\n' "$work/text1.txt"
    } >>"$work/jobs.tsv"
    ;;
  picture)
    sample_photo 200 "$work/photo200.ppm" >/dev/null
    cjpeg -progressive -quality 90 "$work/photo200.ppm" >"$work/photo200p.jpg"
    rm -f "$work/photo200.ppm"
    make_interlaced_png 48 "$work/photo48i.png"
    printf 'progressive JPEG 200 MP\t1\t-\tprint --output OUT --force %s\n' "$work/photo200p.jpg" >>"$work/jobs.tsv"
    printf 'interlaced PNG 48 MP\t1\t-\tprint --output OUT --force %s\n' "$work/photo48i.png" >>"$work/jobs.tsv"
    ;;
  *)
    echo "growth: no job $job" >&2
    exit 1
    ;;
  esac
done
for i in "${!programs[@]}"; do
  make_state "${programs[$i]}" "$work/state$i-1" 1
  if ((states == 200)); then
    make_state "${programs[$i]}" "$work/state$i-200" 200
  fi
done

# ---- Measured ----
python3 - "$work" "$runs" "${programs[@]}" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

work, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]


def run(program, index, states, arguments):
    """CPU seconds (user + system), wall seconds and peak memory (MiB) of one finished run."""
    env = dict(os.environ, ZUNTAR_STATE_DIR=os.path.join(work, "state%d-%s" % (index, states)))
    words = [os.path.join(work, "out%d.pxl" % index) if w == "OUT" else w for w in arguments.split()]
    start = time.monotonic()
    with open(os.path.join(work, "run.log"), "wb") as log:
        child = subprocess.Popen([program] + words, stdout=log, stderr=subprocess.STDOUT, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.stderr.write(open(os.path.join(work, "run.log"), errors="replace").read())
        sys.exit("growth: failed: %s %s" % (program, arguments))
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024.0


print("%d runs a point; medians; x: the CPU time as a multiple of the same program's in the job named after "
      "the colon" % runs)
print("%-26s %-8s %9s %9s %10s %8s" % ("job", "program", "cpu s", "wall s", "peak MiB", "x"))
cpu_of = {}
for line in open(os.path.join(work, "jobs.tsv")):
    name, states, compared, arguments = line.rstrip("\n").split("\t")
    results = [[] for _ in programs]
    for r in range(runs):
        order = list(range(len(programs)))
        if r % 2:
            order.reverse()
        for i in order:
            results[i].append(run(programs[i], i, states, arguments))
    for i, runs_of in enumerate(results):
        cpu, wall, peak = (statistics.median(x[k] for x in runs_of) for k in range(3))
        cpu_of[(i, name)] = cpu
        ratio = "%.2f: %s" % (cpu / cpu_of[(i, compared)], compared) if (i, compared) in cpu_of else ""
        print("%-26s %-8s %9.3f %9.3f %10.1f %s" % (name, "#%d" % (i + 1), cpu, wall, peak, ratio))
        sys.stdout.flush()
print("(programs: %s)" % ", ".join("#%d %s" % (i + 1, p) for i, p in enumerate(programs)))
EOF
