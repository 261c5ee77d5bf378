// A sheet's lists of overlay forms and the per-user store behind them ("Software\<vendor>\<driver
// name>\<printer name>" of the user's registry: "FormCount" and "Form1".."Form<count>").
//
// File mode (model "Overlay" = "SoftOverlay"): each entry is the path of a form file (".VFO", a
// 96-byte header then the form's drawing). Device mode: each entry is an overlay stored on the device
// ("id,name,kind"), one the user took for printing.
//
// Entries are never lost because their file is out of reach: a file that cannot be read (moved,
// deleted, on a drive that is not connected) keeps its entry, shown as unavailable and not to be
// chosen; entries leave the store only through RemoveOvlFormNode / RemoveDevOvlNode and a save. The
// renderer prints entry nFormListPos + 1 of the store, so list positions and entry numbers agree.
//
// Stored texts are untrusted: each is bounded and terminated at the size the registry returns (the
// renderer appends paths without their terminator); counts are bounded to kMaxOvlEntries.
#pragma once

#include "common/settings/form_records.h"
#include "common/system/file_problem.h"
#include "winplat/windows.h"

// The most entries a list reads from, or writes to, the store.
constexpr DWORD kMaxOvlEntries = 999;
// The longest path a file-mode entry keeps (characters without the terminator).
constexpr DWORD kOvlPathChars = 519;

// One overlay form file of the sheet.
struct OvlFormNode {
    OvlFormNode* pNext;
    OvlFormNode* pPrev;
    VFOHEADER header;                 // a copy taken when the node was made (all zero when unavailable)
    LONG bAvailable;                  // 1: IsOvlFormFile took the file when the node was made
    WCHAR szPath[kOvlPathChars + 1];  // the full path, as stored
};

struct DevOvlList;

// The sheet's form files, first to last, and the store they came from. The sheet keeps one of these
// (SHEETWORK::pOvlForms) in either mode: in device mode it holds no files, only pDevOvls.
struct OvlFormList {
    OvlFormNode* pHead;
    OvlFormNode* pTail;
    LONG bIniMode;  // 1: the store is the settings file "VXFORM.INI" (NT 4.0), else the registry
    HKEY hKey;      // the open per-printer key (registry mode; null in device mode)
    WCHAR szIniPath[MAX_PATH];
    WCHAR szIniSection[MAX_PATH];  // the printer name as the caller passed it
    LONG bChanged;                 // a node was added or removed since the last load or save
    DevOvlList* pDevOvls;          // device mode: the overlays taken from the device
    OvlFormNode* pCurForm;         // the form whose header the overlay selection dialog shows
    LONG bListChanged;             // the overlay selection dialog imported or removed a form
};

// The first form of the list; null for an empty or missing list.
OvlFormNode* GetOvlFormListHead(const OvlFormList* list);
// The number of nodes, and the node at a 0-based position (null past the end or for null).
DWORD CountOvlForms(const OvlFormList* list);
OvlFormNode* GetOvlFormAt(const OvlFormList* list, LONG index);
// The 0-based position of a node of the list, -1 when it is not there.
LONG OvlFormIndexOf(const OvlFormList* list, const OvlFormNode* node);
// The node whose path equals `path` without regard to case, or null.
OvlFormNode* FindOvlFormByPath(const OvlFormList* list, LPCWSTR path);

// 1 when `path` is an overlay form file as forms are listed (common/settings/form_file.h,
// ReadFormHead: a regular file of at most 64 MiB read through the reader of files users name, its
// header "VFO1", version 1, size 96, and no kept refusal of its drawing from a whole check of the
// file as it is now), its first `size` bytes (4 to 96) then copied into `buffer`; else 0 (also for
// null arguments), and a file that is there but refused is named in the log with the reason. Only
// the header is read, whatever the file's size.
BOOL IsOvlFormFile(LPCWSTR path, BYTE* buffer, DWORD size);
// The whole check of a form file that the user chose to import (Browse): 1 when the renderer would
// print it (ReadFormFile: read whole, header and drawing checked), the result kept for the file;
// else 0 with why in `reason` (one phrase) and one line in the log.
BOOL CheckOvlFormFileWhole(LPCWSTR path, WCHAR (&reason)[kFileProblemChars]);
// Appends a node for a form file as IsOvlFormFile takes it: null for null arguments, a path longer
// than kOvlPathChars, a file that is not a form file, or no memory. Does not look for duplicates
// (FindOvlFormByPath).
OvlFormNode* AddOvlFormFile(OvlFormList* list, LPCWSTR path);
// Unlinks and frees the node: 1; 0 for a null argument or a node not in the list. The file stays.
BOOL RemoveOvlFormNode(OvlFormList* list, OvlFormNode* node);

// The user's form files of the printer: every stored entry in stored order, those whose file is no
// readable form file marked unavailable. Null when memory runs out or the key cannot be had. The
// settings file of NT 4.0 is used when GetVersionExW says NT 4.0.
OvlFormList* LoadOvlFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
// Writes the entries in list order, then "FormCount", then deletes the entries past the new count
// up to the old one. 0 at the first failed write: "FormCount" is then still the old count, which
// names entries that hold paths.
BOOL SaveOvlFormList(OvlFormList* list);
// Closes the key, frees every node, the device list it holds and the list: 1.
BOOL FreeOvlFormList(OvlFormList* list);

// The sheet's overlay list of the model's kind: the form files (`fileMode`, LoadOvlFormList) or a
// list without files holding the device overlays (LoadDevOvlList). Null when either cannot be had.
OvlFormList* LoadSheetOvlList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, BOOL fileMode);
// Writes what changed of it (SaveOvlFormList, SaveDevOvlList): 1, or 0 when a write failed.
BOOL SaveSheetOvlList(OvlFormList* list);

// One overlay of the device that the user took (or that the device reported in the last query).
struct DevOvlNode {
    DevOvlNode* pNext;
    DevOvlNode* pPrev;
    CHAR szId[16];    // ANSI, at most 15 bytes
    CHAR szName[64];  // ANSI, at most 63 bytes
    LONG bFound;      // reported by the device in the last query (never stored)
    LONG bTaken;      // in the driver's list: stored and offered for printing
    LONG nKind;       // location id of the model's overlay-location list
};
struct DevOvlList {
    DevOvlNode* pHead;
    DevOvlNode* pTail;
    HKEY hKey;
    LONG bChanged;  // a node was added or removed since the last load or save
};

DevOvlNode* GetDevOvlListHead(const DevOvlList* list);
DWORD CountDevOvls(const DevOvlList* list);
// The taken node at a 0-based position among the taken nodes (the page's list), or null.
DevOvlNode* GetTakenDevOvlAt(const DevOvlList* list, LONG index);
// The node with this id (without regard to case) and kind, or null.
DevOvlNode* FindDevOvl(const DevOvlList* list, LPCSTR id, LONG kind);

// The stored entries, each "id,name,kind": a node per entry, taken; the second of two entries with
// the same id (case ignored) and kind is skipped. Null when memory runs out or the key cannot be had.
DevOvlList* LoadDevOvlList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
// The taken nodes in order as entries ("," and "\" in names written as "\," and "\\"), then
// "FormCount", then the entries past it deleted. 0 at the first failed write.
BOOL SaveDevOvlList(DevOvlList* list);
BOOL FreeDevOvlList(DevOvlList* list);
// A new node (id cut to 15 bytes, not taken, not found) at the end; null for a null list, an id
// already there with the same kind, or no memory.
DevOvlNode* AddDevOvlNode(DevOvlList* list, LPCSTR id, LONG kind);
BOOL RemoveDevOvlNode(DevOvlList* list, DevOvlNode* node);
// Removes every node that is found and not taken.
void PruneDevOvlList(DevOvlList* list);
// Merges the overlays the device of the printer's port reports (MIB_OverlayRequest of ZUNTAR_D):
// known ones are marked found, new ones added as found and not taken. Items whose id is no short
// (8.3) file name are left out. The list stays as it was when the device cannot be asked.
void QueryDeviceOverlays(DevOvlList* list, LPCWSTR printerName);

// The text of a stored device entry split into its node fields (id, name, kind); `kind` keeps its
// value when the kind text begins with a letter. Exposed for the tests.
void ParseDevOvlEntry(LPCWSTR text, CHAR (&id)[16], CHAR (&name)[64], LONG* kind);
// The stored text of a node: "id,name,kind" with the name escaped, at most `cch` - 1 characters.
void FormatDevOvlEntry(const DevOvlNode* node, LPWSTR out, DWORD cch);
