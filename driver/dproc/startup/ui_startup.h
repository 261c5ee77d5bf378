// Start-up and shutdown of the user-interface library: what every caller needs (the model record,
// the default settings, the device options, the keys) is built at process attach; what only the
// pages, dialogs and the constraint check need is built at its first use (below), so that a command
// that shows no page never builds it. Everything is freed at process detach.
//
// Attach never fails: each step goes on with what the steps before it produced, so a missing or
// damaged file or library leaves its tables empty (or built-in) and its handles null, and every
// reader falls back.
#pragma once

#include "winplat/windows.h"

// Process attach (reason 1) runs the attach steps, process detach (reason 0) the detach steps;
// thread notifications do nothing. Always TRUE.
BOOL UiProcDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// The tables attach leaves to their first reader, each built once per attach by the first call of
// an accessor that reads it (EnsureTable): nothing outside an attach, while the table is being
// built, or once it is built, by its reader or by a direct call of its builder (which calls
// NoteTableBuilt).
enum class LazyTable {
    // The texts of the pages and dialogs from the model file (the display, option and message
    // tables, the tab hints, the settings files' and the authentication messages), in the order the
    // loader gives them: read through those tables' accessors (and by the authentication dialog,
    // whose messages are read through common/model/auth_result_msgs.h).
    Texts,
    Rules,     // the constraint rule file and its version
    Slots,     // the per-page lists' constraint slots, one per rule
    Features,  // the feature table with the binding edge's key
    Xref,      // the cross-reference of the rules and the feature table
    Count
};
void EnsureTable(LazyTable table);
void NoteTableBuilt(LazyTable table);
inline void EnsureModelTexts() { EnsureTable(LazyTable::Texts); }

// The image-and-string library ZUNTAR_R (GetImgResInst, exports.h), the dialog-template library
// ZUNTAR_S and this library's own module, each null when not loaded.
HINSTANCE GetDlgResInst();
HINSTANCE GetPrcModuleInst();
void SetPrcModuleInst(HINSTANCE module);
void SetDlgResInst(HINSTANCE module);
void SetImgResInst(HINSTANCE module);
