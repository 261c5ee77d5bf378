/*
 * Carries out a setting change as a transaction on the sheet's live records. The caller lists the
 * fields its write touches; their bytes are copied, the write runs in place, and the constraint
 * result decides whether the copies go back. Only listed fields can be restored or compared, so
 * the lists must cover everything the write alters. Accepted changes and sub-dialog results both
 * end in MarkPageChanged, which tells the sheet and then runs the one registered hook.
 */
#include "dproc/sheet/page_change.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dproc/constraints/do_constraints.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"

namespace {

// Given by the preset area when the library loads (SetSettingsChangedHook).
SettingsChangedHook g_settingsChanged = nullptr;

// The bytes of the fields of a record, one after another.
std::vector<BYTE> Snapshot(const void* record, size_t recordSize, std::span<const FieldSpan> fields)
{
    std::vector<BYTE> bytes;
    const auto* base = static_cast<const BYTE*>(record);
    for (const FieldSpan& f : fields) {
        // A field reaching past the record is left out, and a null record gives no bytes at all.
        if (record && f.offset + f.size <= recordSize) {
            bytes.insert(bytes.end(), base + f.offset, base + f.offset + f.size);
        }
    }
    return bytes;
}

// The bytes carry no offsets, so the fields and record size must be those given to Snapshot. For
// fields of 2 and 4 bytes, the second is read from position 2.
void Restore(void* record, size_t recordSize, std::span<const FieldSpan> fields, const std::vector<BYTE>& bytes)
{
    auto* base = static_cast<BYTE*>(record);
    size_t at = 0;
    for (const FieldSpan& f : fields) {
        if (record && f.offset + f.size <= recordSize && at + f.size <= bytes.size()) {
            std::memcpy(base + f.offset, bytes.data() + at, f.size);
            at += f.size;
        }
    }
}

// Sets or clears the setting's hold slot; the held value is the first field's old bytes.
void Hold(SHEETWORK* work, const SettingChange& c, const std::vector<BYTE>& old, bool set)
{
    if (!work) {
        return;
    }
    if (c.hold4 >= 0 && c.hold4 < PH4_Count) {
        PREVIEWHOLD4& slot = work->aHold4[c.hold4];
        LONG value = 0;
        if (set && !c.fields.empty()) {
            // A field shorter than the slot fills only the low bytes: a 2-byte 5 is held as 5, the
            // rest staying 0.
            std::memcpy(&value, old.data(), std::min(sizeof value, std::min(old.size(), c.fields[0].size)));
        }
        slot.bSet = set ? 1 : 0;
        slot.nValue = value;
    }
    if (c.hold8 >= 0 && c.hold8 < PH8_Count) {
        PREVIEWHOLD8& slot = work->aHold8[c.hold8];
        std::memset(slot.abValue, 0, sizeof slot.abValue);
        if (set && !c.fields.empty()) {
            std::memcpy(slot.abValue, old.data(),
                        std::min(sizeof slot.abValue, std::min(old.size(), c.fields[0].size)));
        }
        slot.bSet = set ? 1 : 0;
    }
}

}  // namespace

void SetSettingsChangedHook(SettingsChangedHook hook) { g_settingsChanged = hook; }

void MarkPageChanged(HWND page)
{
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    if (SettingsChangedHook hook = g_settingsChanged) {
        // DWLP_USER is 0 until the page has its context, so the context is asked for only once it
        // is set.
        const UICONTEXT* ctx = GetWindowLongPtrW(page, DWLP_USER) ? GetDlgUIContext(page) : nullptr;
        hook(page, ctx ? GetSheetOEMDev(ctx) : nullptr);
    }
}

BOOL TakeSubDialogResult(HWND page, INT_PTR result)
{
    if (result != IDOK) {
        return FALSE;
    }
    MarkPageChanged(page);
    return TRUE;
}

LONG ApplySettingChange(const SettingChange& c)
{
    const UICONTEXT* ctx = GetWindowLongPtrW(c.page, DWLP_USER) ? GetDlgUIContext(c.page) : nullptr;
    OEMDEV* oem = ctx ? GetSheetOEMDev(ctx) : nullptr;
    if (!oem) {
        return CST_NONE;
    }
    DEVMODEW* dm = GetSheetDevMode(ctx);
    SHEETWORK* work = GetSheetWork(ctx);

    const std::vector<BYTE> old = Snapshot(oem, sizeof(OEMDEV), c.fields);
    // Without a public DEVMODE the size is 0, the copy is empty and the later restore does
    // nothing.
    const std::vector<BYTE> oldPublic = Snapshot(dm, dm ? sizeof(DEVMODEW) : 0, c.publicFields);
    // Must precede the write: a repaint while a constraint question is open then still finds the
    // old value.
    Hold(work, c, old, true);
    if (c.write) {
        c.write(*oem, dm);
    }
    const LONG result = DoConstraints(FALSE, c.page, c.toolWnd, c.ctrlId, -1);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        // The records go back before the reset, which sets the control from them.
        Restore(oem, sizeof(OEMDEV), c.fields, old);
        Restore(dm, dm ? sizeof(DEVMODEW) : 0, c.publicFields, oldPublic);
        if (c.reset) {
            c.reset();
        }
        if (c.edit && result == CST_DECLINED) {
            SendMessageW(c.page, WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(GetDlgItem(c.page, static_cast<int>(c.ctrlId))), TRUE);
            // As the answer to a notification such as PSN_KILLACTIVE, TRUE keeps the page from
            // being left.
            SetWindowLongPtrW(c.page, DWLP_MSGRESULT, TRUE);
        }
    }
    Hold(work, c, old, false);
    DispHintControl(c.page, ctx, c.pageId);
    // After a refusal the bytes match again, so the sheet is not told. Changes the rules made to
    // unlisted fields do not count here.
    if (Snapshot(oem, sizeof(OEMDEV), c.fields) != old) {
        MarkPageChanged(c.page);
    }
    if (c.refresh) {
        c.refresh();
    }
    InvalidateDlgWnd(c.page);
    for (int id : c.pictures) {
        if (HWND picture = GetDlgItem(c.page, id)) {
            InvalidateRect(picture, nullptr, TRUE);
        }
    }
    return result;
}

bool ApplySettingChangeCompared(const SettingChange& change, LONG* rules)
{
    const UICONTEXT* ctx = GetWindowLongPtrW(change.page, DWLP_USER) ? GetDlgUIContext(change.page) : nullptr;
    const OEMDEV* oem = ctx ? GetSheetOEMDev(ctx) : nullptr;
    if (!oem) {
        if (rules) {
            *rules = CST_NONE;
        }
        return false;
    }
    // The whole record is copied, so changes the rules made outside the listed fields are noticed
    // as well.
    const OEMDEV before = *oem;
    const LONG result = ApplySettingChange(change);
    if (rules) {
        *rules = result;
    }
    return std::memcmp(&before, oem, sizeof before) != 0;
}
