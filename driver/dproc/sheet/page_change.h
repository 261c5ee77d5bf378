// The change protocol: what every handler of a page or dialog does when the user changes a setting
// through a control, so that a change the constraint rules refuse leaves nothing behind.
//
//  1. the old bytes of the settings fields the control writes, and of the public DEVMODE fields
//     that carry the same setting, are kept;
//  2. when the preview draws the setting, its hold slot holds the old value;
//  3. the handler's `write` puts the new value into the settings (and the public DEVMODE, and in
//     hosted sheets the host's items);
//  4. the constraints are evaluated with the control's id;
//  5. a refusal (the user declined a question, or a warning refused the value) puts the old bytes
//     back into the settings and into the public DEVMODE and resets the control (`reset`); an edit
//     whose question was declined gets the focus back;
//  6. the hold slot is cleared;
//  7. the hint line is shown again;
//  8. when the settings fields now differ from their old bytes, the sheet is told (PSM_CHANGED)
//     and the remembered preset becomes none;
//  9. the page's enable rules run (`refresh`);
// 10. the page and its preview are invalidated, and the pictures that show the setting.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// A field of a record: its byte offset and size.
struct FieldSpan {
    size_t offset;
    size_t size;
};

// One change made through one control.
struct SettingChange {
    HWND page = nullptr;
    LONG pageId = 0;                          // the page or dialog id (the hint line's)
    HWND toolWnd = nullptr;                   // the page's tool-tip window
    UINT ctrlId = 0;                          // the changed control, given to the constraint evaluation
    std::span<const FieldSpan> fields;        // of OEMDEV: what the control writes
    std::span<const FieldSpan> publicFields;  // of DEVMODEW: the same setting there (dmFields too)
    int hold4 = -1;  // the preview hold slot of the setting (PreviewHold4 or PreviewHold8), -1 none
    int hold8 = -1;
    std::function<void(OEMDEV& oem, DEVMODEW* dm)> write;  // step 3
    std::function<void()> reset;                           // step 5: the control from the settings
    std::function<void()> refresh;                         // step 9: the page's enable rules
    std::span<const int> pictures;                         // step 10: controls that show the setting
    bool edit = false;                                     // the control is an edit field
};

// A change of the page's settings: the sheet is told (PSM_CHANGED to the page's parent), then the
// settings-changed hook runs with the page and its settings (the preset area's, which makes the
// remembered preset none; null settings without a sheet).
void MarkPageChanged(HWND page);
// The hook MarkPageChanged runs. The preset area gives it when the library loads; the framework
// knows no page or area of its own accord. Null: nothing runs.
using SettingsChangedHook = void (*)(HWND page, OEMDEV* oem);
void SetSettingsChangedHook(SettingsChangedHook hook);
// After a sub-dialog a page opened with its launcher: a result of IDOK (1) is a change
// (MarkPageChanged), any other result none. TRUE for a change; the page then shows the settings the
// dialog left.
BOOL TakeSubDialogResult(HWND page, INT_PTR result);

// Runs the protocol: the constraint evaluation's result (CST_DONE, CST_REFUSED, CST_DECLINED, ...);
// CST_NONE, with nothing written, when the page has no context or its sheet no settings.
LONG ApplySettingChange(const SettingChange& change);
// ApplySettingChange, and whether the settings of the page's sheet (OEMDEV) came out of it other
// than they went in (the page is then marked changed by its caller). False without settings. The
// evaluation's result goes to `rules` when given.
bool ApplySettingChangeCompared(const SettingChange& change, LONG* rules = nullptr);
