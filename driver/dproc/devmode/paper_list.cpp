#include "dproc/devmode/paper_list.h"

#include <cstring>
#include <iterator>

#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"

namespace {

const FORM_INFO_1W* FormAt(const PAPERLIST* list, DWORD position)
{
    return reinterpret_cast<const FORM_INFO_1W*>(list->formBuffer) + position;
}

// The index of the first row of a model list with option id `id`, -1 when none has it.
template <class Row>
LONG IndexOfId(const Row* rows, LONG id)
{
    const DWORD n = CountOptionRows(rows);
    for (DWORD i = 0; i < n; ++i) {
        if (rows[i].hd.nId == id) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

}  // namespace

bool EnumeratePrinterForms(HANDLE printer, BYTE** buffer, DWORD* count)
{
    *buffer = nullptr;
    *count = 0;
    DWORD needed = 0;
    DWORD returned = 0;
    if (!EnumFormsW(printer, 1, nullptr, 0, &needed, &returned)) {
        const DWORD err = GetLastError();
        if (err != ERROR_INSUFFICIENT_BUFFER && err != ERROR_SUCCESS) {
            return false;
        }
    }
    if (needed == 0) {
        return false;
    }
    LocalBlock<BYTE> buf;
    if (!buf.Allocate(needed) || !EnumFormsW(printer, 1, buf.Get(), needed, &needed, &returned)) {
        return false;
    }
    // Never more records than the buffer holds.
    const DWORD fit = needed / sizeof(FORM_INFO_1W);
    *buffer = buf.Release();
    *count = returned < fit ? returned : fit;
    return true;
}

void BuildPaperList(PAPERLIST* list, const MODELINFO* mi, const OEMDEV* oem, const DEVOPTION* devOption)
{
    *list = PAPERLIST{};
    list->mi = mi;
    list->oem = oem;
    list->modelRows = CountPaperRows(mi);
    const HANDLE printer = GetSettingsPrinter(oem);
    if (!printer) {
        return;
    }
    GetCustomPaperData(printer, &list->custom);
    list->customCount = KeepUsableCustomPapers(&list->custom, printer, nullptr);
    SHORT useServerForm = 0;
    if (devOption) {
        std::memcpy(&useServerForm, reinterpret_cast<const BYTE*>(devOption) + offsetof(DEVOPTION, UseServerForm),
                    sizeof useServerForm);
    }
    if (useServerForm == 0 || !EnumeratePrinterForms(printer, &list->formBuffer, &list->formCount)) {
        return;
    }
    // The list owns its positions until FreePaperList.
    list->accepted = static_cast<DWORD*>(LocalAlloc(LPTR, (list->formCount + 1) * sizeof(DWORD)));
    if (!list->accepted) {
        return;
    }
    for (DWORD j = 0; j < list->formCount; ++j) {
        if (IsValidCustomPaper(&list->custom, FormAt(list, j))) {
            list->accepted[list->acceptedCount++] = j;
        }
    }
}

void FreePaperList(PAPERLIST* list)
{
    FreeLocalBlock(list->formBuffer);
    FreeLocalBlock(list->accepted);
    *list = PAPERLIST{};
}

DWORD PaperListCount(const PAPERLIST* list)
{
    return list->modelRows + static_cast<DWORD>(list->customCount) + list->acceptedCount;
}

LONG PaperListCode(const PAPERLIST* list, DWORD i)
{
    if (i < list->modelRows) {
        return list->mi->pPaperSize[i].hd.nId;
    }
    i -= list->modelRows;
    if (i < static_cast<DWORD>(list->customCount)) {
        return list->custom.Papers[i].nPaperCode;
    }
    i -= static_cast<DWORD>(list->customCount);
    if (i < list->acceptedCount) {
        return static_cast<LONG>(kServerFormBit | (list->accepted[i] + 1));
    }
    return list->oem ? list->oem->nPaperSize : 0;
}

LONG PaperListIndexOf(const PAPERLIST* list, LONG code)
{
    for (DWORD i = 0; i < list->modelRows; ++i) {
        if (list->mi->pPaperSize[i].hd.nId == code) {
            return static_cast<LONG>(i);
        }
    }
    if (code >= kCustomPaperFirst && code <= kCustomPaperLast) {
        for (int k = 0; k < list->customCount; ++k) {
            if (list->custom.Papers[k].nPaperCode == code) {
                return static_cast<LONG>(list->modelRows) + k;
            }
        }
    }
    if ((code & kServerFormBit) != 0) {
        for (DWORD k = 0; k < list->acceptedCount; ++k) {
            if (static_cast<LONG>(kServerFormBit | (list->accepted[k] + 1)) == code) {
                return static_cast<LONG>(list->modelRows + static_cast<DWORD>(list->customCount) + k);
            }
        }
    }
    return -1;
}

BOOL PaperListName(const PAPERLIST* list, DWORD i, LPWSTR out, DWORD cchOut)
{
    if (!out || cchOut == 0) {
        return FALSE;
    }
    out[0] = 0;
    if (i < list->modelRows) {
        const PAPERSIZEROW& row = list->mi->pPaperSize[i];
        CopyWideTextCut(out, cchOut, row.szText, std::size(row.szText));
        return TRUE;
    }
    i -= list->modelRows;
    if (i < static_cast<DWORD>(list->customCount)) {
        const CUSTOMPAPER& paper = list->custom.Papers[i];
        GetFieldTextW(reinterpret_cast<const BYTE*>(&paper) + offsetof(CUSTOMPAPER, szName), sizeof paper.szName, out,
                      cchOut);
        return TRUE;
    }
    i -= static_cast<DWORD>(list->customCount);
    if (i < list->acceptedCount) {
        const FORM_INFO_1W* form = FormAt(list, list->accepted[i]);
        if (form->pName) {
            lstrcpynW(out, form->pName, static_cast<int>(cchOut));
        }
        return TRUE;
    }
    return FALSE;
}

BOOL PaperListSize(const PAPERLIST* list, DWORD i, LONG* width, LONG* length)
{
    const DWORD model = list->modelRows;
    const DWORD custom = static_cast<DWORD>(list->customCount);
    if (i >= model && i < model + custom) {
        const CUSTOMPAPER& paper = list->custom.Papers[i - model];
        *width = paper.nWidth / 100;
        *length = paper.nLength / 100;
        return TRUE;
    }
    if (i >= model + custom && i < model + custom + list->acceptedCount) {
        const FORM_INFO_1W* form = FormAt(list, list->accepted[i - model - custom]);
        *width = form->Size.cx / 100;
        *length = form->Size.cy / 100;
        return TRUE;
    }
    if (i >= model) {
        return FALSE;
    }
    const PAPERSIZEROW& row = list->mi->pPaperSize[i];
    if (row.hd.nId == kPaperUserDefined && list->oem) {
        *width = list->oem->sizInUserDefPaperMM.cx;
        *length = list->oem->sizInUserDefPaperMM.cy;
    } else {
        *width = row.nWidth;
        *length = row.nLength;
    }
    return TRUE;
}

void PaperListMargins(const PAPERLIST* list, DWORD i, LONG margins[4])
{
    if (i < list->modelRows) {
        std::memcpy(margins, list->mi->pPaperSize[i].aMargin, 4 * sizeof(LONG));
    } else {
        GetDefaultPaperMargins(list->mi, margins);
    }
}

LONG FindTrayIndex(const MODELINFO* mi, LONG trayId) { return IndexOfId(mi ? mi->pInTray : nullptr, trayId); }

LONG FindMediaTypeIndex(const MODELINFO* mi, LONG mediaId) { return IndexOfId(mi ? mi->pMediaType : nullptr, mediaId); }

DWORD GetMediaTypeCount(const MODELINFO* mi) { return CountOptionRows(mi ? mi->pMediaType : nullptr); }

DWORD GetResolutionCount(const MODELINFO* mi) { return CountOptionRows(mi ? mi->pResolution : nullptr); }
