// The model's option lists: each built from one section of ZUNTAR_D.VPD into the model record
// (model_info.h), with the built-in all-tray table, the tray lookup, the per-tray media lists and
// the text lookup that the loaders share.
//
// Every builder allocates one zero-filled block of (record count + 1) rows and sets its list
// pointer; an absent section or a failed allocation leaves the pointer null. Texts longer than
// their field are cut to it. Readers stop at the first row whose key is empty.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

// ---------------------------------------------------------------- lists of the model record

void BuildPaperSizeList(VPDFILE* vf, MODELINFO* mi);      // "PaperSize"; also the custom paper limits
void BuildMediaTypeTrayList(VPDFILE* vf, MODELINFO* mi);  // "MediaTypeList_Tray", over the input trays
void BuildResolutionList(VPDFILE* vf, MODELINFO* mi);     // "Resolution"
// The lists of typed records, each from its section: "OutPaperSize", "MediaType", "InTray",
// "OutputTray", "MediaWeight", "MediaColor", "Combination", "Folding", "HolePunch", "OutputOrder",
// "PerPageListPrintType", "MediaPrePunched", "Staple", "PerPageListStaple", "OutputMethod",
// "OvlForm_Location", "Prof_Location", "TabPaperPaperSize", "Collate", "OHP_Interleave" and
// "PaperArrangement".
void BuildRecordLists(VPDFILE* vf, MODELINFO* mi);

// Cover and insert tray lists (string items; each row's id is the tray id of the all-tray table).
// `listBit` selects the model-record field.
constexpr DWORD kTrayListFCover = 1;          // "FCoverTray" -> pFCoverTray
constexpr DWORD kTrayListBCover = 2;          // "BCoverTray" -> pBCoverTray
constexpr DWORD kTrayListSeparatePage = 4;    // "SeparatePageTray" -> pSeparatePageTray
constexpr DWORD kTrayListOHPInt = 8;          // "OHPIntTray" -> pOHPIntTray
constexpr DWORD kTrayListPIFront = 16;        // "PIFrontCover" -> pPIFrontCover
constexpr DWORD kTrayListPIBack = 32;         // "PIBackCover" -> pPIBackCover
constexpr DWORD kTrayListPerPageSource = 64;  // "PerPageListPaperSrc" -> pPerPagePaperSrc
void BuildTrayOptionList(VPDFILE* vf, MODELINFO* mi, LPCSTR section, DWORD listBit);

// ---------------------------------------------------------------- all-tray table

// Rows of the built-in all-tray table.
constexpr int kAllInTrayRows = 11;
// The tray id meaning "the same tray as the body pages" (covers and inserts).
constexpr SHORT kTrayIdSameAsBody = 32767;

// The process's all-tray table: kAllInTrayRows rows and an empty row.
const ALLINTRAYROW* AllInTrayTable();
// Puts the built-in ids and texts back, then, for each 156-byte record of section "ALL_InTray" whose
// name is a row's key, takes the record's option id and its 8-bit text (offset 28).
void LoadAllInTray(VPDFILE* vf);
// The tray id of the row whose key in the column of list `listSection` ("FCoverTray", ...,
// "PerPageListPaperSrc") equals `key`: 1 and `*id`; 0 (and *id untouched) when the list name or the
// key is unknown.
BOOL FindTrayIdForKey(LPCSTR listSection, LPCSTR key, LONG* id);

// ---------------------------------------------------------------- texts and media list set

// The UTF-16 value of the string item `item` of `section` (first match along the item chain,
// without regard to case) into `out`, at most cchOut - 1 characters. 1 when the text is not empty;
// `out` is cleared first.
BOOL Vpd_GetItemText(VPDFILE* vf, LPCSTR section, LPCSTR item, LPWSTR out, DWORD cchOut);

// The six lists of the per-tray media dialogs (144-byte rows).
struct MEDIALISTSET {
    OPTIONROW* pSizes;
    OPTIONROW* pOrientations;
    OPTIONROW* pTypes;
    OPTIONROW* pWeights;
    OPTIONROW* pColors;
    OPTIONROW* pPrePunched;
};

// Builds the set from the model's lists and the MediaTypeList_* sections; null when it cannot be
// allocated.
MEDIALISTSET* BuildMediaListSet(VPDFILE* vf, const MODELINFO* mi);
// Frees the six lists and the set; null is ignored.
void FreeMediaListSet(MEDIALISTSET* set);
