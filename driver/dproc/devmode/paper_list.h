// The paper list of the DEVMODE and capability services: every paper a DEVMODE can name, by code
// and by index, in this order:
//   1. the rows of the model's paper-size list (code: the row's option id);
//   2. the printer's custom papers ("CustomPaperData", codes 512-522), in stored order;
//   3. only with the device option switch UseServerForm on (and a device option block and a printer
//      handle at hand): the print server's forms that IsValidCustomPaper accepts, in enumeration
//      order (code: 0x1000 | the form's 1-based position in the whole enumeration).
// Code 256 (the user-defined size, held in the settings block) is in the list only when the model's
// list has a row for it.
//
// A PAPERLIST is a snapshot taken for one service call: the custom papers and the forms are read
// once through the printer handle of the settings block (none when it is null or a read fails), so
// that a count and the entries written after it always agree.
#pragma once

#include "common/model/model_info.h"
#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "dproc/devmode/custom_paper.h"
#include "winplat/windows.h"

struct PAPERLIST {
    const MODELINFO* mi;
    const OEMDEV* oem;
    DWORD modelRows;
    CUSTOMPAPERDATA custom;
    int customCount;
    BYTE* formBuffer;  // the FORM_INFO_1W records of the enumeration (LocalAlloc), or null
    DWORD formCount;   // forms in the enumeration
    DWORD* accepted;   // positions of the accepted forms (LocalAlloc), or null
    DWORD acceptedCount;
};

// The forms of the printer (EnumFormsW level 1) into a LocalAlloc'd buffer (free it with
// FreeLocalBlock) and their number; false, with a null buffer, when there are none or they cannot
// be had.
bool EnumeratePrinterForms(HANDLE printer, BYTE** buffer, DWORD* count);

// Takes the snapshot for the settings block `oem` (its printer handle) and the device option block
// `devOption` (null: no server forms). Free it with FreePaperList.
void BuildPaperList(PAPERLIST* list, const MODELINFO* mi, const OEMDEV* oem, const DEVOPTION* devOption);
void FreePaperList(PAPERLIST* list);

DWORD PaperListCount(const PAPERLIST* list);
// The code of index i; an index beyond the list gives the block's nPaperSize.
LONG PaperListCode(const PAPERLIST* list, DWORD i);
// The index of code c, or -1.
LONG PaperListIndexOf(const PAPERLIST* list, LONG code);
// The name of index i into `out` (at most cchOut - 1 characters, terminated): a custom paper's or a
// form's name, or the model row's display text. 0 (and an empty text) beyond the list.
BOOL PaperListName(const PAPERLIST* list, DWORD i, LPWSTR out, DWORD cchOut);
// Width and length of index i in 0.1 mm: a custom paper's or a form's size / 100, the user size of
// the block for code 256, else the model row's size. 0, nothing written, beyond the list.
BOOL PaperListSize(const PAPERLIST* list, DWORD i, LONG* width, LONG* length);
// Printable-area margins of index i (left, top, right, bottom; 0.1 mm): a model row's own, the
// model's default margins for every other index.
void PaperListMargins(const PAPERLIST* list, DWORD i, LONG margins[4]);

// The lookups of the DEVMODE services in the model's lists: the index of a tray id in the input-tray
// list and of a media-type id in the media-type list (-1 when absent), the number of rows of the
// media-type and resolution lists.
LONG FindTrayIndex(const MODELINFO* mi, LONG trayId);
LONG FindMediaTypeIndex(const MODELINFO* mi, LONG mediaId);
DWORD GetMediaTypeCount(const MODELINFO* mi);
DWORD GetResolutionCount(const MODELINFO* mi);
