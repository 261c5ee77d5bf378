// The font settings dialog: its display table ("Dlg_FontSetting": the caption, the labels of its
// controls and the text it shows for no printer font, which it hands on), and the font download
// methods.
#include <iterator>

#include "dproc/dialogs/font/font_setting_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{T}, {}, "PrinterFontNotUse"},
    {{IDD_FONT_SETTING}, {}, "Dlg_FontSetting"},
    {{IDC_FONTSET_DOWNLOAD_LABEL}, {}, "FontDownload"},
    {{IDC_FONTSET_SUBSTITUTE}, {}, "FontSubstitute"},
    {{IDC_FONTSET_TABLE_GROUP}, {}, "FontSubTable"},
    {{IDC_FONTSET_TT_HEADING}, {}, "TrueTypeFontList"},
    {{IDC_FONTSET_PRN_HEADING}, {}, "PrinterFontList"},
    {{IDC_FONTSET_EDIT_GROUP}, {}, "EditFontSubTable"},
    {{IDC_FONTSET_FACE_LABEL}, {}, "TrueTypeFont"},
    {{IDC_FONTSET_PRN_LABEL}, {}, "PrinterFont"},
    {},
};

const UiTextDef kUiTexts[] = {
    {UT_PrinterFontNotUse, "PrinterFontNotUse", u"<Not use>", kDispTextChars},
};

const DispHandOn kHandOn = {HandOnRows::TextOnly, kUiTexts, {}, nullptr};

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
