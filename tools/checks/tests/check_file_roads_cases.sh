#!/usr/bin/env bash
# Runs check_file_roads.sh on small trees, one line of code each, and checks its verdict: an open
# by name outside the reader and writer is found, what stands aside is not.
set -u
check=${1:?usage: check_file_roads_cases.sh CHECK_FILE_ROADS_SH}
. "$(dirname "$0")/case_kit.sh"

# case NAME FILE LINE EXPECTED(pass|fail)
case_() {
    local name=$1 file=$2 line=$3 expected=$4
    local tree
    tree=$(mktemp -d)
    mkdir -p "$tree/apps" "$tree/platform" "$tree/driver" "$tree/outside" "$tree/tools" "$(dirname "$tree/$file")"
    printf '%s\n' "$line" >"$tree/$file"
    verdict "$name" "$tree" "$expected" "*$file:*opens a file by name*"
}

case_ "the command opens a file itself" apps/zuntar/a.cpp '    const int fd = open(path.c_str(), O_RDONLY);' fail
case_ "the platform reads with a stream" platform/kernel/b.cpp '    std::ifstream in(path);' fail
case_ "a stand-in writes with stdio" outside/devif/c.cpp '    FILE* f = fopen(path, "a");' fail
case_ "a tool makes a FIFO" tools/pxl/d.cpp 'mkfifo(path, 0600);' fail
case_ "SQLite opens a file" platform/store/e.cpp '  rc = Sqlite().open_v2(p, &db, 0, nullptr);' fail
case_ "driver code reads with a stream" driver/dproc/f.cpp '    std::ofstream out(name);' fail
case_ "a reason on the line above" platform/kernel/g.cpp $'    // opens by name: the dynamic linker loads it\n    dlopen(p, RTLD_NOW);' pass
case_ "a reason without words" platform/kernel/h.cpp $'    // opens by name:\n    dlopen(p, RTLD_NOW);' fail
case_ "a folder opened as a folder" platform/kernel/i.cpp '    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);' pass
case_ "the word in a text" apps/zuntar/j.cpp '    Fail("the dialog is open (close it)");' pass
case_ "the word in a comment" apps/zuntar/k.cpp '    x = 1;  // open(path) would wait' pass
case_ "a driver function named open" driver/ddproc/l.cpp '    return open ? open(templates, owner) : 0;' pass
case_ "the reader itself" tools/outfile/input_file.cpp '    int fd = open(path.c_str(), O_PATH);' pass
case_ "a test" apps/zuntar/tests/m.cpp '    std::ofstream(path) << bytes;' pass
case_ "a fuzz target" platform/store/fuzz/n.cpp '    fopen(path, "r");' pass

cases_end "check_file_roads cases: all as expected"
