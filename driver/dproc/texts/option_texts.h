// The built-in option tables of the pages and dialogs, and how they get their texts.
//
// An option table is an array of rows of one size that begin with OPTIONHEAD and the display text,
// ended by a row with an empty key; its keys and ids are built in and only the texts come from the
// model file, by key (LoadOptionTexts). The page or dialog that owns a table defines its rows in its
// own folder (OptionTableRows, below); the list here names each table once.
#pragma once

#include <cstddef>
#include <string>

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

#pragma pack(push, 1)

// The row head of the packed row kinds below, whose rows follow each other at odd sizes: the same
// fields as OPTIONHEAD, read and written unaligned.
struct OPTIONHEADP {
    DWORD cbRow;
    CHAR szKey[32];
    LONG nId;
    LONG nFlag;
    DWORD dwIconId;
};

// Server and header/footer device-setting lists (145 bytes): one byte behind the text.
struct OPTIONROW145 {
    OPTIONHEADP hd;
    WCHAR szText[48];
    BYTE bByDevice;  // the device named this entry
};

// N-up and copy-protect string lists (146 bytes): two bytes of list data behind the text (the
// N-up lists: the host's string id of the entry).
struct OPTIONROW146 {
    OPTIONHEADP hd;
    WCHAR szText[48];
    WORD wData;
};

// Colour-adjustment profile lists (241 bytes): the same profile's names for text, images and
// graphics, and a byte.
struct PROFOPTIONROW {
    OPTIONHEADP hd;
    WCHAR szText[48];
    CHAR szTextKey[32];
    CHAR szImgKey[32];
    CHAR szGraphKey[32];
    BYTE bFlag;
};

#pragma pack(pop)

// Per-page list columns (152 bytes): a column and the option list its cells choose from.
struct PERPAGECOLROW {
    OPTIONHEAD hd;
    WCHAR szText[48];
    const void* pList;
};

// The columns of the per-page list: the option ids of its PERPAGECOLROW rows.
enum PerPageColumn : LONG {
    PPC_PrintType = 1,
    PPC_PaperSource = 2,
    PPC_Staple = 3,
    PPC_StapleEnd = 4,
    PPC_HolePunch = 5,
    PPC_TabPaper = 6,
    PPC_Caption = 8,
};

static_assert(sizeof(OPTIONHEADP) == sizeof(OPTIONHEAD) && alignof(OPTIONHEADP) == 1);
static_assert(sizeof(OPTIONROW145) == 145 && offsetof(OPTIONROW145, bByDevice) == 144);
static_assert(sizeof(OPTIONROW146) == 146 && offsetof(OPTIONROW146, wData) == 144);
static_assert(sizeof(PROFOPTIONROW) == 241 && offsetof(PROFOPTIONROW, szGraphKey) == 208);
static_assert(sizeof(PERPAGECOLROW) == 152 && offsetof(PERPAGECOLROW, szText) == 48 &&
              offsetof(PERPAGECOLROW, pList) == 144);

// Any row of any kind, read and written through its bytes (rows of the packed kinds are not
// aligned): the key at byte 4, the option id at byte 36, the text at byte 48.
LPCSTR OptionRowKeyAt(const void* row);
LONG OptionRowIdAt(const void* row);
void GetOptionRowTextAt(const void* row, DWORD cchText, LPWSTR out, DWORD cchOut);
void SetOptionRowTextAt(void* row, DWORD cchText, LPCWSTR text);

// Characters of a row's display text (with the terminator): 32 in the 240- and 288-byte rows of
// the model's finishing lists, 48 in every other kind.
DWORD OptionTextChars(DWORD rowSize);

// The kind of an option table: which of the pages' lists it is. The model loader names it with
// each table it fills; it changes nothing in how the table gets its texts.
enum class OptionKind {
    Nup = 1,           // N-up choices
    NupStyle = 2,      // N-up page orders
    DoubleSides = 3,   // print types
    BindingEdge = 4,   // binding edges
    SeparatePage = 5,  // separator pages
    Overlay = 7,       // overlay pages and placement
    WatermarkStyle = 8,
    WatermarkColor = 9,
    WatermarkFrame = 10,
    ImageCompression = 11,
    FontDownload = 12,
    HeaderFooterType = 15,
    HeaderFooterPages = 16,
    HeaderFooterColor = 17,
    HeaderFooterDatePages = 18,
    HeaderFooterPrintPage = 19,
    Plain = 20,           // a list of choices with nothing of its own
    PerPageSetting = 21,  // per-page settings, list names and columns
    PerPageList = 23,     // the choices of the per-page, tab paper and tab text dialogs
    HolePunch = 25,       // the model's own finishing lists
    Folding = 26,
    Combination = 27,
    OutputOrder = 28,
    SelectColor = 30,
    TwoColors = 31,
    Pattern = 33,
    ColorAdjustObject = 34,  // the colour adjustment lists
    ColorMatchType = 35,
    PureBlack = 36,
    Screen = 37,
    Smoothing = 38,
    CopyProtectStamp = 39,  // the copy protect lists
    CopyProtectDateTime = 41,
    CopyProtectColor = 42,
    CopyProtectPattern = 43,
    CopyProtectPatternSize = 44,
    CopyProtectPatternOverwrite = 45,
    CopyProtectAngle = 46,
    Marvisto = 47,
    MatchBalance = 48,
    ScreenSmooth = 49,
    CopyProtectText = 51,  // the copy protect edit dialog's texts and patterns
    CopyProtectEditPattern = 52,
    ServerSetting = 53,       // authentication servers
    HeaderFooterDevice = 54,  // the device's header and footer settings
    Profile = 55,             // colour profiles
};

// Gives the rows of one table their texts from `section`: for each string item along the
// section's chain, the first row (walking in steps of rowSize up to the first empty key) whose key
// equals the item's name without regard to case takes the item's UTF-16 value, cut to the row's
// text field. Items no row names, and empty values, change nothing. `kind` names the table kind
// and changes nothing here. 0 when the section is absent, else 1.
BOOL LoadOptionTexts(VPDFILE* vf, LPCSTR section, void* firstRow, DWORD rowSize, OptionKind kind);

// The built-in option tables, one line each, in the order the model loader fills them (the
// per-page columns, filled by hand-on, last). ROWS(name, section, kind): a table whose page or
// dialog defines its rows, as `const OptionTableRows kOptionTable_<name>` in its own folder;
// NO_ROWS(name, section, kind, Row): a table of Row without rows yet (only its end row). `section`
// gives the texts (null: none); `kind` is its OptionKind.
#define ZUNTAR_OPTION_TABLES(ROWS, NO_ROWS)                                                                            \
    ROWS(ServerSetting, "ServerSetting", ServerSetting)                                                                \
    ROWS(Nup, "Nup", Nup)           /* the full N-up table: N-up and poster rows */                                    \
    ROWS(NupHosted, nullptr, Nup)   /* the same rows, for hosted sheets on NT 4 */                                     \
    ROWS(NupNoPoster, nullptr, Nup) /* without the poster rows */                                                      \
    ROWS(NupNoPosterHosted, nullptr, Nup)                                                                              \
    ROWS(NupStyle, "NupStyle", NupStyle)                                                                               \
    ROWS(NupStyleHorz, nullptr, NupStyle)   /* the horizontal page orders */                                           \
    ROWS(NupStyleVert, nullptr, NupStyle)   /* the vertical page orders */                                             \
    ROWS(NupStyleCorner, nullptr, NupStyle) /* the corner page orders */                                               \
    ROWS(DoubleSides, "DoubleSides", DoubleSides)                                                                      \
    ROWS(BindingEdge_PRN_Portrait, "BindingEdge_PRN_Portrait", BindingEdge)                                            \
    ROWS(BindingEdge_PRN_Landscape, "BindingEdge_PRN_Landscape", BindingEdge)                                          \
    ROWS(BindingEdge_MFP, "BindingEdge_MFP", BindingEdge)                                                              \
    ROWS(BindingEdge_PS, "BindingEdge_PS", BindingEdge)                                                                \
    ROWS(BorderLine, "BorderLine", Plain)                                                                              \
    ROWS(BookletBinding_Port, "BookletBinding_Port", Plain)                                                            \
    ROWS(BookletBinding_Land, "BookletBinding_Land", Plain)                                                            \
    ROWS(PrintPosition, nullptr, Plain)    /* the print position radios' values */                                     \
    ROWS(FrontCover, "FrontCover", Plain)  /* the covers the driver prints */                                          \
    ROWS(FrontCover2, "FrontCover", Plain) /* the covers the device adds */                                            \
    ROWS(BackCover, "BackCover", Plain)                                                                                \
    ROWS(BackCover2, "BackCover", Plain)                                                                               \
    NO_ROWS(SeparatePage, "SeparatePage", SeparatePage, OPTIONROW)                                                     \
    ROWS(PerPageSetting, "PerPageSetting", PerPageSetting) /* the ten lists of the Cover Page page */                  \
    ROWS(PerPageListName, nullptr, PerPageSetting)         /* the ten per-page list names */                           \
    ROWS(PerPageListStapleEnd, "PerPageListStapleEnd", PerPageList)                                                    \
    ROWS(PerPageListHolePunch, "PerPageListHolePunch", PerPageList)                                                    \
    ROWS(PerPageListTabPaper, "PerPageListTabPaper", PerPageList)                                                      \
    ROWS(TabPaperNumofTab, "TabPaperNumofTab", PerPageList)                                                            \
    ROWS(PerPageTabPosition, "PerPageTabPosition", PerPageList)                                                        \
    ROWS(TabTextOrientation, "TabTextOrientation", PerPageList)                                                        \
    ROWS(TabTextPositionV, "TabTextPositionV", PerPageList)                                                            \
    ROWS(TabTextPositionH, "TabTextPositionH", PerPageList)                                                            \
    ROWS(TabTextFontStyle, "TabTextFontStyle", PerPageList)                                                            \
    ROWS(HFE_SelectDevSetting, "HFE_SelectDevSetting", HeaderFooterDevice)                                             \
    ROWS(HFE_PagetoPrint, "HFE_PagetoPrint", Plain)                                                                    \
    ROWS(HFE_TextColor, "HFE_TextColor", Plain)                                                                        \
    ROWS(Ovl_Pages, "Ovl_Pages", Overlay)                                                                              \
    ROWS(Ovl_Placement, "Ovl_Placement", Overlay)                                                                      \
    ROWS(WM_Style, "WM_Style", WatermarkStyle)                                                                         \
    ROWS(WM_Color, "WM_Color", WatermarkColor)                                                                         \
    ROWS(WM_Box, "WM_Box", WatermarkFrame)                                                                             \
    NO_ROWS(HF_Type, "HF_Type", HeaderFooterType, OPTIONROW)                                                           \
    NO_ROWS(HF_PagetoPrint, "HF_PagetoPrint", HeaderFooterPages, OPTIONROW)                                            \
    NO_ROWS(HF_Color, "HF_Color", HeaderFooterColor, OPTIONROW)                                                        \
    NO_ROWS(HF_DatePagetoPrint, "HF_DatePagetoPrint", HeaderFooterDatePages, OPTIONROW)                                \
    NO_ROWS(HF_PrintPage, "HF_PrintPage", HeaderFooterPrintPage, OPTIONROW)                                            \
    NO_ROWS(CP_FixedStamp, "CP_FixedStamp", CopyProtectStamp, OPTIONROW)                                               \
    NO_ROWS(CP_RecordStamp, "CP_RecordStamp", CopyProtectStamp, OPTIONROW)                                             \
    NO_ROWS(CP_Date, "CP_Date", CopyProtectDateTime, OPTIONROW)                                                        \
    NO_ROWS(CP_Time, "CP_Time", CopyProtectDateTime, OPTIONROW)                                                        \
    NO_ROWS(CP_Color, "CP_Color", CopyProtectColor, OPTIONROW)                                                         \
    NO_ROWS(CP_Pattern, "CP_Pattern", CopyProtectPattern, OPTIONROW)                                                   \
    NO_ROWS(CP_PatternSize, "CP_PatternSize", CopyProtectPatternSize, OPTIONROW)                                       \
    NO_ROWS(CP_PatternOverWrite, "CP_PatternOverWrite", CopyProtectPatternOverwrite, OPTIONROW)                        \
    NO_ROWS(CP_Angle, "CP_Angle", CopyProtectAngle, OPTIONROW)                                                         \
    ROWS(DateFormat, "DateFormat", Plain)                                                                              \
    ROWS(TimeFormat, "TimeFormat", Plain)                                                                              \
    ROWS(DPE_DateTimePagetoPrint, "DPE_DateTimePagetoPrint", Plain)                                                    \
    ROWS(DPE_DateTimeColor, "DPE_DateTimeColor", Plain)                                                                \
    ROWS(DPE_DateTimePosition, "DPE_DateTimePosition", Plain)                                                          \
    ROWS(DPE_PageNumPrintCover, "DPE_PageNumPrintCover", Plain)                                                        \
    ROWS(DPE_PageNumColor, "DPE_PageNumColor", Plain)                                                                  \
    ROWS(DPE_PageNumPosition, "DPE_PageNumPosition", Plain)                                                            \
    ROWS(CPE_CP_Color, "CPE_CP_Color", Plain)                                                                          \
    ROWS(CPE_SS_Color, "CPE_SS_Color", Plain)                                                                          \
    ROWS(CPE_String, "CPE_String", CopyProtectText)                                                                    \
    ROWS(CPE_TextSize, "CPE_TextSize", Plain)                                                                          \
    ROWS(CPE_TextAngle, "CPE_TextAngle", Plain)                                                                        \
    ROWS(CPE_CP_Effect, "CPE_CP_Effect", Plain)                                                                        \
    ROWS(CPE_CP_Placement, "CPE_CP_Placement", Plain)                                                                  \
    ROWS(CPE_CP_Pattern, "CPE_CP_Pattern", CopyProtectEditPattern)                                                     \
    ROWS(CPE_CP_Color2, "CPE_CP_Color", Plain)                                                                         \
    ROWS(CPE_SS_Placement, "CPE_SS_Placement", Plain)                                                                  \
    ROWS(CPE_SS_Color2, "CPE_SS_Color", Plain)                                                                         \
    ROWS(ColAdj_RGBProf, "ColAdj_RGBProf", Profile)                                                                    \
    ROWS(ColAdj_DestinationProf, "ColAdj_DestinationProf", Profile)                                                    \
    ROWS(ColAdj_SimulationProf, "ColAdj_SimulationProf", Profile)                                                      \
    ROWS(ColAdj_Simu_CMYKGray, "ColAdj_Simu_CMYKGray", Plain)                                                          \
    ROWS(ColAdj_EachObject, "ColAdj_EachObject", ColorAdjustObject)                                                    \
    ROWS(ColAdj_ColorMatchType, "ColAdj_ColorMatchType", ColorMatchType)                                               \
    ROWS(ColAdj_PureBlack, "ColAdj_PureBlack", PureBlack)                                                              \
    ROWS(ColAdj_Screen, "ColAdj_Screen", Screen)                                                                       \
    ROWS(ColAdj_Smoothing, "ColAdj_Smoothing", Smoothing)                                                              \
    ROWS(ColAdj_MatchBalance, "ColAdj_MatchBalance", MatchBalance)                                                     \
    ROWS(ColAdj_ScreenSmooth, "ColAdj_ScreenSmooth", ScreenSmooth)                                                     \
    ROWS(SelectColor, "SelectColor", SelectColor)                                                                      \
    ROWS(TwoColors, "TwoColors", TwoColors)                                                                            \
    ROWS(Pattern, "Pattern", Pattern)                                                                                  \
    ROWS(ImageCompression, "ImageCompression", ImageCompression)                                                       \
    ROWS(SelectColor_RB, nullptr, SelectColor) /* the colour radio buttons' values */                                  \
    ROWS(ICM_Method, nullptr, Plain)           /* the ICM dialog's radio buttons' values */                            \
    ROWS(ICM_Intent, nullptr, Plain)                                                                                   \
    ROWS(ColAdj_Object, nullptr, Plain) /* the colour adjustment dialog's mode buttons' values */                      \
    ROWS(FontDownload, "FontDownload", FontDownload)                                                                   \
    ROWS(Marvisto, "Marvisto", Marvisto)                                                                               \
    ROWS(AutoAcquisition, nullptr, Plain)         /* the acquisition dialog's check box values */                      \
    ROWS(DestCustomize, nullptr, Plain)           /* its address buttons' values */                                    \
    ROWS(PerPageColumns, nullptr, PerPageSetting) /* the per-page list columns: texts handed on, lists set at load */

enum OptionTableId {
#define ZUNTAR_OPTION_TABLE_ID(name, ...) OT_##name,
    ZUNTAR_OPTION_TABLES(ZUNTAR_OPTION_TABLE_ID, ZUNTAR_OPTION_TABLE_ID)
#undef ZUNTAR_OPTION_TABLE_ID
        OT_Count
};

struct OPTIONTABLEINFO {
    LPCSTR name;
    LPCSTR section;  // the section that gives its texts (null: none)
    void* rows;
    DWORD rowSize;
    OptionKind kind;
};

const OPTIONTABLEINFO& OptionTableInfo(OptionTableId id);
// The first table whose name equals `name` without regard to case; OT_Count when there is none.
OptionTableId FindOptionTable(LPCSTR name);
// First row of a table, as its row type.
void* GetOptionTable(OptionTableId id);
template <class Row>
Row* GetOptionRows(OptionTableId id)
{
    return OptionTableInfo(id).rowSize == sizeof(Row) ? static_cast<Row*>(GetOptionTable(id)) : nullptr;
}
// Row `index` of a table (null past its end row), and its rows up to the first empty key.
void* OptionTableRow(OptionTableId id, DWORD index);
DWORD OptionTableRowCount(OptionTableId id);
// The key, id and text of row `index` (empty, 0 and empty past the table).
LPCSTR OptionTableKey(OptionTableId id, DWORD index);
LONG OptionTableRowId(OptionTableId id, DWORD index);
std::u16string OptionTableText(OptionTableId id, DWORD index);

// Texts of one table from its own section.
BOOL LoadOptionTable(VPDFILE* vf, OptionTableId id);

// Steps of the loader that hand texts on between tables:
// the full N-up table's rows over the other three N-up tables, each as far as its own rows reach;
void CopyNupRows();
// each N-up style's text to the row of the same key (with regard to case) in the partial lists;
void CopyNupStyleTexts();
// the model's per-page print-type, paper-source and staple lists into the columns 1, 2 and 3.
void SetPerPageColumnLists(const MODELINFO* mi);
// The text of the per-page column whose key equals `key` (with regard to case); handed on by the
// per-page dialog's display table.
void SetPerPageColumnText(LPCSTR key, LPCWSTR text);

// Copies the built-in per-edge blocks (fix flag, warning, replacement, question for the left, right
// and top binding edges) into the model's staple and hole-punch rows of the same key (with regard
// to case). 1; nothing for a null record.
BOOL LoadStaplePunchPictures(MODELINFO* mi);

// Puts every option table back to its built-in rows (texts empty, per-page lists unset).
void ResetOptionTables();
// The same, done by the first reader or writer of an option table after this call (their working
// copies are large: a caller that never reads them, as a capability query, never touches them).
void ResetOptionTablesAtFirstUse();

// ---------------------------------------------------------------- what a page or dialog defines

// The built-in rows of one option table and its working copy (what the pages read, rebuilt from
// the built-in rows by ResetOptionTables), of the same number of rows with the end row.
struct OptionTableRows {
    const void* builtin;
    void* work;
    DWORD rowSize;
    DWORD rows;
};

template <class Row, size_t N>
constexpr OptionTableRows TableRows(const Row (&builtin)[N], Row (&work)[N])
{
    return {builtin, work, sizeof(Row), static_cast<DWORD>(N)};
}

// A built-in row: its key and option id, the list icon, an empty text.
template <class Row = OPTIONROW>
constexpr Row OptionRow(const char* key, LONG id)
{
    Row r{};
    r.hd.cbRow = sizeof(Row);
    for (int i = 0; key[i] != '\0' && i < kOptionKeyBytes - 1; ++i) {
        r.hd.szKey[i] = key[i];
    }
    r.hd.nId = id;
    r.hd.dwIconId = kOptionIconId;
    return r;
}

// The row that ends a table: only its row size.
template <class Row = OPTIONROW>
constexpr Row OptionEndRow()
{
    Row r{};
    r.hd.cbRow = sizeof(Row);
    return r;
}

#define ZUNTAR_OPTION_TABLE_ROWS(name, ...) extern const OptionTableRows kOptionTable_##name;
#define ZUNTAR_OPTION_TABLE_NONE(name, ...)
ZUNTAR_OPTION_TABLES(ZUNTAR_OPTION_TABLE_ROWS, ZUNTAR_OPTION_TABLE_NONE)
#undef ZUNTAR_OPTION_TABLE_ROWS
#undef ZUNTAR_OPTION_TABLE_NONE
