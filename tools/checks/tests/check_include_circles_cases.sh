#!/usr/bin/env bash
# Runs check_include_circles.sh on small trees and checks its verdict: a circle planted across two
# folders is found, also when it closes through a .cpp and its header; a circle inside one folder
# and a one-way chain are let be.
set -u
check=${1:?usage: check_include_circles_cases.sh CHECK_INCLUDE_CIRCLES_SH}
. "$(dirname "$0")/case_kit.sh"

# case NAME EXPECTED(pass|fail) FILE=INCLUDE...: each FILE made with one quoted include (or none,
# for FILE=) under driver/.
case_() {
    local name=$1 expected=$2
    shift 2
    local tree entry file inc
    tree=$(mktemp -d)
    for entry in "$@"; do
        file=${entry%%=*}
        inc=${entry#*=}
        mkdir -p "$(dirname "$tree/driver/$file")"
        if [[ -n $inc ]]; then
            printf '#include "%s"\n' "$inc" >>"$tree/driver/$file"
        else
            : >>"$tree/driver/$file"
        fi
    done
    verdict "$name" "$tree" "$expected" "*include circle across folders*"
}

case_ "two headers of two folders include each other" fail \
    m/a/x.h=m/b/y.h m/b/y.h=m/a/x.h
case_ "the circle closes through a .cpp and its header" fail \
    m/a/x.h= m/a/x.cpp=m/b/y.h m/b/y.h= m/b/y.cpp=m/a/x.h
case_ "three folders in a ring" fail \
    m/a/x.h=m/b/y.h m/b/y.h=m/c/z.h m/c/z.h=m/a/x.h
case_ "a circle inside one folder" pass \
    m/a/x.h=m/a/y.h m/a/y.h=m/a/x.h
case_ "a one-way chain across folders" pass \
    m/a/x.cpp=m/b/y.h m/b/y.h=m/c/z.h m/c/z.h=
case_ "a test including both sides" pass \
    m/a/x.h= m/b/y.h=m/a/x.h m/tests/t.cpp=m/b/y.h m/tests/t.cpp=m/a/x.h

cases_end "check_include_circles cases: all as expected"
