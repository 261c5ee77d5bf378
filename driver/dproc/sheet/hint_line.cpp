/*
 * Chooses the hint texts for a page or dialog and shows or hides the icon and text controls that
 * carry them. DispHintControl first collects the fixed hint, through a rule function picked by
 * dialog id from kSpecialHints, then appends the numbers in the dialog's HINTLIST row. With a hint
 * to show, it places the controls, converts the line breaks and sets the text; otherwise it
 * collapses the controls. Placement depends on a layout block kept in the row, which is recorded
 * on the first show or hide, before either control is moved.
 */
#include "dproc/sheet/hint_line.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/store/driver_facts.h"
#include "dproc/texts/msg_tables.h"

namespace {

constexpr BYTE kBookletPrintType = 3;
constexpr LONG kDlgModeSecurePrint = 0x8;
constexpr LONG kDlgModeBox = 0x10;
constexpr int kCustomPaperNameChars = 20;
constexpr LONG kCustomPaperLimit = 10;
constexpr UINT kFirstNonStringId = 0x10000;

// What one dialog's fixed hint reads.
struct HintFacts {
    HWND dialog;
    const UICONTEXT* ctx;
    const OEMDEV* oem;
    const SHEETWORK* work;
};

// The HintStr numbers a dialog's conditions choose, in the order they are added.
using HintRule = std::vector<int> (*)(const HintFacts& f);

bool EditIsEmpty(HWND dialog, int id, int chars)
{
    // The count given to GetDlgItemTextW includes the terminator, hence chars + 1; for chars = 1
    // it reads one character, enough to tell empty from filled. The zeroed buffer reads as empty
    // when the control is absent.
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, std::min(chars + 1, static_cast<int>(std::size(text))));
    return text[0] == 0;
}

LONG CustomPaperCount(const SHEETWORK* work)
{
    return work && work->pPaperLists ? work->pPaperLists->custom.nPaperCount : 0;
}

std::vector<int> LayoutHint(const HintFacts& f)
{
    return f.oem && f.oem->nDuplex == kBookletPrintType ? std::vector<int>{75} : std::vector<int>{};
}

std::vector<int> WatermarksFormsHint(const HintFacts& f)
{
    return f.work && f.work->bWOHintOff == 0 ? std::vector<int>{150} : std::vector<int>{};
}

std::vector<int> CoverPageT1Hint(const HintFacts& f)
{
    return f.oem && f.oem->bNup && (f.oem->bFrontCover || f.oem->bBackCover) ? std::vector<int>{130}
                                                                             : std::vector<int>{};
}

std::vector<int> CustomPaperHint(const HintFacts& f)
{
    return CustomPaperCount(f.work) > 0 && EditIsEmpty(f.dialog, IDC_CUSTOM_PAPER_NAME, kCustomPaperNameChars)
               ? std::vector<int>{291}
               : std::vector<int>{};
}

std::vector<int> CustomPaperPart2Hint(const HintFacts& f)
{
    return CustomPaperCount(f.work) < kCustomPaperLimit ? std::vector<int>{290} : std::vector<int>{};
}

std::vector<int> UserSettingHint(const HintFacts& f)
{
    const LONG mode = f.work ? f.work->dwDlgMode : 0;
    // The secure print bit is tested before the box bit, so a mode of 0x18 gives 56, not 57.
    // Without a work area the mode is 0 and the result is 58.
    return {(mode & kDlgModeSecurePrint) ? 56 : (mode & kDlgModeBox) ? 57 : 58};
}

std::vector<int> UserPaperHint(const HintFacts& f)
{
    return IsUICoreInstance(f.ctx) ? std::vector<int>{} : std::vector<int>{13};
}

std::vector<int> EditPresetHint(const HintFacts& f)
{
    const EASYSETNODE* preset = GetSelectedEditPreset(f.dialog);
    if (!preset) {
        return {};
    }
    WCHAR name[MAX_PATH] = {};
    const bool admin =
        GetPrinterNameByHandle(GetSheetPrinter(f.ctx), name, MAX_PATH) && CanAdministerPrinter(name) != 0;
    std::vector<int> numbers;
    // An administrator gets 33 for a protected preset; another user gets 34 for a protected or
    // non-personal one. The empty name test stands apart, so 35 can follow either, as in {34, 35}.
    if (admin && preset->hdr.wProtected) {
        numbers.push_back(33);
    } else if (!admin && (preset->hdr.wProtected || preset->bPersonal == 0)) {
        numbers.push_back(34);
    }
    if (EditIsEmpty(f.dialog, IDC_EDIT_EASYSET_NAME, 1)) {
        numbers.push_back(35);
    }
    return numbers;
}

std::vector<int> ProfileDriverHint(const HintFacts& f)
{
    if (EditIsEmpty(f.dialog, IDC_PROF_FILE_NAME, 1)) {
        return {202};
    }
    return IsProfileNameUnique(f.dialog) ? std::vector<int>{} : std::vector<int>{204};
}

std::vector<int> ProfileDeviceHint(const HintFacts& f)
{
    // The array size is taken from the SHEETWORK member, so it follows that declaration. The
    // zeroed copy gives 261 when there is no work area.
    LONG counters[std::size(SHEETWORK{}.anProfileDownloads)] = {};
    if (f.work) {
        std::memcpy(counters, f.work->anProfileDownloads, sizeof counters);  // not aligned in the work area
    }
    const bool any = std::any_of(std::begin(counters), std::end(counters), [](LONG n) { return n != 0; });
    return {any ? 262 : 261};
}

struct SpecialHintRow {
    LONG dialogId;
    HintRule rule;
};

// Rows are matched on the dialog's own id, not on the id HintRowId maps it to, so both halves of
// the profile manager keep separate rules although they share a HINTLIST row.
const SpecialHintRow kSpecialHints[] = {
    {IDD_LAYOUT_PAGE, &LayoutHint},
    {IDD_WATERMARKS_FORMS_PAGE, &WatermarksFormsHint},
    {IDD_COVER_PAGE_T1, &CoverPageT1Hint},
    {IDD_CUSTOM_PAPER, &CustomPaperHint},
    {IDD_USER_SETTING, &UserSettingHint},
    {IDD_USER_PAPER, &UserPaperHint},
    {IDD_EDIT_EASYSET, &EditPresetHint},
    {IDD_CUSTOM_PAPER_PART2, &CustomPaperPart2Hint},
    {IDD_MANAGE_PROFILE_DRIVER, &ProfileDriverHint},
    {IDD_MANAGE_PROFILE_DEVICE, &ProfileDeviceHint},
};

// The dialog id whose HINTLIST row serves a dialog: the profile manager's halves share the
// manager's row, the custom paper dialog's second part the dialog's.
LONG HintRowId(LONG dialogId)
{
    switch (dialogId) {
    case IDD_MANAGE_PROFILE_DRIVER:
    case IDD_MANAGE_PROFILE_DEVICE:
        return IDD_MANAGE_PROFILE;
    case IDD_CUSTOM_PAPER_PART2:
        return IDD_CUSTOM_PAPER;
    default:
        return dialogId;
    }
}

void AppendHintStr(LPWSTR buffer, size_t capacity, int number)
{
    WCHAR entry[kMsgEntryChars] = {};
    GetMsgText(MSGT_HintStr, number, entry, kMsgEntryChars);
    AppendMsgLine(buffer, capacity, entry);
}

// The control's rectangle in its dialog's client coordinates; empty when it is absent.
RECT ControlRect(HWND dialog, int id)
{
    RECT r{};
    GetDlgItemClientRect(dialog, id, &r);
    return r;
}

SIZE HintPictureSize()
{
    // The size stays 0 by 0 when the resource module or the bitmap cannot be had, and the icon
    // control's own size then decides the layout.
    SIZE size{0, 0};
    HINSTANCE res = GetImgResInst();
    if (HBITMAP picture = res ? LoadBitmapW(res, MAKEINTRESOURCEW(IDB_HINT_ICON)) : nullptr) {
        BITMAP bm{};
        GetObjectW(picture, sizeof bm, &bm);
        size = {bm.bmWidth, bm.bmHeight};
        DeleteObject(picture);
    }
    return size;
}

// Moves both hint controls: onto the recorded layout (`show`), or onto an empty rectangle at (0, 0).
void PlaceHintControls(HWND dialog, LONG dialogId, bool show)
{
    const HINTLIST* row = FindHintRow(dialogId);
    auto* layout = row && row->hLayout ? static_cast<HINTLAYOUT*>(GlobalLock(row->hLayout)) : nullptr;
    if (!layout) {
        return;
    }
    // The rectangles have to be read before the first move: hiding shrinks the controls to
    // nothing, and a later reading would record that empty place.
    if (!layout->bLaidOut) {
        layout->rcText = ControlRect(dialog, IDC_PAGE_HINT_TEXT);
        const RECT icon = ControlRect(dialog, IDC_PAGE_HINT_ICON);
        const SIZE picture = HintPictureSize();
        // The larger extent is centred on the control. With a control from x = 10 to 26 and a
        // picture 32 wide, cx is 32 and x is (10 + 26 - 32) / 2 = 2, so the icon spans 2 to 34
        // around the same centre, 18.
        const LONG cx = std::max(icon.right - icon.left, picture.cx);
        const LONG cy = std::max(icon.bottom - icon.top, picture.cy);
        const LONG x = (icon.left + icon.right - cx) / 2;
        const LONG y = (icon.top + icon.bottom - cy) / 2;
        layout->rcIcon = RECT{x, y, x + cx, y + cy};
        layout->bLaidOut = 1;
    }
    for (const auto& [id, rect] :
         {std::pair{IDC_PAGE_HINT_TEXT, layout->rcText}, std::pair{IDC_PAGE_HINT_ICON, layout->rcIcon}}) {
        if (HWND control = GetDlgItem(dialog, id)) {
            // Hiding gives the control no area instead of using ShowWindow, so its visible state
            // is left alone.
            const RECT r = show ? rect : RECT{0, 0, 0, 0};
            SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    GlobalUnlock(row->hLayout);
}

// Shows the hint controls with `text` (its backslash-n pairs turned into CR LF).
void ShowHintText(HWND dialog, LONG rowId, LPWSTR text)
{
    ShowHintControls(dialog, rowId);
    TurnHintLineBreaks(text);
    SetDlgItemTextW(dialog, IDC_PAGE_HINT_TEXT, text);
}

}  // namespace

void TurnHintLineBreaks(LPWSTR text)
{
    // Two characters replace two, so the text keeps its length and needs no spare room. Reading
    // text[1] stays within the string because text[0] is not the terminator; the extra step passes
    // over the new line feed.
    for (; text && text[0]; ++text) {
        if (text[0] == u'\\' && text[1] == u'n') {
            text[0] = u'\r';
            text[1] = u'\n';
            ++text;
        }
    }
}

BOOL GetDlgSpecialHint(HWND dialog, const UICONTEXT* ctx, LONG dialogId, LPWSTR buffer, size_t capacity)
{
    const auto row = std::find_if(std::begin(kSpecialHints), std::end(kSpecialHints),
                                  [dialogId](const SpecialHintRow& r) { return r.dialogId == dialogId; });
    if (row == std::end(kSpecialHints) || !buffer || capacity == 0) {
        return FALSE;
    }
    const HintFacts facts{dialog, ctx, GetSheetOEMDev(ctx), GetSheetWork(ctx)};
    const std::vector<int> numbers = row->rule(facts);
    // The length is measured beforehand because the buffer may already hold text; it must
    // therefore be a terminated string on entry.
    const size_t before = std::char_traits<char16_t>::length(buffer);
    for (int n : numbers) {
        AppendHintStr(buffer, capacity, n);
    }
    // The user paper dialog's hint applies only with a text; the others whenever chosen.
    if (dialogId == IDD_USER_PAPER) {
        return std::char_traits<char16_t>::length(buffer) > before;
    }
    return numbers.empty() ? FALSE : TRUE;
}

int WINAPI DispHintControl(HWND dialog, const UICONTEXT* ctx, LONG dialogId)
{
    WCHAR text[kHintTextChars] = {};
    // The fixed hint is fetched with the dialog's own id and comes first in the text; the row and
    // the layout use the mapped id.
    const BOOL fixed = GetDlgSpecialHint(dialog, ctx, dialogId, text, kHintTextChars);
    const LONG rowId = HintRowId(dialogId);
    const HINTLIST* row = FindHintRow(rowId);
    if (row && row->bHasHints) {
        const auto* numbers = row->hNumbers ? static_cast<const DWORD*>(GlobalLock(row->hNumbers)) : nullptr;
        // The list ends at the first zero, at nCount or at kHintNumbers, whichever comes first;
        // numbers 12, 40, 0, 7 would add two entries.
        for (LONG k = 0; numbers && k < std::min<LONG>(row->nCount, kHintNumbers) && numbers[k]; ++k) {
            AppendHintStr(text, kHintTextChars, static_cast<int>(numbers[k]));
        }
        if (numbers) {
            GlobalUnlock(row->hNumbers);
        }
        ShowHintText(dialog, rowId, text);
        return 1;
    }
    if (fixed) {
        // The note is set on this path alone; when the row has hints of its own, the function has
        // already returned.
        if (dialogId == IDD_USER_SETTING) {
            WCHAR note[kMsgEntryChars] = {};
            GetMsgText(MSGT_HintStr, 55, note, kMsgEntryChars);
            SetHintDlgItemText(dialog, IDC_USER_SETTING_NOTE, note, sizeof note);
        }
        ShowHintText(dialog, rowId, text);
        return 1;
    }
    HideHintControls(dialog, rowId);
    return 0;
}

void ShowHintControls(HWND dialog, LONG dialogId) { PlaceHintControls(dialog, dialogId, true); }

void HideHintControls(HWND dialog, LONG dialogId) { PlaceHintControls(dialog, dialogId, false); }

void DrawHintIcon(HWND, const DRAWITEMSTRUCT* item)
{
    if (item && item->hDC) {
        DrawBitmapPair(item->hDC, IDB_HINT_ICON, IDB_HINT_ICON_MASK, item->rcItem, TRUE);
    }
}

void SetHintDlgItemText(HWND dialog, int id, LPCWSTR text, size_t bufferBytes)
{
    // The size is in bytes and an odd one rounds down: 9 bytes hold 4 characters, terminator
    // included.
    const size_t chars = bufferBytes / sizeof(WCHAR);
    if (chars == 0) {
        return;
    }
    std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[chars]());
    if (!buffer) {
        return;
    }
    // A pointer value below 0x10000 is a resource id, the MAKEINTRESOURCE convention, and must not
    // be read as a string.
    const auto value = reinterpret_cast<ULONG_PTR>(text);
    if (value < kFirstNonStringId) {
        LoadStringW(GetPrcModuleInst(), static_cast<UINT>(value), buffer.get(), static_cast<int>(chars));
    } else {
        lstrcpynW(buffer.get(), text, static_cast<int>(chars));
    }
    TurnHintLineBreaks(buffer.get());
    SetDlgItemTextW(dialog, id, buffer.get());
}
