// The display table of the version dialog ("Dlg_VersionInfo") and the texts it hands on: the word
// before the driver version and the three notice lines.
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_VERSION_INFO}, {}, "Dlg_VersionInfo"},
    {{T}, {}, "Version_Driver"},
    {{IDC_VERSION_INFO_LABEL}, {}, "DriverInfo"},
    {{IDC_VERSION_CLOSE}, {}, "VersionInfo_Close"},
    {{T}, {}, "Version_Core"},
    {{T}, {}, "Version_Sub"},
    {{T}, {}, "Version_VPD"},
    {{T}, {}, "Copyright1"},
    {{T}, {}, "Copyright2"},
    {{T}, {}, "Copyright3"},
    {},
};

const UiTextDef kUiTexts[] = {
    {UT_VersionDriver, "Version_Driver", u"Version", kDispTextChars},
    {UT_Copyright1, "Copyright1", u"", kDispTextChars},
    {UT_Copyright2, "Copyright2", u"", kDispTextChars},
    {UT_Copyright3, "Copyright3", u"", kDispTextChars},
};

const DispHandOn kHandOn = {HandOnRows::AllWithText, kUiTexts, {}, nullptr};

}  // namespace

const DispTableDef kDispTable_Dlg_VersionInfo = {g_rows, &kHandOn};
