#!/usr/bin/env bash
# One way in and one way out for files: outside the reader and the writer (tools/outfile), no code of
# the command, the platform, the driver, the neighbours' stand-ins or the tools opens a file by its
# name. The reader decides on a path before it opens it (no FIFO, device or socket is ever opened)
# and the writer writes whole files that nothing planted can redirect; a call that opens a file by
# name anywhere else would skip both.
#
# Found: the system's opens (open, openat, creat, fopen, freopen, mkstemp, mkostemp, mkfifo, mknod,
# dlopen), the standard streams (ifstream, ofstream, fstream) and SQLite's open. The platform's
# CreateFileW is not among them: it opens an existing file only through the reader's decision and
# creates a new one only by its name alone (outfile::CreateNewFile). Driver code reaches no POSIX
# header (check_includes.sh), so there only the standard library's opens are looked for.
#
# Aside: tests, fuzz targets, the test kit, benchmarks, and a folder opened as a folder
# (O_DIRECTORY, opendir). A call that must open by name all the same carries the reason on its own
# line or the line above it: "// opens by name: WHY" (a library loaded by the dynamic linker, the
# state database that SQLite opens).
set -u
root=${1:?usage: check_file_roads.sh SOURCE_ROOT}
cd "$root" || exit 2
find apps platform driver outside tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
    -not -path '*/tests/*' -not -path '*/fuzz/*' -not -path 'platform/testkit/*' \
    -not -path 'tools/outfile/*' -not -path 'tools/checks/*' -not -path 'tools/bench/*' -print0 | sort -z |
    xargs -0 perl -ne '
        BEGIN {
            $posix = qr/\b(?:open|openat|open64|openat2|creat|fopen|freopen|mkstemp|mkostemp|mkfifo|mknod|dlopen)\s*\(|\b(?:std::)?(?:i|o)?fstream\b|sqlite3_open|\bopen_v2\s*\(/;
            $stdlib = qr/\b(?:fopen|freopen)\s*\(|\b(?:std::)?(?:i|o)?fstream\b/;
            $status = 0;
        }
        my $line = $_;
        my $code = $line;
        $code =~ s/"(?:[^"\\]|\\.)*"/""/g;   # no string literal
        $code =~ s{//.*}{};                       # no comment
        my $pattern = $ARGV =~ m{^driver/} ? $stdlib : $posix;
        my $reason = qr{// opens by name: \S};
        if ($code =~ $pattern && $code !~ /O_DIRECTORY/ && $code !~ /^\s*#/ && $line !~ $reason && $prev !~ $reason) {
            (my $shown = $line) =~ s/^\s+//;
            print "$ARGV:$.: opens a file by name outside the reader and writer (tools/outfile): $shown";
            $status = 1;
        }
        $prev = $line;
        if (eof) { close ARGV; $prev = ""; }
        END {
            print "file roads: no file opened by name outside the reader and writer\n" unless $status;
            exit $status;
        }
    '
