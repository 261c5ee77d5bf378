// The font settings dialog: its display table ("Dlg_FontSetting") with the text it shows for no
// printer font, which it hands on, and the font download methods.
#include <iterator>

#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{T}, {}, "PrinterFontNotUse"},
    {},
};

const UiTextDef kUiTexts[] = {
    {UT_PrinterFontNotUse, "PrinterFontNotUse", u"<Not use>", kDispTextChars},
};

const DispHandOn kHandOn = {HandOnRows::AllWithText, kUiTexts, {}, nullptr};

const OPTIONROW kDownload[] = {
    OptionRow("FontDownloadAuto", 0),
    OptionRow("OutlineDownload", 1),
    OptionRow("BitmapDownload", 2),
    OptionRow("NativeTTDownload", 3),
    OptionEndRow(),
};
OPTIONROW g_download[std::size(kDownload)];

}  // namespace

const DispTableDef kDispTable_Dlg_FontSetting = {g_rows, &kHandOn};
const OptionTableRows kOptionTable_FontDownload = TableRows(kDownload, g_download);
