// Entry points exported by ZUNTAR_U.DLL (user-interface procedures).
#pragma once

#include <type_traits>

#include "common/auth/auth_request.h"
#include "common/sheet/stop_icon_info.h"
#include "winplat/windows.h"

// Module entry point: process attach builds every table of the library, process detach frees
// them (ui_startup.h). Always TRUE.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// The image-and-string library ZUNTAR_R loaded beside this library, or null.
DLLEXPORT HINSTANCE WINAPI GetImgResInst();

// The UTF-16 value of item `key` (without regard to case) of section `section` of the
// ZUNTAR_D.VPD that lies in the directory of `module`, into `dest`, which holds at least 48
// characters (the text is cut to 47). 1 when the item was found (an empty value leaves `dest` as
// it was); 0 when the file, the section or the item is missing (`dest` untouched).
DLLEXPORT BOOL WINAPI SetDispStringSingle(HMODULE module, LPCSTR section, LPCSTR key, LPWSTR dest);

// The vendor word of the model description (VendorName) into the zeroed `buffer`, at most count - 1
// characters. FALSE for a null buffer or count 0.
DLLEXPORT BOOL WINAPI GetCompanyName(LPWSTR buffer, DWORD count);

// The printer's key material for the AES protection of stored passwords ("InitDataBackup", 64
// random bytes), written once: a printer that has it keeps it, so the passwords stored under it stay
// readable. ERROR_SUCCESS when written, kept, or not used (the model names a key id); else the
// status of the write (the handle needs administer access).
DLLEXPORT DWORD WINAPI SetUIAesKeyInfo(HANDLE printer);

// Gives the printer `printerName` (opened with full access) the default watermarks as its shared
// set unless it ever had one (WriteDefWMarkInfo, store/watermark_store.h). 1 when the
// set was kept or written; 0 when the printer cannot be opened or the write failed. The A form takes
// an ANSI name.
DLLEXPORT LONG WINAPI Prc_RegDefWMarkW(LPCWSTR printerName);
DLLEXPORT LONG WINAPI Prc_RegDefWMarkA(LPCSTR printerName);

// The model's factory presets installed once as the printer's shared presets
// (presets/easyset_install.h), through a handle of `printerName` opened with
// PRINTER_ACCESS_ADMINISTER: 1 when installed now or before (printer data "SetEasySetPreset" 1);
// 0 when the printer cannot be opened that way, the model file cannot be read or the shared store
// cannot be written (the mark then stays unset, so that a later call installs again).
DLLEXPORT BOOL WINAPI SetEasySetPreset(LPCWSTR printerName);
// The same on an open handle, which needs PRINTER_ACCESS_ADMINISTER for the writes.
DLLEXPORT BOOL WINAPI SetEasySetPresetByHandle(HANDLE printer);

struct FORMFILEREQ;

// The overlay form file chooser (dialogs/overlay/form_file_chooser.h) for the request block
// (common/settings/form_records.h): import flag 0 shows the save dialog for a new form file and
// returns the form name typed into the dialog's form-name field, any other value the open dialog
// for an existing one. The dialog starts in the folder of the request's path, or else in the folder
// last chosen for the request's vendor, driver and printer. Nonzero when the user confirmed a
// file: the request's path holds it and its folder is remembered; 0 for a null request, Cancel or
// a failed dialog, with nothing stored.
DLLEXPORT BOOL WINAPI GetFormFileName(FORMFILEREQ* req);

struct DISPSTRING;

// Relabels a page or dialog from its display-string table: row 0's text becomes the window's
// caption, every other row's text the text of the controls it names; rows without a text and the
// ids -1 (text-only rows) set nothing. Always 1.
DLLEXPORT BOOL WINAPI ReplaceDlgDispString(HWND window, const DISPSTRING* table);
// The same with the common table: row 0 labels its control like every other row, and rows 1 to 5
// (the other captions of the view button) are skipped. Further arguments (page id, context) are
// ignored. Always 1.
DLLEXPORT BOOL WINAPI ReplaceDlgDispStringCmnItem(HWND window, const DISPSTRING* table, ...);

// ---------------------------------------------------------------- property pages
//
// The page procedures of the document sheet and the device sheet (pages/, sheet/page_frame.h),
// each with the dialog-procedure contract: the printer interface's page thunk forwards every
// message, with the page context (UICONTEXT) as the lParam of WM_INITDIALOG.

// The document sheet: Basic (page 100), Layout (101), Watermarks/Forms (104), Quality (105),
// Finishing (110), Cover Page (113), Other (187).
DLLEXPORT INT_PTR WINAPI Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocQualityProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocFinishingProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocCoverPageProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Pages no page table of the driver set lists, offered alone: Initialize (161) and Version (106).
DLLEXPORT INT_PTR WINAPI Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocVersionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The device sheet: Device Options (156) and Printer Settings (157).
DLLEXPORT INT_PTR WINAPI Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Page procedures without a page of this model: 0 for every message.
DLLEXPORT INT_PTR WINAPI Prc_DocCoverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocFaxProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
DLLEXPORT INT_PTR WINAPI Prc_DocFinishingProc_T1(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- hints, stop icons, tool tips
//
// Also bound by ZUNTAR_D for its own dialogs (common/sheet/stop_icon_info.h: the slot layout and the
// function types).

// Shows the dialog's hint line (sheet/hint_line.h): its fixed hint and the hints the constraint
// rules chose for `dialogId`, the icon and text moved onto their places; without either, both are
// moved out of sight (only for a dialog id with a hint-table row). 1 when shown, else 0.
DLLEXPORT int WINAPI DispHintControl(HWND dialog, const UICONTEXT* ctx, LONG dialogId);
// Records, for every slot of `table` whose icon control exists in the dialog, the control's
// rectangle in the dialog's client coordinates: where the template placed it. A table other than
// the process's (ZUNTAR_D's own) is recorded in the process's table as well, where the constraint
// pass places the icons from.
DLLEXPORT void WINAPI StoreStopIconRect(HWND dialog, STOPICONINFO* table);
// Places the icon of control `ctrlId`'s slot of `table`: a shown slot's icon is moved onto its
// recorded rectangle, enabled when it is visible (an icon the dialog hid stays hidden) and its
// picture drawn on the control; otherwise it is moved onto an empty rectangle at (0, 0) and
// disabled. Nothing when the dialog lacks the control or the table the slot. The picture goes on
// the DC of `item` (the icon's owner drawing) when given, else on the control's own DC. A table
// other than the process's takes its slot's shown state from the process's table, which the rules
// set.
DLLEXPORT void WINAPI ReqDrawStopInfoIcon(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT* item, STOPICONINFO* table);
// What a page or dialog does at WM_INITDIALOG: a new tooltip window for every stop icon of the
// process's table that the dialog has (owned by the icon; an earlier one destroyed), and a new
// tooltip window of the dialog's own, returned (owned by the dialog; the caller keeps it).
DLLEXPORT HWND WINAPI CreateToolWnd(HWND dialog);

// A modal dialog made from template `templateId` of `instance` (the dialog-template library) with
// `proc` and the init parameter (sheet/my_dialog_box.h): the dialog's EndDialog result, or what the
// platform reports on failure; IDCANCEL for a template that cannot be read on the older platforms.
// ZUNTAR_D opens its own dialogs through it.
DLLEXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE instance, HWND owner, UINT templateId, DLGPROC proc, LPARAM param);
// The launchers of the Layout page's setting dialogs (dialogs/layout/layout_launchers.h): the
// binding shift (117), the image shift (182), the print position (163), opened with the page's
// context; IDOK (1) when the settings were changed, else IDCANCEL (2).
DLLEXPORT INT_PTR PopupSetBindShiftDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupSetImgShiftMFPDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupPrintPositionDlg(HWND owner, LPARAM param);
// The launchers of the overlay dialogs (dialogs/overlay/overlay_launchers.h): the overlay selection
// (119) and the device overlay list (127), opened with the page's context; IDOK (1) when the
// settings or the lists were changed, else IDCANCEL (2).
DLLEXPORT INT_PTR PopupOverlayInfoDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupManageOvlFormDlg(HWND owner, LPARAM param);
// The N-up details (116) and the booklet details (134), the same way.
DLLEXPORT INT_PTR PopupSetNupStyleDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupSetBookletStyleDlg(HWND owner, LPARAM param);
// The authentication dialogs' launchers (dialogs/auth/auth_launchers.h) and the print-time login
// (dialogs/auth/auth_dialogs.h: 1 OK, 2 Cancel, -1 no dialog).
DLLEXPORT INT_PTR PopupUserSettingDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupPrintAuthenticDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupPrintAuthenticSVDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupAuthenticationSettingDlg(HWND owner, LPARAM param);
DLLEXPORT INT_PTR PopupAuthenticationSVSettingDlg(HWND owner, LPARAM param);
DLLEXPORT int WINAPI Popup_UserAuthenticDlg(AUTHREQUEST* request);
// The print-time middle-server login (dialogs/auth/middle_server_dlg.h): 1 OK, else 2.
DLLEXPORT int WINAPI Popup_MiddleServerAuthenticDlg(AUTHREQUEST* request);
// Stubs without a dialog behind them: -1 and IDCANCEL (2) whatever the state.
DLLEXPORT int WINAPI FaxCoverSheet_PopupDialog();
DLLEXPORT int WINAPI Popup_FaxSendToDlg();

// The constraint engine's one entry (constraints/do_constraints.h): bind-only flag, the page or
// dialog (DWLP_USER holds its page context), the caller's tool-tip window (not used), the changed
// control (low 16 bits; 0 for show or refresh), the list index (-1 except while a list of device
// options or per-page rows is edited). CST_NONE (0) for a bind-only call or a window without page
// context, CST_DONE (199) when the change stands, CST_REFUSED (101) and CST_DECLINED (100) when
// the caller is to undo it.
DLLEXPORT LONG WINAPI DoConstraints(BOOL bindOnly, HWND window, HWND toolWindow, UINT ctrlId, LONG listIndex);

// ---------------------------------------------------------------- DEVMODE and capability services
//
// What the printer interface binds by name to build, refresh and merge its DEVMODE bundle and to
// answer the spooler's capability queries (devmode_services.cpp, device_caps.cpp). Records are passed by pointer; the
// context is the pointer-sized value that ends the bundle, carried through and never interpreted.
// Before each call the printer interface puts the session's printer handle into the settings block
// (SetSettingsPrinter): the custom papers and server forms of the paper list are that printer's.

struct OEMDEV;
struct DEVDMODE;
struct DEVOPTION;

// The private driver version of dmDriverVersion, 0x0100.
DLLEXPORT WORD WINAPI Prc_GetDriverVersion();
// New document settings: with `oem` the settings template (locale refreshed, grayscale for a "Mono"
// driver, or the printer's "EasySetFirstOEMDev" when it is this driver's block), then with `dm` too
// the public fields from it. Always 1.
DLLEXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* dm, OEMDEV* oem, ULONG_PTR context, LPCWSTR printerName);
// A new device DMode: the fixed halftone record, the default device option block, a zero user
// record. 1; 0 for null.
DLLEXPORT BOOL WINAPI Prc_ResetDevDMode(DEVDMODE* dst);
// The default device option block; null does nothing.
DLLEXPORT void WINAPI Prc_ResetDevOption(DEVOPTION* dst);
// The public fields of `dm` from `oem` (with `devDMode` the server forms count in the paper list).
// 1; 0 when `dm` or `oem` is null.
DLLEXPORT LONG WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* dm, OEMDEV* oem, const DEVDMODE* devDMode, ULONG_PTR context,
                                             LPCWSTR printerName);
// An application's DEVMODE `src` into `oem`: orientation, paper, media type, copies, tray,
// resolution and duplex, each only when its dmFields bit is set and the field lies within src's
// dmSize; then the fix-ups and the public part of `dm`. Returns the update's result; 0 when a
// record pointer is null.
DLLEXPORT LONG WINAPI Prc_MergeDMode(DEVMODEW* dm, OEMDEV* oem, ULONG_PTR context, const DEVMODEW* src,
                                     LPCWSTR printerName, const DEVOPTION* devOption);
// Brings the private settings into what the sheet offers (BringSettingsIntoRange: a value outside
// its list, choices or limits, whatever stored it); the printer interface adjusts dmFields itself.
DLLEXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW* dm, OEMDEV* oem, ULONG_PTR context, LPCWSTR printerName);
// The answer to a DC_* capability query; 0xFFFFFFFF when the index is not supported. With `output`
// the entries are written, never more than the count returned.
DLLEXPORT DWORD WINAPI Prc_DeviceCapabilities(DEVMODEW* dm, OEMDEV* oem, DEVDMODE* devDMode, ULONG_PTR context,
                                              WORD capability, void* output);

// ---------------------------------------------------------------- device authentication
//
// The connections to a device through the device-interface library ZUNTAR_O (auth/vlnt_client.h,
// records in auth/vlnt_records.h, which ZUNTAR_C binds these with). A connection is released with
// VLNT_Cleanup by whoever got it; one connection at a time per process. Null or 0 whenever ZUNTAR_O
// or the device cannot be reached; nothing is shown then.

struct VLNTCONN;
struct VLNTENCSETTING;

// A connection with the device's authentication capability read, or null (ZUNTAR_O or one of its
// functions missing, the configuration check failing or the service disabled, no access). When
// the model allows middle-server authentication it keeps the printer's middle-server cache current:
// deleted for a device of another type, fetched again when the device's setting id changed.
DLLEXPORT VLNTCONN* WINAPI VLNT_StartupAndGetAuth(HANDLE printer, LPCSTR address);
// A logged-in connection with the credentials of `oem`: the account alone first, then the user with
// the account (with the middle-server values of `oem` when `sendMiddleServerValues`). When both are
// refused, message 441 (caption 8) is shown, owned by `owner`, and null returned.
DLLEXPORT VLNTCONN* WINAPI VLNT_StartupAndConnect(HWND owner, HANDLE printer, const OEMDEV* oem, LPCSTR address,
                                                  int sendMiddleServerValues);
// One silent login (the user type of `oem` for server and device authentication, else a named
// user): the connection whatever the login gave, its result code and error text telling; null
// only when no connection could be made.
DLLEXPORT VLNTCONN* WINAPI VLNT_Hidden_StartupAndConnect(HANDLE printer, const OEMDEV* oem, LPCSTR address,
                                                         int sendMiddleServerValues);
// Logs out when logged in, ends the access, frees ZUNTAR_O and the connection; null does nothing.
DLLEXPORT void WINAPI VLNT_Cleanup(VLNTCONN* connection);
// The device's authentication type by the exact capability text: "None" 1, "Server" 2, "Device" 3,
// "MiddleServer" 4, anything else (and a null connection) 0.
DLLEXPORT WORD WINAPI VLNT_GetAuthType(const VLNTCONN* connection);
// Sets the installable options "DevUserAuthentication" and "DevAccountTrack" of `devOption` from the
// device's types (*changed, when given: whether a value changed). 1 when done; 0 for a null address
// or block, no connection, or neither type known.
DLLEXPORT int WINAPI VLNT_GetAuthDevOption(HANDLE printer, LPCSTR address, DEVOPTION* devOption, int* changed);
// Logs in (with `owner` the visible login, else the silent one; the middle-server values when the
// device option selects middle-server authentication) and reads the device's encryption setting
// into `record` (*gotIt, when given, set). 1 when read, else 0.
DLLEXPORT int WINAPI VLNT_GetEncryption(HWND owner, HANDLE printer, LPCSTR address, DEVOPTION* devOption,
                                        const OEMDEV* oem, int* gotIt, VLNTENCSETTING* record);

// ---------------------------------------------------------------- setting export and import
//
// A printer's settings to a settings file and back (settings_file/sprinst.h), reached by programs
// through the renderer's escapes 10000 to 10004 and by `zuntar settings`. Names and paths are in
// the system code page, at most 259 characters each (a longer one is refused, never cut). Each
// returns a SprinstResult code, 0 when done.

// Writes the printer's whole setting state as a full settings document (whole or not at all): 8
// when the document or the file cannot be written, the old file then left as it was.
DLLEXPORT LONG WINAPI SPRINST_SettingExport(LPCSTR printerName, LPCSTR path);
// Reads a settings document, checks it whole, then applies it: as administrator (the printer
// opens with full access) also the shared watermarks, device settings, custom papers and the
// printer's default DEVMODE; otherwise only the user's data and default DEVMODE. A file that is
// refused changes nothing; a store that fails puts back what the import had written.
DLLEXPORT LONG WINAPI SPRINST_SettingImport(LPCSTR printerName, LPCSTR path);
// Stores a checked settings document as the printer's default settings (printer data
// "DefaultOEMDEV", "DefaultDevOption", "DefaultEasySet"); full access needed.
DLLEXPORT LONG WINAPI SPRINST_DefaultSetting(LPCSTR printerName, LPCSTR path);
// Section "PersonalInfo" of a profile file into the user's default DEVMODE; 14 when a value failed
// its rule (the others stored).
DLLEXPORT LONG WINAPI SPRINST_PersonalInfoImport(LPCSTR printerName, LPCSTR path);
// Everything SPRINST_SettingImport does before it stores, and what it would change as UTF-8 text
// in `report` (terminated, at most reportBytes - 1 bytes; for a refused file each refused value);
// stores nothing. The import's code so far.
DLLEXPORT LONG WINAPI SPRINST_SettingCheck(LPCSTR printerName, LPCSTR path, LPSTR report, DWORD reportBytes);
// The model's text of a result code ("ERMSG_00".."ERMSG_14"), else the general one ("ERMSG_XX"),
// else the empty text; valid while the library is loaded.
DLLEXPORT LPCSTR WINAPI SPRINST_GetErrorMsg(DWORD code);
// The private settings block inside a DEVMODE, or null (ERROR_INVALID_PARAMETER for null,
// ERROR_INVALID_DATA when it holds none).
DLLEXPORT OEMDEV* WINAPI FindOEMDevPtr(DEVMODEW* dm);
// 1 when the profile download manager is installed: its App Paths folder holds a regular program
// file of its name that the driver may start (dialogs/colour/dl_manager.h); else 0.
DLLEXPORT BOOL WINAPI IsInstalledDLManager();
// The text of a printer-resident colour profile entry as the profile lists show it, into `out`
// (cchOut characters, terminated): "<download name> (<profile name>) <location>", or "<download
// name> <location>" without a profile name (dialogs/colour/icc_prof_page.h). 0 for null arguments.
struct PROFREF;
DLLEXPORT BOOL WINAPI FormatProfileEntryText(const PROFREF* entry, LPWSTR out, DWORD cchOut);

// The pointer types of the exports that other modules bind by name, made from the declarations
// above (a caller that binds an export writes its type nowhere else).
using PfnGetImgResInst = decltype(&GetImgResInst);
using PfnSetDispStringSingle = decltype(&SetDispStringSingle);
using PfnGetCompanyName = decltype(&GetCompanyName);
using PfnGetFormFileName = decltype(&GetFormFileName);
using PfnReplaceDlgDispString = decltype(&ReplaceDlgDispString);
using PfnReplaceDlgDispStringCmnItem = decltype(&ReplaceDlgDispStringCmnItem);
using PfnMyDialogBox = decltype(&MyDialogBox);
using PfnDoConstraints = decltype(&DoConstraints);
using PfnPrc_GetDriverVersion = decltype(&Prc_GetDriverVersion);
using PfnPrc_ResetDocDMode = decltype(&Prc_ResetDocDMode);
using PfnPrc_ResetDevDMode = decltype(&Prc_ResetDevDMode);
using PfnPrc_UpdateCmnDModeArea = decltype(&Prc_UpdateCmnDModeArea);
using PfnPrc_MergeDMode = decltype(&Prc_MergeDMode);
using PfnPrc_NormalizeDMode = decltype(&Prc_NormalizeDMode);
using PfnPrc_DeviceCapabilities = decltype(&Prc_DeviceCapabilities);
// The four settings-file entries that take a printer and a path share one type.
using PfnSPRINST_Setting = decltype(&SPRINST_SettingExport);
static_assert(std::is_same_v<PfnSPRINST_Setting, decltype(&SPRINST_SettingImport)> &&
              std::is_same_v<PfnSPRINST_Setting, decltype(&SPRINST_DefaultSetting)> &&
              std::is_same_v<PfnSPRINST_Setting, decltype(&SPRINST_PersonalInfoImport)>);
using PfnSPRINST_SettingCheck = decltype(&SPRINST_SettingCheck);
using PfnSPRINST_GetErrorMsg = decltype(&SPRINST_GetErrorMsg);
using PfnPopup_UserAuthenticDlg = decltype(&Popup_UserAuthenticDlg);
static_assert(std::is_same_v<PfnPopup_UserAuthenticDlg, decltype(&Popup_MiddleServerAuthenticDlg)>,
              "the two print-time login dialogs are bound through one pointer type");
using PfnVLNT_StartupAndGetAuth = decltype(&VLNT_StartupAndGetAuth);
using PfnVLNT_Hidden_StartupAndConnect = decltype(&VLNT_Hidden_StartupAndConnect);
using PfnVLNT_Cleanup = decltype(&VLNT_Cleanup);
using PfnVLNT_GetAuthType = decltype(&VLNT_GetAuthType);
using PfnVLNT_GetAuthDevOption = decltype(&VLNT_GetAuthDevOption);
using PfnVLNT_GetEncryption = decltype(&VLNT_GetEncryption);
using PfnIsInstalledDLManager = decltype(&IsInstalledDLManager);
using PfnFormatProfileEntryText = decltype(&FormatProfileEntryText);
