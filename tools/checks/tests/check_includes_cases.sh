#!/usr/bin/env bash
# Runs check_includes.sh on small trees, one include each, and checks its verdict: the module
# border (no module includes another module's folder but its exports.h; common includes no module),
# with the places that stand aside (tests, fuzz targets, the readout); and the layers of ZUNTAR_U (its
# settings core includes nothing of its user interface).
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

# layer_case NAME FILE INCLUDE EXPECTED(pass|fail): the settings core of ZUNTAR_U and its user
# interface.
layer_case() {
    local name=$1 file=$2 include=$3 expected=$4
    local tree h
    tree=$(mktemp -d)
    for h in dialogs/paper/user_paper.h pages/layout/page_layout.h preview/page_view.h presets/easyset_page.h \
        presets/easyset_apply.h sheet/msg_box.h sheet/stop_icons.h sheet/sheet_context.h sheet/cst_effects.h \
        constraints/do_constraints.h store/watermark_sets.h; do
        mkdir -p "$(dirname "$tree/driver/dproc/$h")"
        : >"$tree/driver/dproc/$h"
    done
    mkdir -p "$(dirname "$tree/$file")"
    printf '#include "%s"\n' "$include" >"$tree/$file"
    verdict "$name" "$tree" "$expected" "*settings core stays below*"
}

layer_case "the settings ranges take a dialog's bounds" driver/dproc/devmode/r.cpp dproc/dialogs/paper/user_paper.h fail
layer_case "a constraint reads the Layout page" driver/dproc/constraints/l.cpp dproc/pages/layout/page_layout.h fail
layer_case "a settings file reads the preview" driver/dproc/settings_file/s.cpp dproc/preview/page_view.h fail
layer_case "a settings file reads the preset page" driver/dproc/settings_file/i.cpp dproc/presets/easyset_page.h fail
layer_case "a store shows a message box" driver/dproc/store/w.h dproc/sheet/msg_box.h fail
layer_case "a constraint sets stop icons" driver/dproc/constraints/option_limits.cpp dproc/sheet/stop_icons.h fail
layer_case "the core reads a store" driver/dproc/devmode/r.cpp dproc/store/watermark_sets.h pass
layer_case "the core reads the sheet's context" driver/dproc/constraints/l.cpp dproc/sheet/sheet_context.h pass
layer_case "the core reads the preset kinds" driver/dproc/settings_file/i.cpp dproc/presets/easyset_apply.h pass
layer_case "the engine shows its own effects" driver/dproc/constraints/do_constraints.cpp dproc/sheet/cst_effects.h fail
layer_case "the window side of an evaluation calls the engine" driver/dproc/sheet/cst_window.cpp dproc/constraints/do_constraints.h pass
layer_case "a dialog reads a store and a page" driver/dproc/dialogs/paper/d.cpp dproc/pages/layout/page_layout.h pass

cases_end "check_includes cases: all as expected"
