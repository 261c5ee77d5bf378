// Entry points exported by ZUNTAR_D.DLL (device services).
#pragma once

#include <type_traits>

#include "common/device/mib_records.h"
#include "common/sheet/prn_view_info.h"
#include "ddproc/devcomm/qdc_records.h"
#include "winplat/windows.h"

struct DEVOPTION;
struct DEVOPTIONDEF;
struct MODELINFO;
struct OEMDEV;
struct OPTIONHEAD;

// Module entry point: process attach binds the SNMP functions, loads ZUNTAR_S and reads the model
// data; process detach frees them (dd_startup.h). Always TRUE.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// ---------------------------------------------------------------- the dialog hook and the frame

// Offered every message of ZUNTAR_U's pages and dialogs with the dialog's template id. A handler
// that takes the message sets *handled and returns the message result; otherwise 0 and *handled
// untouched. Template ids 122 to 125, 128 (colour setting) and 156 (paper-source trays) have
// handlers; every other id is not handled.
DLLEXPORT INT_PTR WINAPI DDProc_DlgProc(UINT templateId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                        BOOL* handled);
// The device-dependent feature table ZUNTAR_U asks for a feature key: the key's option list, and its
// field in the given settings and device-option block with the field's width code. This device
// supplies none: both answer null whatever they are given (the width then untouched).
DLLEXPORT OPTIONHEAD* WINAPI DDProc_FeatureNameItemTable(LPCWSTR feature);
DLLEXPORT void* WINAPI DDProc_FeatureNameValuePtr(LPCWSTR feature, OEMDEV* settings, DEVOPTION* devOption, LONG* width);
// The device address of a printer in the ANSI code page, terminated, into `out` (`cbOut` bytes):
// address kind 0 of the device option block the address behind the printer's port, any other kind
// the stored address. FALSE for a null block, no address, a failed conversion, or an `out` too small
// (then *needed, when not null, holds the bytes needed).
DLLEXPORT BOOL WINAPI DDProc_GetPrinterIPAddress(LPCWSTR printerName, const DEVOPTION* devOption, LPSTR out,
                                                 DWORD cbOut, LPDWORD needed);

// ---------------------------------------------------------------- SNMP device queries (snmp/)
//
// Each query opens its own SNMP v1 session with the device `host` (dotted IPv4 address or host
// name) and the read community, and closes it before it returns. All fail at once (FALSE or null,
// no last error) when the SNMP functions are not bound. Each query and walk has an overall time
// limit of a minute (ddproc/snmp/mib_get.h): reached, it ends with ERROR_TIMEOUT as below.

// Whether the device answers a GET of its sysObjectID (1 s wait, one retry). FALSE with
// ERROR_INVALID_PARAMETER for a null or empty host.
DLLEXPORT BOOL WINAPI MIB_IsAccessOK(LPCSTR host);
// Whether the device is the expected model: TRUE without asking, as the model check is empty.
DLLEXPORT BOOL WINAPI MIB_IsModelOK(LPCSTR host);
// For each item, the value key of the installed option named by its key (case ignored), or empty
// when the option is unknown or the device does not tell. TRUE once the session opened; FALSE with
// ERROR_TIMEOUT when the time limit ends it (the items before keep their answers, the item under
// way may be unanswered, the items after stay as they were).
DLLEXPORT BOOL WINAPI MIB_OptionRequest(LPCSTR host, DWORD count, OPTIONREQITEM* items);
// For each item, the type, level in percent or status code and colour of the supply it names (case
// ignored). FALSE at the first name that no supply row carries, or with ERROR_TIMEOUT when the time
// limit ends it (the items before keep their answers).
DLLEXPORT BOOL WINAPI MIB_MrkSupRequest(LPCSTR host, DWORD count, MRKSUPITEM* items);
// The overlay forms stored on the device (kind 0 or 1 selects by the form's type), in one block
// freed by MIB_FreeOverlayInfo; null when a GET fails (ERROR_TIMEOUT when the time limit ended the
// walk), for another kind (ERROR_INVALID_PARAMETER) or without memory. The walk reads at most
// kMibWalkMaxRows rows (ddproc/snmp/mib_walk.h): with a block, the last error is ERROR_MORE_DATA
// when it stopped there before the table ended, else 0.
DLLEXPORT OVLINFO* WINAPI MIB_OverlayRequest(LPCSTR host, INT kind);
// The colour profiles stored on the device in three lists (RGB source, simulation, destination), in
// one block freed by MIB_FreeProfileInfo; null when a GET fails (ERROR_TIMEOUT when the time limit
// ended the walk) or without memory; the row bound as for MIB_OverlayRequest.
DLLEXPORT PROFINFO* WINAPI MIB_ProfileRequest(LPCSTR host);
// LocalFree of a block of the two walks; null is ignored.
DLLEXPORT void WINAPI MIB_FreeOverlayInfo(LPVOID block);
DLLEXPORT void WINAPI MIB_FreeProfileInfo(LPVOID block);
// The built-in query tables (read-only).
DLLEXPORT const MODELCHECKINFO* WINAPI MIB_ModelCheckInfo();
DLLEXPORT const OPTIONREQINFO* WINAPI MIB_OptionReqInfo();
DLLEXPORT const MRKSUPREQINFO* WINAPI MIB_MrkSupReqInfo();
DLLEXPORT const MRKSUPROW* WINAPI GET_MrkSupItemList();
DLLEXPORT const OVLREQINFO* WINAPI MIB_OvlReqInfo();
DLLEXPORT const PROFREQINFO* WINAPI MIB_CMProfReqInfo();

// ---------------------------------------------------------------- device communication (devcomm/)
//
// Each call loads ZUNTAR_B.DLL from this library's folder (never by its bare name), asks the device
// `host` through it and frees everything before it returns. A missing library or export fails all
// four.

// Whether ZUNTAR_B can be bound and the system's kernel and socket libraries loaded.
DLLEXPORT BOOL WINAPI DDProc_IsEnableQdcLib();
// TRUE when the device answered the library version, communication-info and name calls; then
// *supported (FALSE first, when not null) tells whether it named itself as the accepted model.
DLLEXPORT BOOL WINAPI DDProc_IsCommunicateDevice(LPCSTR host, BOOL* supported);
// For each item, the value key of the installed option its key names (case ignored), or empty when
// no decision names the key or none holds. FALSE for null arguments (ERROR_INVALID_PARAMETER), a
// device that cannot be asked or is not the accepted model (the items untouched).
DLLEXPORT BOOL WINAPI DDProc_OptionRequest(LPCSTR host, DWORD count, OPTIONREQITEM* items);
// For each item, the paper size, orientation and media type of the input tray its key names as
// model keys (empty for a code without a key; the "..._Unknown" keys when the tray is not known or
// not reported), empty weight, colour and punch, and the tray's value. FALSE as DDProc_OptionRequest.
DLLEXPORT BOOL WINAPI DDProc_InputTrayStatus(LPCSTR host, DWORD count, TRAYSTATUSITEM* items);

// ---------------------------------------------------------------- device capabilities (devcaps/)

// The capabilities that follow the installed options: DC_BINS and DC_BINNAMES list the installed
// input trays of the model (a tray whose option "Op" + tray key exists is installed when its
// current value begins with "EnaOpInTray"), DC_DUPLEX answers 1, DC_STAPLE whether the
// "OpOutTrayUnit" option is installed. TRUE with *result set; FALSE, nothing written, for every
// other capability. The output (when not null) takes the bin numbers (WORDs) or names (24
// characters each).
DLLEXPORT BOOL WINAPI DDProc_DeviceCapabilities(const MODELINFO* model, const DEVOPTIONDEF* options, LPVOID context,
                                                const DEVOPTION* devOption, WORD capability, LPVOID output,
                                                DWORD* result);

// ---------------------------------------------------------------- printer view and logos (printer_view/)

// Draws the device picture of `info` (installed options; on document pages also the chosen input
// tray and output) into `rect` of `dc`, composed off-screen when a memory bitmap can be made. The
// pointers of `info` are read during the call only. The result carries no meaning.
DLLEXPORT int WINAPI DrawPrinterView(HDC dc, const RECT* rect, const PRNVIEWINFO* info);
// The logo of a page (bitmaps 500 and 501), placed above control 1074; this library holds no such
// bitmaps, so it draws nothing. Always TRUE.
DLLEXPORT BOOL WINAPI DrawLogoImage(HDC dc, HWND dialog, const RECT* ignored, WORD kind);
// The version-tab logo (bitmap 502, mask 503 when present) centred on (x, y). Always TRUE.
DLLEXPORT BOOL WINAPI DrawLogoVersionTab(HDC dc, HWND ignored, int x, int y);

// The pointer types of the exports that other modules bind by name, made from the declarations
// above (a caller that binds an export writes its type nowhere else).
using PfnDDProc_DlgProc = decltype(&DDProc_DlgProc);
using PfnDDProc_GetPrinterIPAddress = decltype(&DDProc_GetPrinterIPAddress);
using PfnDDProc_FeatureNameItemTable = decltype(&DDProc_FeatureNameItemTable);
using PfnDDProc_FeatureNameValuePtr = decltype(&DDProc_FeatureNameValuePtr);
using PfnMIB_IsModelOK = decltype(&MIB_IsModelOK);
using PfnMIB_MrkSupRequest = decltype(&MIB_MrkSupRequest);
using PfnMIB_OverlayRequest = decltype(&MIB_OverlayRequest);
using PfnMIB_ProfileRequest = decltype(&MIB_ProfileRequest);
// The two blocks' release shares one type.
using PfnMIB_FreeInfo = decltype(&MIB_FreeOverlayInfo);
static_assert(std::is_same_v<PfnMIB_FreeInfo, decltype(&MIB_FreeProfileInfo)>);
using PfnGET_MrkSupItemList = decltype(&GET_MrkSupItemList);
using PfnDDProc_IsEnableQdcLib = decltype(&DDProc_IsEnableQdcLib);
using PfnDDProc_IsCommunicateDevice = decltype(&DDProc_IsCommunicateDevice);
using PfnDDProc_DeviceCapabilities = decltype(&DDProc_DeviceCapabilities);
using PfnDrawPrinterView = decltype(&DrawPrinterView);
using PfnDrawLogoImage = decltype(&DrawLogoImage);
using PfnDrawLogoVersionTab = decltype(&DrawLogoVersionTab);
