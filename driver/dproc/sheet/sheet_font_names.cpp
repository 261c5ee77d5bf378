/*
 * Builds a work area's list of TrueType face names on first request, by enumerating the device
 * context's font families into a new list, then hands out the same pointer until it is freed.
 */
#include "dproc/sheet/sheet_font_names.h"

#include "dproc/dialogs/font/font_setting_dlg.h"
#include "dproc/sheet/sheet_context.h"

namespace {

int CALLBACK EnumTTFontProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param)
{
    if (lf && IsListedTrueTypeFace(*lf, type)) {
        WCHAR face[LF_FACESIZE + 1] = {};
        lstrcpynW(face, lf->lfFaceName, LF_FACESIZE + 1);
        FontNameList_Add(reinterpret_cast<FONTNAMELIST*>(param), face, lf);
    }
    // A nonzero return keeps the enumeration going, also past a face that was not added.
    return 1;
}

}  // namespace

FONTNAMELIST* GetSheetFontNames(const UICONTEXT* ctx, HDC dc)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return nullptr;
    }
    if (!work->pFontNames) {
        FONTNAMELIST* list = FontNameList_Create();
        if (!list) {
            return nullptr;
        }
        if (dc) {
            EnumFontFamiliesW(dc, nullptr, EnumTTFontProc, reinterpret_cast<LPARAM>(list));
        }
        work->pFontNames = list;
    }
    return work->pFontNames;
}

void FreeSheetFontNames(SHEETWORK* work)
{
    if (work && work->pFontNames) {
        FontNameList_Destroy(work->pFontNames, 1);
        // The null pointer makes the next GetSheetFontNames build a new list.
        work->pFontNames = nullptr;
    }
}
