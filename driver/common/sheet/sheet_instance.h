// The property-sheet instance that the printer interface (ZUNTAR_C) builds for each of its sheets
// and that the user-interface library (ZUNTAR_U) reads through its per-sheet accessors, and the
// page context that leads to it.
//
// Every page procedure and sub-dialog receives the page context UICONTEXT, the sheet page's
// PROPSHEETPAGEW (96 bytes as the printer interface fills it), whose lParam points to the
// SHEETINSTANCE. The two modules agree on the byte offsets pinned below; everything else of the
// instance is the printer interface's own.
//
// The instance is byte-packed: several of its words and blocks lie at offsets that are not aligned
// for their type (the default settings copy and the backup at offsets 2 modulo 4, the flag words
// and the acquired device information at odd or half-word offsets). Those blocks are byte arrays
// here and are copied with memcpy; the typed members are read through the packed record.
#pragma once

#include <cstddef>

#include "common/settings/devmode_records.h"
#include "common/settings/per_page_list.h"
#include "common/settings/wminfo.h"
#include "winplat/windows.h"

// The page context.
typedef PROPSHEETPAGEW UICONTEXT;
// The size of the page record the printer interface fills (dwSize).
constexpr DWORD kUiContextSize = 96;
static_assert(offsetof(UICONTEXT, lParam) == 48 && offsetof(UICONTEXT, hActCtx) + sizeof(HANDLE) == kUiContextSize);

constexpr DWORD kSheetInstanceSize = 48328;
constexpr int kSheetPageRows = 20;
constexpr DWORD kSheetWorkSize = 2711;
constexpr int kSheetDevAddressChars = 63;  // 62 characters and the terminator

// Sheet kinds (SHEETINSTANCE nSheetKind).
enum SheetKind : LONG {
    SHEET_Document = 0,     // printing preferences
    SHEET_Advanced = 1,     // the advanced document properties (DM_ADVANCED)
    SHEET_UserDefault = 2,  // the per-user default settings (DM_USER_DEFAULT)
    SHEET_Device = 3,       // printer properties
};

// One entry of the watermark order of a sheet (68 bytes): which of the sheet's two watermark lists
// the watermark is in and its name (WMINFO szWmkTitle).
struct WMORDER {
    LONG bPublic;  // nonzero: the first (public) list; zero: the second (personal) list
    WCHAR szName[32];
};
static_assert(sizeof(WMORDER) == 68 && offsetof(WMORDER, szName) == 4);

// Lists of the user-interface library's pages and dialogs that a sheet keeps (defined with them).
struct OvlFormList;
struct EASYSETLIST;
struct SubDlgBackups;
struct PaperOptLists;
struct WMARKVIEW;
struct FONTNAMELIST;
struct SheetDevLogin;

// The preview hold slots: while a page evaluates the constraints of a setting it has just changed
// (a message box may let the preview repaint), the slot of that setting holds its old value and the
// preview draws that instead of the settings' value. Slots of a 4-byte value, then of an 8-byte value
// (a 4-byte value in its first half, or a width and a length).
enum PreviewHold4 : int {
    PH_InputTray,
    PH_OutputTray,
    PH_CentreStapleFold,
    PH_FrontCover,
    PH_FrontCoverTray,
    PH_BackCover,
    PH_BackCoverTray,
    PH4_Count
};
enum PreviewHold8 : int {
    PH_Orientation,
    PH_PaperSize,
    PH_OutPaperSize,
    PH_NupOn,
    PH_Nup,
    PH_LayoutOn,
    PH_LayoutMode,
    PH_PrintType,
    PH_Binding,
    PH_StapleOn,
    PH_StapleMode,
    PH_PunchOn,
    PH_PunchKind,
    PH_UserPaperMM,
    PH_UserPaperIN,
    PH_UserOutPaperMM,
    PH_UserOutPaperIN,
    PH8_Count
};

#pragma pack(push, 1)

// A preview hold slot: set flag and held value.
struct PREVIEWHOLD4 {
    BYTE bSet;
    LONG nValue;
};
struct PREVIEWHOLD8 {
    BYTE bSet;
    BYTE abValue[8];
};

// A list of printer-resident colour profiles: its entries and their number.
struct RESPROFLIST {
    PROFREF* pItems;
    LONG nCount;
};

// The user-interface library's per-sheet work area (2,711 bytes), zeroed by the printer interface
// when the sheet is made. The fields not named here are reserved for the pages and dialogs that
// keep per-sheet state in it.
struct SHEETWORK {
    LONG bPaperListsBuilt;  // the pages filled the sheet's paper lists (custom and server papers)
    BYTE bEditState;        // edit-state flags of the pages; 0x80: the constraint engine set an edit's text
    BYTE byReserved5[11];
    DWORD dwPublicWMarkCount;  // the sheet's first watermark list
    WMINFO* pPublicWMarks;
    DWORD dwPrivateWMarkCount;  // the second list
    WMINFO* pPrivateWMarks;
    DWORD dwWMarkOrderCount;  // the order of the watermarks the pages offer
    WMORDER* pWMarkOrder;
    INTERSHEETLIST* apPerPageLists[10];        // the sheet's per-page setting lists (null: none)
    CHAR szDevAddress[kSheetDevAddressChars];  // the device's network address, ANSI code page
    PaperOptLists* pPaperLists;                // the pages' paper lists (null: not built)
    LONG dwDlgMode;              // what a dialog that serves several purposes edits (bits set by its opener)
    LONG bWOHintOff;             // nonzero: the Watermarks/Forms page's fixed hint is off (that page sets it)
    LONG anProfileDownloads[3];  // the profile manager's download counters of this sheet
    LONG bCredLoaded;            // the user's stored credentials were copied into the settings
    PREVIEWHOLD4 aHold4[PH4_Count];
    PREVIEWHOLD8 aHold8[PH8_Count];
    LONG bPrinterView;       // the preview shows the printer view (every page of the sheet); 0 at start
    LONG bDevAddressStored;  // szDevAddress was filled (once per sheet)
    // The Device Options page's device connection (the Watermarks/Forms page writes bDevConnectOK too).
    LONG bDevConnectOK;         // the last device-interface query succeeded, or none was wanted
    LONG bQdcLibOK;             // the device-communication library answered usable in the last acquisition
    LONG bDevCommOK;            // the device answered and is a supported model
    LONG bEncInfoValid;         // the device's encryption setting was read in the last acquisition
    SHORT nEncKeyState;         // its key state: 1 factory default, 2 user defined, 3 unidentified, 0 other
    CHAR szDevPassphrase[21];   // the passphrase the device reported (secret: wiped with the sheet)
    CHAR szLastPassphrase[21];  // the passphrase as last shown or stored (secret)
    LONG bSkipAcquire;          // set at apply: the next activation does not ask the device
    LONG bCredChecked;          // the pages' credential check has run (it warns once per sheet)
    BYTE byReserved491[389];
    // The Watermarks/Forms page's watermark picture, the TrueType faces of the font pickers and the
    // colour chooser's custom colours: made when that page starts, shared with its dialogs.
    WMARKVIEW* pWMarkView;       // null: the page is not open
    FONTNAMELIST* pFontNames;    // null: not built yet
    COLORREF aCustColors[16];    // white when the page starts
    OvlFormList* pOvlForms;      // the sheet's overlay forms (null: none)
    EASYSETLIST* pEasySets;      // the sheet's presets (null: none)
    SubDlgBackups* pDlgBackups;  // the settings backups of the open sub-dialogs (null: none open)
    BYTE byReserved984[17];
    LONG nExcelJobCtrl;        // the user's "ExcelJobCtrl" value, filled when the sheet opens
    SheetDevLogin* pDevLogin;  // the sheet's one login to its device and what it read (null: none yet)
    BYTE byReserved1013[1584];
    // What the constraint check asked of the sheet's printer, once per sheet (none of it changes
    // while a sheet is open): 0 not asked yet, else kCstFactsRead with kCstFactAdmin (the user may
    // administer the printer) and kCstFactRawOnly (the printer spools RAW only) as they hold.
    LONG nCstPrinterFacts;
    // The printer-resident colour profile lists (store/res_profiles.h): the sheet's three,
    // in the order RGB source, simulation, destination, then the profile manager's working copies
    // and the device's lists while that dialog is open.
    PROFREF* pRGBSrcProfList;
    LONG nRGBSrcProfCount;
    PROFREF* pSimProfList;
    LONG nSimProfCount;
    PROFREF* pDestProfList;
    LONG nDestProfCount;
    RESPROFLIST EditProfLists[3];
    RESPROFLIST DevProfLists[3];
    BYTE nDateTimeFormatTarget;  // what the date and time format dialog edits: 1 copy protect, 2 the stamp
    BYTE nStartNumberTarget;     // what the distribution number dialog edits: 1 copy protect, 2 header/footer
};

// Bits of SHEETWORK nCstPrinterFacts.
constexpr LONG kCstFactsRead = 1, kCstFactAdmin = 2, kCstFactRawOnly = 4;

// The device information acquired when the sheet opened (744 bytes).
struct ACQDEVINFO {
    LONG bValid;
    LONG nOptionCount;
    DWORD adwOptionValue[kDevOptionValues];  // the installable options' value indexes
    SOURCETRAY SourceTray[kSourceTrayRows];
};

// One row of the sheet's page table (128 bytes).
struct SHEETPAGEROW {
    DLGPROC pfnDlgProc;  // the page thunk
    LONG nPageId;        // also the dialog template id
    BYTE byReserved12[4];
    HINSTANCE hTemplateLib;
    WORD wIconId;
    BYTE byReserved26[2];
    LONG dwFlags;  // bit 0 help button, bit 1 icon id, bit 2 own template library
    WCHAR szTitle[48];
};

// One page record (176 bytes): the handle the host returned for the page.
struct SHEETPAGEREC {
    HANDLE hPage;
    BYTE byReserved8[168];
};

// The property-sheet instance (48,328 bytes).
struct SHEETINSTANCE {
    BYTE byForm;      // 0: the printer interface's own session; nonzero: a session of an outside host
    BYTE byHostKind;  // own session: 1 for the device sheet, else 0
    BYTE byReserved2[6];
    SHEETINSTANCE* pSelf;  // validity check: the instance's own address
    DWORD dwSize;          // validity check: kSheetInstanceSize
    BYTE byReserved20[4];
    LONG nPageCount;
    BYTE byReserved28[4];
    SHEETPAGEROW aPage[kSheetPageRows];
    BYTE byReserved2592[32];
    WCHAR szHelpFile[MAX_PATH];
    DWORD dwFlagWord;
    BYTE byReserved3148[4];
    HANDLE hPrinter;
    WCHAR szPrinterName[MAX_PATH];
    BYTE byReserved3680[1560];
    WCHAR szHelpPath[MAX_PATH];
    DWORD dwPermission;  // nonzero: the user may change the settings
    DWORD fMode;         // the document sheet's fMode, 0 for the device sheet
    LONG nSheetKind;     // SheetKind
    BYTE byReserved5772[4];
    SELFDMODE* pCurBundle;   // the bundle the pages edit (abCurBundle)
    SELFDMODE* pInitBundle;  // the bundle as the sheet opened (abInitBundle)
    DWORD dwState;           // 256 once the instance is complete
    BYTE byReserved5796[4];
    HANDLE hHeap;
    BYTE byReserved5808[8];
    BYTE abInitBundle[kSelfDModeSize];
    BYTE abCurBundle[kSelfDModeSize];
    SHEETPAGEREC aPageRec[kSheetPageRows];
    void* pfnComPropSheet;
    HANDLE hComPropSheet;
    BYTE byReserved27928[160];
    WORD wReserved28088;
    BYTE abDefaultOEMDev[sizeof(OEMDEV)];  // the default settings, filled on demand by ZUNTAR_U
    BYTE abBackupOEMDev[sizeof(OEMDEV)];   // the sub-dialogs' settings backup
    BYTE byReserved43706[8];
    LONG nHostFlag;         // 0 in the printer interface's sessions
    LONG nDefaultOrDevice;  // 1 for the per-user default and the device sheet
    BYTE byReserved43722[4];
    LONG nChanged;  // set by ZUNTAR_U when a page changed something
    BYTE byReserved43730[162];
    SHEETWORK Work;
    ACQDEVINFO AcqDevInfo;
    DEVOPTION DefaultDevOption;  // filled on demand by ZUNTAR_U
    BYTE byReserved48315[5];
    SHEETINSTANCE* pSelfEnd;  // validity check: the instance's own address
};

#pragma pack(pop)

static_assert(sizeof(SHEETWORK) == kSheetWorkSize && alignof(SHEETWORK) == 1);
static_assert(sizeof(PREVIEWHOLD4) == 5 && sizeof(PREVIEWHOLD8) == 9);
static_assert(offsetof(SHEETWORK, bPaperListsBuilt) == 0 && offsetof(SHEETWORK, dwPublicWMarkCount) == 16 &&
              offsetof(SHEETWORK, pPublicWMarks) == 20);
static_assert(offsetof(SHEETWORK, dwPrivateWMarkCount) == 28 && offsetof(SHEETWORK, pPrivateWMarks) == 32);
static_assert(offsetof(SHEETWORK, dwWMarkOrderCount) == 40 && offsetof(SHEETWORK, pWMarkOrder) == 44);
static_assert(offsetof(SHEETWORK, bEditState) == 4 && offsetof(SHEETWORK, apPerPageLists) == 52);
static_assert(offsetof(SHEETWORK, szDevAddress) == 132 && offsetof(SHEETWORK, nExcelJobCtrl) == 1001 &&
              offsetof(SHEETWORK, nCstPrinterFacts) == 2597);
static_assert(sizeof(RESPROFLIST) == 12 && offsetof(SHEETWORK, pRGBSrcProfList) == 2601 &&
              offsetof(SHEETWORK, EditProfLists) == 2637 && offsetof(SHEETWORK, DevProfLists) == 2673);
static_assert(offsetof(SHEETWORK, nDateTimeFormatTarget) == 2709 && offsetof(SHEETWORK, nStartNumberTarget) == 2710);
static_assert(offsetof(SHEETWORK, pWMarkView) == 880 && offsetof(SHEETWORK, pFontNames) == 888 &&
              offsetof(SHEETWORK, aCustColors) == 896);
static_assert(offsetof(SHEETWORK, pOvlForms) == 960 && offsetof(SHEETWORK, pEasySets) == 968 &&
              offsetof(SHEETWORK, pDlgBackups) == 976);
static_assert(offsetof(SHEETWORK, pPaperLists) == 195 && offsetof(SHEETWORK, dwDlgMode) == 203 &&
              offsetof(SHEETWORK, bWOHintOff) == 207 && offsetof(SHEETWORK, anProfileDownloads) == 211 &&
              offsetof(SHEETWORK, bCredLoaded) == 223 && offsetof(SHEETWORK, aHold4) == 227 &&
              offsetof(SHEETWORK, aHold8) == 262 && offsetof(SHEETWORK, bPrinterView) == 415 &&
              offsetof(SHEETWORK, bDevAddressStored) == 419 && offsetof(SHEETWORK, bDevConnectOK) == 423);
static_assert(offsetof(SHEETWORK, szDevPassphrase) == 441 && offsetof(SHEETWORK, bSkipAcquire) == 483 &&
              offsetof(SHEETWORK, bCredChecked) == 487);

static_assert(sizeof(ACQDEVINFO) == 744 && offsetof(ACQDEVINFO, SourceTray) == 264);
static_assert(sizeof(SHEETPAGEROW) == 128 && offsetof(SHEETPAGEROW, nPageId) == 8);
static_assert(offsetof(SHEETPAGEROW, hTemplateLib) == 16 && offsetof(SHEETPAGEROW, wIconId) == 24);
static_assert(offsetof(SHEETPAGEROW, dwFlags) == 28 && offsetof(SHEETPAGEROW, szTitle) == 32);
static_assert(sizeof(SHEETPAGEREC) == 176);

static_assert(sizeof(SHEETINSTANCE) == kSheetInstanceSize);
// What the user-interface library reads.
static_assert(offsetof(SHEETINSTANCE, byForm) == 0 && offsetof(SHEETINSTANCE, byHostKind) == 1);
static_assert(offsetof(SHEETINSTANCE, hPrinter) == 3152);
static_assert(offsetof(SHEETINSTANCE, dwPermission) == 5760);
static_assert(offsetof(SHEETINSTANCE, nSheetKind) == 5768);
static_assert(offsetof(SHEETINSTANCE, pCurBundle) == 5776);
static_assert(offsetof(SHEETINSTANCE, abDefaultOEMDev) == 28090);
static_assert(offsetof(SHEETINSTANCE, abBackupOEMDev) == 35898);
static_assert(offsetof(SHEETINSTANCE, nHostFlag) == 43714);
static_assert(offsetof(SHEETINSTANCE, nChanged) == 43726);
static_assert(offsetof(SHEETINSTANCE, Work) == 43892);
static_assert(offsetof(SHEETINSTANCE, AcqDevInfo) == 46603);
static_assert(offsetof(SHEETINSTANCE, DefaultDevOption) == 47347);
// The rest of the printer interface's layout.
static_assert(offsetof(SHEETINSTANCE, pSelf) == 8 && offsetof(SHEETINSTANCE, dwSize) == 16);
static_assert(offsetof(SHEETINSTANCE, nPageCount) == 24 && offsetof(SHEETINSTANCE, aPage) == 32);
static_assert(offsetof(SHEETINSTANCE, szHelpFile) == 2624 && offsetof(SHEETINSTANCE, dwFlagWord) == 3144);
static_assert(offsetof(SHEETINSTANCE, szPrinterName) == 3160 && offsetof(SHEETINSTANCE, szHelpPath) == 5240);
static_assert(offsetof(SHEETINSTANCE, fMode) == 5764 && offsetof(SHEETINSTANCE, pInitBundle) == 5784);
static_assert(offsetof(SHEETINSTANCE, dwState) == 5792 && offsetof(SHEETINSTANCE, hHeap) == 5800);
static_assert(offsetof(SHEETINSTANCE, abInitBundle) == 5816 && offsetof(SHEETINSTANCE, abCurBundle) == 15104);
static_assert(offsetof(SHEETINSTANCE, aPageRec) == 24392 && offsetof(SHEETINSTANCE, pfnComPropSheet) == 27912);
static_assert(offsetof(SHEETINSTANCE, hComPropSheet) == 27920 && offsetof(SHEETINSTANCE, wReserved28088) == 28088);
static_assert(offsetof(SHEETINSTANCE, nDefaultOrDevice) == 43718 && offsetof(SHEETINSTANCE, pSelfEnd) == 48320);
// The bundles are aligned for SELFDMODE when the instance is (heap blocks are).
static_assert(offsetof(SHEETINSTANCE, abInitBundle) % alignof(SELFDMODE) == 0 &&
              offsetof(SHEETINSTANCE, abCurBundle) % alignof(SELFDMODE) == 0);
