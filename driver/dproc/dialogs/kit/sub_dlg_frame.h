// The dialog frame every dialog procedure runs on: the steps before its own messages (the device
// hook, the combo-item tips, no commands before WM_INITDIALOG, its own clean-up at WM_DESTROY, the
// settings backup that Cancel puts back), and after them OK's check and store (a refused OK keeps
// the dialog open and names its message), the Default button, the drawing of its stop icon and of
// the hint icon, WM_HELP and WM_CONTEXTMENU through its help map, the height of owner-drawn rows.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/dlg_controls.h"
#include "winplat/commctrl.h"
#include "winplat/windows.h"

// How a sub-dialog starts its procedure.
struct SubDlgFrame {
    UINT templateId;                 // the template, for the device-dependent hook
    bool comboTips;                  // the combo-item tips of its combo boxes
    void (*onDestroy)(HWND dialog);  // its own clean-up at WM_DESTROY, before the backup is dropped; may be null
    bool drawAfterInit;              // WM_DRAWITEM ignored too until WM_INITDIALOG stored the context
    bool notifyAfterInit;            // WM_NOTIFY ignored too until WM_INITDIALOG stored the context
    bool editsNoSettings;            // a dialog of its own data: no combo tips, no gate, no backup (only
                                     // the hook and `onDestroy`), commands without settings
    bool keepsOwnBackup;             // a dialog that puts back its own copy at Cancel: no settings backup,
                                     // commands without settings
    bool idleUntilInit;              // every message but WM_INITDIALOG and WM_MEASUREITEM ignored until
                                     // WM_INITDIALOG stored the context
    void (*onCancel)(HWND dialog);   // its own Cancel in place of the backup's (it ends with CancelSubDlg);
                                     // may be null
    bool ownReadyState;              // a dialog whose own handlers tell when it is ready: commands are
                                     // not held back until the context is stored
    // Dialogs with a start of their own
    bool measureAfterInit;  // WM_MEASUREITEM ignored too until WM_INITDIALOG stored the context (with
                            // `idleUntilInit` as well): owner-drawn rows keep their own height
    bool pushesOwnBackup;   // the backup is not pushed at WM_INITDIALOG: the dialog's init pushes it
                            // (PushSubDlgBackup) once its set-up is done; Cancel and WM_DESTROY as usual
    bool stepsBeforeHook;   // the combo-item tips (with `comboTips`), and at WM_INITDIALOG the context
                            // (lParam) stored in DWLP_USER, before the device hook (which reads them)
    // The hook's template chosen at each message (instead of `templateId`); may be null. With neither,
    // the frame runs no device hook.
    UINT (*hookTemplate)();
    // Dialogs with messages of their own
    bool destroyBeforeHook;  // `onDestroy` runs first at WM_DESTROY, before the device hook (and so also
                             // when the hook takes the message)
};

// A row of a dialog's command map: WM_COMMAND from control `id` with notification `code`
// (kAnyNotification: any) runs `run` with the dialog and the control's id.
constexpr WORD kAnyNotification = 0xFFFF;
struct DlgCommandRow {
    WORD id;
    WORD code;
    void (*run)(HWND dialog, WORD id);
};
// A command row's action that ends the dialog with IDCANCEL.
void EndDlgCancel(HWND dialog, WORD id);

// Draws one of the dialog's own owner-drawn items; TRUE when `item` was one of them.
using DrawOwnItemFn = BOOL (*)(HWND dialog, const DRAWITEMSTRUCT* item);

// The dialogs' help, the end of a procedure's switch: WM_HELP (the item its HELPINFO names, or the
// window `wParam` names when it comes without one) and WM_CONTEXTMENU (the window `wParam` names)
// through the driver's help with `helpMap` ({id, context} pairs ended by {0, 0}; kNoHelpTopic for a
// control without a topic), TRUE; FALSE for any other message.
INT_PTR AnswerSubDlgHelp(const DWORD* helpMap, UINT message, WPARAM wParam, LPARAM lParam);

// What a refused OK names: the control that gets the focus, and the message entry (MessageStr) shown
// in a warning box first (0: the check showed its own message).
struct OkRefusal {
    int control;
    int messageEntry;
};
constexpr OkRefusal kOkAccepted = {0, 0};

// A sub-dialog described as data, whose procedure is RunSubDlgProc: the frame's steps first, then
// WM_INITDIALOG (lParam the page context), WM_COMMAND (only while the sheet's settings are there,
// unless `commandsWithoutSettings`: the Help button (unless `ownHelpButton`), OK through `onOk`, the Default button through
// `onDefault`, then the command map and `onCommand`), WM_NOTIFY, WM_MEASUREITEM and WM_DRAWITEM through the dialog's own functions and
// rows, help last. Written with designated initializers, naming what it has.
struct SubDlgClass {
    SubDlgFrame frame;
    BOOL (*onInit)(HWND dialog, const UICONTEXT* ctx);
    BOOL (*onInitParam)(HWND dialog, LPARAM lParam);  // instead of onInit, for a dialog opened with its own parameter
    UINT helpContext;                                 // the Help button's (IDHELP) topic
    const DlgCommandRow* commands;
    size_t commandCount;
    BOOL (*onCommand)(HWND dialog, WORD id, WORD code);  // the commands no row takes; may be null
    const int* spins;                                    // the edit-and-spin rows' spins (ended by 0); may be null
    void (*onSpin)(HWND dialog, const NMUPDOWN* ud);     // a step of one of `spins` (edit_spin_rows.h)
    BOOL (*onNotify)(HWND dialog, const NMHDR* hdr);     // null: no notification is answered
    UINT rowHeight;                                      // owner-drawn rows' height; 0: WM_MEASUREITEM not answered
    BOOL (*onMeasure)(HWND dialog, MEASUREITEMSTRUCT* item);  // instead of rowHeight, rows of several heights
    const int* rowCombos;   // the owner-drawn combo boxes (ended by 0); null: every item
    int stopIconId;         // 0: none
    DrawOwnItemFn drawOwn;  // null: no items of its own
    const DWORD* helpMap;
    // IDOK: the check and store. Accepted ({0, 0}): the backup dropped, the dialog ended with IDOK.
    // Refused: the message named shown, the focus on the control named, the dialog kept open. Null:
    // IDOK goes to the command map and `onCommand` like any other command.
    OkRefusal (*onOk)(HWND dialog);
    WORD defaultId;  // the Default button (0: none)
    // The Default button: the focus on it, then the dialog's settings set from `defaults` (the sheet's
    // default settings) and shown. Not run when the sheet has no default settings.
    void (*onDefault)(HWND dialog, const OEMDEV& defaults);
    // Commands taken also when the sheet has no settings (the handlers check what they need): a
    // dialog whose buttons work without them.
    bool commandsWithoutSettings;
    // The Help button (IDHELP) is one of the dialog's commands: the frame does not answer it (and
    // `helpContext` is not used); the command map and `onCommand` do, like any other command.
    bool ownHelpButton;
    // Dialogs with messages of their own, and dialogs with a start of their own
    // The messages the frame has no step of its own for (WM_PAINT, scroll bars, the dialog's own
    // messages), and WM_HELP/WM_CONTEXTMENU of a dialog that answers help its own way or not at all:
    // TRUE, with the answer in `result`, when it took the message. Runs after the frame's steps,
    // before the help map; may be null. A child page of a dialog (a tab) takes the frame
    // `editsNoSettings`: the device hook alone, its handlers check the settings.
    BOOL (*onMessage)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
    // The commands while the sheet has no settings (instead of the gate's ignoring them): the
    // answer, e.g. OK ending the dialog and the rest swallowed. Not used with `commandsWithoutSettings`
    // or a frame without the gate; may be null.
    BOOL (*onCommandWithoutSettings)(HWND dialog, WORD id, WORD code);
    // Dialogs with a state of their own
    // With the frame's `ownReadyState`: whether the dialog's own state says it is ready (its init
    // done, the state its own). While it answers false, every command and every notification is
    // answered FALSE and reaches no handler, the Help button and the spin steps included (Cancel is
    // the frame's backup step, before). May be null: always ready.
    BOOL (*isReady)(HWND dialog);
    // The hint icon (IDC_PAGE_HINT_ICON) is not the frame's to draw: WM_DRAWITEM for it is answered
    // like any item nobody draws, unless `drawOwn` draws it.
    bool noHintIcon;
};

// The procedure of a sub-dialog described by `dlg`.
INT_PTR RunSubDlgProc(const SubDlgClass& dlg, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
