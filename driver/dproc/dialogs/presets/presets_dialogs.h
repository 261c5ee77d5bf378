// The preset dialogs: add (template 167), edit (168) and option (170); and what they share.
//
// The add and edit dialogs are opened with the page's context; the option dialog with an
// EasySetOptParam. The edit dialog works on copies of the sheet's presets: until its OK neither the
// sheet's list nor the stores change; the sheet's live settings show the current entry as a
// preview and are restored from the dialog's backup when it closes, whichever way.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgSaveEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgEditEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgEasySetOptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The option dialog's parameter: the sheet and the eight content flags it edits.
struct EasySetOptParam {
    const UICONTEXT* ctx;
    BYTE* flags;
};

// The private message the edit list posts when an entry is drawn as newly selected.
constexpr UINT kEditEasySetChangeMsg = 0x700;

// The number of preset icons: the larger side of picture 480 divided by 16; 0 when it does not
// load.
int GetEasySetIconCount();
// The icon combo: "%03d" items, one per icon; disabled with the use-icon box without icons.
void FillEasySetIconCombo(HWND dialog);
// Draws an icon combo item (the icon centred) or the focus rectangle.
void DrawEasySetIconItem(const DRAWITEMSTRUCT* item);

// EN_UPDATE of the name (1901) or comment (1906) edit of a preset dialog (the add and edit dialogs
// and the file dialog's child): the model's input rule filters the text as it is typed (input_rules.h). TRUE.
BOOL CheckEasySetTextChange(HWND dialog, int editId);

// The hint icon of the add and edit dialogs: drawn while the hint line has a text, else the
// dialog's face (a dialog without a hint shows no icon).
void DrawEasySetHintIcon(HWND dialog, const DRAWITEMSTRUCT* item);

// Whether `list` holds a preset of kind `personal` named `name` (case-sensitive), `except` aside.
bool EasySetNameTaken(const EASYSETLIST* list, LPCWSTR name, LONG personal, const EASYSETNODE* except);

// The MessageStr entries of the preset dialogs.
enum : int {
    kMsgPresetCaption = 1,
    kMsgPresetNameHead = 3,
    kMsgPresetDupHead = 4,
    kMsgPresetDeleteCaption = 5,
    kMsgPresetDeleteHead = 6,
    kMsgPresetEmptyName = 100,
    kMsgPresetNameTaken = 160,
    kMsgPresetRenameTaken = 161,
    kMsgPresetImportFailed = 242,
    kMsgPresetExportFailed = 243,
    kMsgPresetDelete = 300,
    kMsgPresetNotStored = 332,
};
