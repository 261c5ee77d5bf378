// The per-sheet context: what every page procedure and sub-dialog reaches of its property sheet
// through the page context UICONTEXT (common/sheet/sheet_instance.h): the current settings, the
// printer, the device option block, permissions, the library's work area, the settings backup and
// the default copies.
//
// The accessors hide which kind of session the sheet belongs to: the printer interface's own
// (SHEETINSTANCE, form byte 0) or a session of an outside host that owns the settings and its
// option items (form byte nonzero; sheet_host.h). Every accessor accepts a null context (or one
// whose lParam is null) and then gives the empty answer its comment names.
//
// All of them run on the sheet's user-interface thread.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/texts/option_texts.h"
#include "winplat/windows.h"

// The page context kept in the window's DWLP_USER slot. Without one (0): a static zeroed context
// whose session is a static zeroed SHEETINSTANCE, so that every accessor answers as for an empty
// printer-interface session (no settings, printer 0, no permission). Both are zeroed again at each
// such call, so nothing written through them is kept.
const UICONTEXT* GetDlgUIContext(HWND window);

// 1 for the printer interface's own session; 0 for a hosted one and for null.
BOOL IsUICoreInstance(const UICONTEXT* ctx);
// The session's kind byte (own session: 1 for the device sheet, else 0; hosted: 1 plug-in host,
// 2 wrapped host); 0 for null.
BYTE GetSheetHostKind(const UICONTEXT* ctx);
// The same byte (callers that hold a context); 0 for null.
BYTE GetSheetKindByte(const UICONTEXT* ctx);

// The settings the pages edit: the current bundle's OEMDEV (null without a bundle), or the host's
// private settings (a wrapped host: the copy kept in the session); null for null.
OEMDEV* GetSheetOEMDev(const UICONTEXT* ctx);
// The sheet's printer; INVALID_HANDLE_VALUE (-1) for null.
HANDLE GetSheetPrinter(const UICONTEXT* ctx);
// Whether the user may change the document settings (own session: the permission word; hosted:
// DM_NOPERMISSION clear) and the device settings (own: the permission word; hosted:
// DPS_NOPERMISSION clear); 1 for null.
BOOL IsDocChangeAllowed(const UICONTEXT* ctx);
BOOL IsDevChangeAllowed(const UICONTEXT* ctx);
// The public DEVMODE: the bundle's, or the host's; null for null.
DEVMODEW* GetSheetDevMode(const UICONTEXT* ctx);
// The host flag word (always 0 in the printer interface's sessions); 0 for null.
LONG GetSheetHostFlag(const UICONTEXT* ctx);
// The library's per-sheet work area; null for null.
SHEETWORK* GetSheetWork(const UICONTEXT* ctx);
// The sub-dialogs' 7,808-byte settings backup. It is not aligned for OEMDEV in the printer
// interface's session: copy settings in and out with memcpy. Null for null.
void* GetSheetOEMDevBackup(const UICONTEXT* ctx);
// Marks the sheet changed; nothing for null.
void SetSheetChanged(const UICONTEXT* ctx);
// The device option block and the user record of the device DMode (a plug-in host has no user
// record: null); null for null or without a bundle.
DEVOPTION* GetSheetDevOption(const UICONTEXT* ctx);
DEVUSERINFO* GetSheetDevUserInfo(const UICONTEXT* ctx);
// The device information acquired when the sheet opened; null for null.
ACQDEVINFO* GetSheetAcquiredDevInfo(const UICONTEXT* ctx);
// The bundle's context value (SELFDMODE + 9,280); 0 in hosted sessions and for null.
ULONG_PTR GetSheetBundleCtx(const UICONTEXT* ctx);
// 1 for a document sheet: own session: sheet kinds 0 and 1; hosted: DM_ADVANCED set or
// DM_USER_DEFAULT clear. 1 for null.
BOOL IsDocumentSheet(const UICONTEXT* ctx);
// IsNupSheetLandscape of the sheet's settings (0 portrait, 1 landscape, -1 unknown N-up code);
// 2 in hosted sessions, without settings and for null.
int GetSheetNupOrientation(const UICONTEXT* ctx);
// The N-up option table of the Layout page, with or without the poster rows; hosted sessions on
// Windows NT 4 (GetOSVersionClass 0) get the second pair of tables. Null for null.
OPTIONROW146* GetNupOptionTable(const UICONTEXT* ctx, BOOL withPoster);

// The sheet's default settings into the session's default copy and into `out` (when given): the
// printer data "DefaultOEMDEV" of the sheet's printer when it is exactly 7,808 bytes and this
// driver's block (its texts terminated), else the settings template refreshed with the locale's
// paper and units (SetLocalePaperDefaults) and the monochrome default of the printer
// (ApplyMonoDriverColor). FALSE, with nothing written, for null.
BOOL LoadSheetDefaultOEMDev(const MODELINFO* mi, const UICONTEXT* ctx, OEMDEV* out);
// The same with the process's model record.
BOOL GetSheetDefaultOEMDev(const UICONTEXT* ctx, OEMDEV* out);
// The printer data "DefaultOEMDEV" into `out`: 1 only when it reads and is exactly 7,808 bytes.
BOOL ReadDefaultOEMDev(HANDLE printer, OEMDEV* out);
// The sheet's default device option block, filled and returned: printer data "DefaultDevOption"
// when it reads and is exactly 968 bytes (its texts terminated), else the model's default image.
// Null for null.
DEVOPTION* LoadSheetDefaultDevOption(const UICONTEXT* ctx);

// The device address of the sheet's printer (GetDevAddressForPrinter, port_address.h) into the
// work area's szDevAddress; nothing for null.
void StoreSheetDevAddress(HWND window, const UICONTEXT* ctx);

// 1 when the installable option `optionKey` (case-sensitive) of `options` currently selects, in
// `devOption`, its value `valueKey` (case-sensitive); 0 otherwise and for null arguments.
BOOL IsDevOptionValueInList(const DEVOPTION* devOption, const DEVOPTIONDEF* options, LPCSTR optionKey, LPCSTR valueKey);
// The same with the model's installable options.
BOOL IsDevOptionValue(const DEVOPTION* devOption, LPCSTR optionKey, LPCSTR valueKey);
