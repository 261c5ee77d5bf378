#!/usr/bin/env bash
# Runs check_includes.sh on small trees, one include each, and checks its verdict: the module
# border (no module includes another module's folder but its exports.h; common includes no module),
# with the places that stand aside (tests, fuzz targets, the readout).
set -u
check=${1:?usage: check_includes_cases.sh CHECK_INCLUDES_SH}
. "$(dirname "$0")/case_kit.sh"

# case NAME FILE INCLUDE EXPECTED(pass|fail)
case_() {
    local name=$1 file=$2 include=$3 expected=$4
    local tree
    tree=$(mktemp -d)
    mkdir -p "$tree/driver/dproc/sheet" "$tree/driver/ddproc/snmp" "$tree/driver/common/device" "$(dirname "$tree/$file")"
    : >"$tree/driver/dproc/sheet/sheet_host.h"
    : >"$tree/driver/dproc/exports.h"
    : >"$tree/driver/ddproc/snmp/mib_records.h"
    : >"$tree/driver/ddproc/exports.h"
    : >"$tree/driver/common/device/mib_records.h"
    printf '#include "%s"\n' "$include" >"$tree/$file"
    verdict "$name" "$tree" "$expected" "*is inside module*"
}

case_ "ZUNTAR_U includes a record of ZUNTAR_D's folder" driver/dproc/dialogs/a.cpp ddproc/snmp/mib_records.h fail
case_ "ZUNTAR_D includes a header of ZUNTAR_U's sheet" driver/ddproc/dialogs/b.cpp dproc/sheet/sheet_host.h fail
case_ "ZUNTAR_C includes ZUNTAR_U's folder from a header" driver/duicore/events/c.h dproc/sheet/sheet_host.h fail
case_ "common includes a module's folder" driver/common/device/d.cpp ddproc/snmp/mib_records.h fail
case_ "the record shared through common" driver/dproc/dialogs/a.cpp common/device/mib_records.h pass
case_ "a module bound through its exports" driver/duicore/events/c.cpp dproc/exports.h pass
case_ "a module's own folder" driver/ddproc/dialogs/b.cpp ddproc/snmp/mib_records.h pass
case_ "a test of one module reads another's record" driver/dproc/tests/t.cpp ddproc/snmp/mib_records.h pass
case_ "a fuzz target" driver/ddproc/fuzz/f.cpp dproc/sheet/sheet_host.h pass
case_ "the readout shows the internals" driver/readout/r.cpp dproc/sheet/sheet_host.h pass

cases_end "check_includes cases: all as expected"
