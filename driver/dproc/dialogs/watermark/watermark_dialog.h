// The watermark edit dialog (template 111, display table "Dlg_Watermark"): the ordered list of the
// shared and personal watermarks, the fields of the current one with a live picture, and OK, which
// writes the sheet's watermark lists. The current watermark is the settings' WmkInfo with its list
// index wWmkListPos; Cancel puts the settings back as they were when the dialog opened (the
// sub-dialog backups) and leaves the sheet's lists untouched.
#pragma once

#include "common/settings/wminfo.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The private message the list sends itself when its selection moved to another row.
constexpr UINT WMARK_DLG_SELCHANGE = 0x600;

// Sharing state of the current watermark in SHEETWORK dwDlgMode's low byte (SheetDlgFlags).
constexpr LONG kWMarkSharedFlag = 0x20;
constexpr LONG kWMarkPersonalFlag = 0x40;

// A row of the list: its set and a full copy of its watermark.
#pragma pack(push, 1)
struct WMLISTITEM {
    LONG bPublic;
    WMINFO info;
};
#pragma pack(pop)

// The administrator right over the shared set: the printer opens with administer access and the
// sheet is not a document sheet of a printer connection.
BOOL HasWMarkAdminRight(const UICONTEXT* ctx);

INT_PTR CALLBACK Prc_DlgWatermarkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
