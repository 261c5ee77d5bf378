// ZUNTAR_D's start-up and shut-down, and the process-wide state built at attach: the module
// handle, the dialog-template library ZUNTAR_S, the SNMP function slots and the library's own copy
// of the model data (read from ZUNTAR_D.VPD beside it).
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "winplat/windows.h"

// Process attach, in order: the SNMP binding, the module handle, ZUNTAR_S from this library's
// folder; the model data is read by its first reader (EnsureDDProcModelData). Never fails. Process
// detach frees it all in reverse. TRUE always.
BOOL DDProcDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// Reads the model data of this library's folder (LoadDDProcModelData) when the attach left it to its
// first reader and it has not been read yet; first readers on several threads share one read. The
// accessors below, GetDDProcDispTable and GetTrayDlgColumnTbl call it; so does whatever reads the
// settings template or the colour lists of this library (the colour and tray dialogs, reached
// through DDProc_DlgProc, which asks GetDDProcModelInfo first).
void EnsureDDProcModelData();

// This library's module handle; null before attach.
HINSTANCE GetDDProcInstance();
// ZUNTAR_S, loaded at attach, or null.
HINSTANCE GetDDProcDlgResInst();
// The model record and the installable device options of this library's model file; null when
// the file could not be read.
MODELINFO* GetDDProcModelInfo();
DEVOPTIONDEF* GetDDProcDevOptionDefs();
// The six media lists of the tray setting dialog (sizes, orientations, types, weights, colours,
// pre-punched kinds), built with the model data; null without it.
struct MEDIALISTSET;
const MEDIALISTSET* GetDDProcMediaLists();

// Reads ZUNTAR_D.VPD from the folder of `module`, after freeing what an earlier load built: the
// model record, then the settings template (the model's defaults, and the resident-font
// substitutions through ZUNTAR_F.DLL of the same folder), the default device option block, the common and colour-setting display
// tables, the colour option lists, the paper-source-tray display table (and the media-type list
// headings it relabels), the device options and the three colour destination lists. Nothing when
// the file cannot be opened or no record is built; a section the file lacks leaves its table or
// list with its built-in rows.
void LoadDDProcModelData(HMODULE module);
// Frees the model record and the device options and clears both; the settings template, the
// display tables, the headings and the colour lists go back to their built-in contents.
void FreeDDProcModelData();

// This library's path with as many trailing characters as `ownName` has replaced by `siblingName`,
// into `out` (260 characters). FALSE, with `out` emptied, when the path is unknown or the result
// does not fit.
BOOL GetSiblingLibraryPath(LPWSTR out, LPCWSTR ownName, LPCWSTR siblingName);

// The column headings of the tray-status list: {text, key}, seven rows: the built-in texts until
// the model data relabels them.
struct TrayDlgColumn {
    WCHAR text[48];
    char key[32];
};
constexpr int kTrayDlgColumnCount = 7;
const TrayDlgColumn* GetTrayDlgColumnTbl();
// The same rows for the model load to relabel, and their built-in texts back.
TrayDlgColumn* GetTrayDlgColumns();
void ResetTrayDlgColumns();
