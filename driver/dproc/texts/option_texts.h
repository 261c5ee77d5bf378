// The built-in option tables of the pages and dialogs, and how they get their texts.
//
// An option table is an array of rows of one size that begin with OPTIONHEAD and the display text,
// ended by a row with an empty key; its keys and ids are fixed here and only the texts come from
// the model file, by key (LoadOptionTexts). A page's code adds the rows of its lists to their
// tables in option_texts.cpp.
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

// Gives the rows of one table their texts from `section`: for each string item along the
// section's chain, the first row (walking in steps of rowSize up to the first empty key) whose key
// equals the item's name without regard to case takes the item's UTF-16 value, cut to the row's
// text field. Items no row names, and empty values, change nothing. `kind` names the table kind
// and changes nothing here. 0 when the section is absent, else 1.
BOOL LoadOptionTexts(VPDFILE* vf, LPCSTR section, void* firstRow, DWORD rowSize, int kind);

// The built-in option tables. Each has its row size, its section and its kind code.
enum OptionTableId {
    OT_ServerSetting,
    OT_Nup,            // the full N-up table: N-up and poster rows
    OT_NupHosted,      // the same rows, for hosted sheets on NT 4
    OT_NupNoPoster,    // without the poster rows
    OT_NupNoPosterHosted,
    OT_NupStyle,
    OT_NupStyleHorz,   // the horizontal page orders
    OT_NupStyleVert,   // the vertical page orders
    OT_NupStyleCorner, // the corner page orders
    OT_DoubleSides,
    OT_BindingEdge_PRN_Portrait,
    OT_BindingEdge_PRN_Landscape,
    OT_BindingEdge_MFP,
    OT_BindingEdge_PS,
    OT_BorderLine,
    OT_BookletBinding_Port,
    OT_BookletBinding_Land,
    OT_FrontCover,
    OT_FrontCover2,
    OT_BackCover,
    OT_BackCover2,
    OT_SeparatePage,
    OT_PerPageSetting,
    OT_PerPageListName,  // the ten per-page list names
    OT_PerPageListStapleEnd,
    OT_PerPageListHolePunch,
    OT_PerPageListTabPaper,
    OT_TabPaperNumofTab,
    OT_PerPageTabPosition,
    OT_TabTextOrientation,
    OT_TabTextPositionV,
    OT_TabTextPositionH,
    OT_TabTextFontStyle,
    OT_HFE_SelectDevSetting,
    OT_HFE_PagetoPrint,
    OT_HFE_TextColor,
    OT_Ovl_Pages,
    OT_Ovl_Placement,
    OT_WM_Style,
    OT_WM_Color,
    OT_WM_Box,
    OT_HF_Type,
    OT_HF_PagetoPrint,
    OT_HF_Color,
    OT_HF_DatePagetoPrint,
    OT_HF_PrintPage,
    OT_CP_FixedStamp,
    OT_CP_RecordStamp,
    OT_CP_Date,
    OT_CP_Time,
    OT_CP_Color,
    OT_CP_Pattern,
    OT_CP_PatternSize,
    OT_CP_PatternOverWrite,
    OT_CP_Angle,
    OT_DateFormat,
    OT_TimeFormat,
    OT_DPE_DateTimePagetoPrint,
    OT_DPE_DateTimeColor,
    OT_DPE_DateTimePosition,
    OT_DPE_PageNumPrintCover,
    OT_DPE_PageNumColor,
    OT_DPE_PageNumPosition,
    OT_CPE_CP_Color,
    OT_CPE_SS_Color,
    OT_CPE_String,
    OT_CPE_TextSize,
    OT_CPE_TextAngle,
    OT_CPE_CP_Effect,
    OT_CPE_CP_Placement,
    OT_CPE_CP_Pattern,
    OT_CPE_CP_Color2,
    OT_CPE_SS_Placement,
    OT_CPE_SS_Color2,
    OT_ColAdj_RGBProf,
    OT_ColAdj_DestinationProf,
    OT_ColAdj_SimulationProf,
    OT_ColAdj_Simu_CMYKGray,
    OT_ColAdj_EachObject,
    OT_ColAdj_ColorMatchType,
    OT_ColAdj_PureBlack,
    OT_ColAdj_Screen,
    OT_ColAdj_Smoothing,
    OT_ColAdj_MatchBalance,
    OT_ColAdj_ScreenSmooth,
    OT_SelectColor,
    OT_TwoColors,
    OT_Pattern,
    OT_ImageCompression,
    OT_FontDownload,
    OT_Marvisto,
    OT_PerPageColumns,  // the per-page list columns (152-byte rows; texts handed on, lists set at load)
    OT_Count
};

struct OPTIONTABLEINFO {
    LPCSTR name;
    LPCSTR section;  // the section that gives its texts (null: none)
    void* rows;
    DWORD rowSize;
    int kind;
};

const OPTIONTABLEINFO& OptionTableInfo(OptionTableId id);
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

// Copies the built-in preview-picture values into the model's staple and hole-punch rows of the
// same key (with regard to case). 1; nothing for a null record.
BOOL LoadStaplePunchPictures(MODELINFO* mi);

// Puts every option table back to its built-in rows (texts empty, per-page lists unset).
void ResetOptionTables();
