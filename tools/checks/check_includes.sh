#!/usr/bin/env bash
# Includes of the project's C++ code.
#
# Everywhere: a quoted include names a file from one of the include roots below, never relative
# to the including file ("../kernel/internal.h" or a bare "internal.h" both fail), so that a name
# never depends on include order and moving a file is one substitution.
#
#   driver/                    driver code ("common/model/vpd_reader.h")
#   platform/include/          the platform as driver code sees it ("winplat/windows.h")
#   platform/control/include/  the platform's controls for programs and tests ("platctl/control.h")
#   platform/testkit/include/  the test kit ("testkit/testkit.h")
#   platform/                  the platform's own headers, for the platform only ("kernel/internal.h")
#   tools/                     build tools and test-side readers ("vpdc/vpdc.h", "pxl/pxl_reader.h")
#   apps/                      the command line's own headers ("zuntar/cli.h")
#   outside/                   the neighbours' stand-ins ("dlgres/exports.h")
#
# The driver's own code (driver/, but not its tests, fuzz targets and test support) reaches the
# operating system only through the platform stand-in: it includes C++ standard headers,
# "winplat/..." and files of driver/, and nothing else: no POSIX, SQLite, FreeType or libpng
# header, no platform control or test-kit header, nothing of platform/ beyond platform/include.
# The command line (apps/) reaches the driver only through module exports ("*/exports.h") and
# "readout/readout.h".
#
# Module borders: the six modules of driver/ (dproc, duicore, drender, ljpeg, rindfnt, ddproc) are
# separate libraries that find each other at run time. The code of one module includes nothing of
# another module's folder but its "exports.h", the way others bind it; driver/common/ includes
# nothing of any module but those exports. A record, id or routine that two modules share lives in
# driver/common/<topic>/. Tests, fuzz targets, driver/testsupport/ and driver/readout/ (what the
# command shows of the driver's internals) are aside.
#
# Layers of ZUNTAR_U: the settings core (dproc/devmode/, constraints/, settings_file/ and the
# stores and bounds of dproc/store/) lies below the user interface. It includes nothing of
# dproc/dialogs/, pages/ or preview/, nor the preset area's page (presets/easyset_page.h), nor a
# header of dproc/sheet/ but the four that hold data the core reads: sheet_context.h (the sheet's
# settings and context), text_utils.h (texts and numbers), input_rules.h (the model's input rules)
# and page_services.h (the device setting flags and the rule-number reader). What an evaluation of
# the constraints does to a window (DoConstraints, its effects and stop icons) lives in sheet/, above
# the engine.
set -u
root=${1:?usage: check_includes.sh SOURCE_ROOT}
cd "$root" || exit 2
std='algorithm|any|array|atomic|bit|bitset|cassert|cctype|cerrno|cfloat|charconv|chrono|cinttypes|climits|clocale|cmath|compare|complex|concepts|condition_variable|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|cuchar|cwchar|cwctype|deque|exception|execution|filesystem|format|forward_list|fstream|functional|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|limits|list|locale|map|memory|memory_resource|mutex|new|numbers|numeric|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator|set|shared_mutex|source_location|span|sstream|stack|stdexcept|streambuf|string|string_view|system_error|thread|tuple|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version'
status=0
fail() { echo "$1"; status=1; }
modules='dproc|duicore|drender|ljpeg|rindfnt|ddproc'


# Sets `base` to the root a quoted include is found in, or to nothing.
find_root() {
    local r
    base=
    for r in driver platform/include platform/control/include platform/testkit/include platform tools apps outside; do
        if [[ -f "$r/$1" ]]; then base=$r; return; fi
    done
}

# Every include line of the tree, as FILE:LINE:TEXT, in one pass.
while IFS= read -r line; do
    f=${line%%:*}
    rest=${line#*:}
    num=${rest%%:*}
    text=${rest#*:}
    driver_code=
    if [[ $f == driver/* && ! $f =~ /(tests|fuzz)/ && $f != driver/testsupport/* ]]; then
        driver_code=1
    fi
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
        h=${BASH_REMATCH[1]}
        if [[ -n $driver_code && ! $h =~ ^($std)$ ]]; then
            fail "$f:$num: <$h> is not a C++ standard header (driver code reaches the system through winplat/)"
        fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        h=${BASH_REMATCH[1]}
        if [[ $h == *..* || $h == ./* ]]; then
            fail "$f:$num: \"$h\" is a relative path; write it from an include root"
            continue
        fi
        find_root "$h"
        if [[ -z $base ]]; then
            fail "$f:$num: \"$h\" is not found from an include root"
            continue
        fi
        if [[ -n $driver_code && $base != driver && $base != platform/include ]]; then
            fail "$f:$num: \"$h\" ($base) is not for driver code: only winplat/ and driver/ headers are"
        fi
        if [[ -n $driver_code && $base == driver ]]; then
            own=${f#driver/}
            own=${own%%/*}
            target=${h%%/*}
            if [[ $target =~ ^($modules)$ && $target != "$own" && $own != readout && $h != "$target/exports.h" ]]; then
                fail "$f:$num: \"$h\" is inside module $target: share it through driver/common/<topic>/, or bind $target through $target/exports.h"
            fi
            if [[ $f =~ ^driver/dproc/(devmode|constraints|settings_file|store)/ ]]; then
                if [[ $h =~ ^dproc/(dialogs|pages|preview)/ || $h == dproc/presets/easyset_page.h ]]; then
                    fail "$f:$num: \"$h\" is the user interface: the settings core stays below it (its data goes to dproc/store/)"
                elif [[ $h == dproc/sheet/* && ! $h =~ ^dproc/sheet/(sheet_context|text_utils|input_rules|page_services)\.h$ ]]; then
                    fail "$f:$num: \"$h\" is a window header of the sheet: the settings core stays below the user interface"
                fi
            fi
        fi
        if [[ $f == apps/* && $base == driver && $h != readout/readout.h && $h != */exports.h ]]; then
            fail "$f:$num: \"$h\" is private to the driver: the command line uses exports.h and readout/readout.h"
        fi
        if [[ $base == platform && $f != platform/* ]]; then
            fail "$f:$num: \"$h\" is the platform's own header; outside platform/ use winplat/ or platctl/"
        fi
    fi
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include' --include='*.cpp' --include='*.h' --include='*.hpp' \
             --include='*.inc' --include='*.c' driver platform apps bench tools outside models)
if [[ $status -eq 0 ]]; then echo "includes: every include from a root; driver code on standard and platform headers only; no module includes another's folder; the settings core below the user interface"; fi
exit $status
