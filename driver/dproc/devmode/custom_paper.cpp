#include "dproc/devmode/custom_paper.h"

#include <cstring>
#include <iterator>

#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "dproc/sheet/edit_limits.h"
#include "dproc/startup/model_loader.h"

namespace {

constexpr WCHAR kValueName[] = u"CustomPaperData";

bool Within(LONG value, LONG min, LONG max) { return value >= min && value <= max; }

// The name of a custom paper record, terminated within its field.
void RecordName(const CUSTOMPAPER& paper, WCHAR (&name)[kCustomPaperNameChars + 1])
{
    GetFieldTextW(reinterpret_cast<const BYTE*>(&paper) + offsetof(CUSTOMPAPER, szName), sizeof paper.szName, name,
                  kCustomPaperNameChars + 1);
}

bool SameText(LPCWSTR a, const WCHAR* b, size_t cchB)
{
    size_t i = 0;
    for (; i < cchB && b[i] != 0; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return a[i] == 0;
}

}  // namespace

BOOL GetCustomPaperData(HANDLE printer, CUSTOMPAPERDATA* data)
{
    if (!data) {
        return FALSE;
    }
    std::memset(data, 0, sizeof *data);
    if (!printer) {
        return FALSE;
    }
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(kValueName), &type, reinterpret_cast<BYTE*>(data),
                                     sizeof *data, &needed);
    if (rc != ERROR_SUCCESS) {
        std::memset(data, 0, sizeof *data);
        return FALSE;
    }
    return TRUE;
}

BOOL SetCustomPaperData(HANDLE printer, const CUSTOMPAPERDATA* data)
{
    if (!printer || !data) {
        return FALSE;
    }
    return SetPrinterDataW(printer, const_cast<LPWSTR>(kValueName), REG_BINARY,
                           reinterpret_cast<BYTE*>(const_cast<CUSTOMPAPERDATA*>(data)), sizeof *data) == ERROR_SUCCESS;
}

int CustomPaperCount(const CUSTOMPAPERDATA* data)
{
    if (!data) {
        return 0;
    }
    SHORT count = 0;
    std::memcpy(&count, data, sizeof count);
    return count < 0 ? 0 : count > kCustomPaperRecords ? kCustomPaperRecords : count;
}

BOOL IsValidCustomPaper(const CUSTOMPAPERDATA* data, const FORM_INFO_1W* form)
{
    if (!form) {
        return FALSE;
    }
    const MODELINFO* mi = GetModelInfo();
    const LONG width = form->Size.cx;
    const LONG length = form->Size.cy;
    const bool fits = Within(width, GetExtentWidthMin() * 100L, GetExtentWidthMax() * 100L) &&
                      Within(length, GetExtentLengthMin() * 100L, GetExtentLengthMax() * 100L);
    const DWORD rows = CountPaperRows(mi);
    if (!fits) {
        bool exact = false;
        for (DWORD i = 0; i < rows && !exact; ++i) {
            const PAPERSIZEROW& row = mi->pPaperSize[i];
            exact = static_cast<long long>(row.nWidth) * 100 == width &&
                    static_cast<long long>(row.nLength) * 100 == length;
        }
        if (!exact) {
            return FALSE;
        }
    }
    const WCHAR* name = form->pName ? form->pName : u"";
    for (DWORD i = 0; i < rows; ++i) {
        const PAPERSIZEROW& row = mi->pPaperSize[i];
        if (SameText(name, row.szText, std::size(row.szText))) {
            return FALSE;
        }
    }
    const int count = CustomPaperCount(data);
    for (int i = 0; i < count; ++i) {
        WCHAR custom[kCustomPaperNameChars + 1];
        RecordName(data->Papers[i], custom);
        if (lstrcmpW(name, custom) == 0) {
            return FALSE;
        }
    }
    return TRUE;
}
