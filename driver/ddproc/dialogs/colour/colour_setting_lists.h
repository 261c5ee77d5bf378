// The combo boxes of the colour-setting dialog: which colour list each shows (common/model/
// color_lists.h), the printer-resident profiles appended behind the list's rows, the text of such
// an entry and the owner drawing of an item.
//
// Item data: a list row's option id; a resident RGB source profile k: 256 + k; a resident
// simulation or destination profile k: 128 + k. Entries are found again by their item data, never
// by their position, so a model list of any length keeps the two apart.
#pragma once

#include "common/model/option_rows.h"
#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "ddproc/dialogs/colour/colour_sheet.h"
#include "winplat/windows.h"

constexpr LONG kResidentRGBBase = 256;
constexpr LONG kResidentProfBase = 128;
// Characters of a resident entry's text, the terminator included.
constexpr size_t kResidentTextChars = 512;

// The colour list that combo `comboId` shows in the sheet of `ctx` (the RGB source combos: the
// short list in the printer interface's own sheets, the full list in hosted ones); null for a
// control that is no colour combo.
const OPTIONROW* GetColourComboList(const UICONTEXT* ctx, int comboId);
// The rows a list may hold before its end row.
DWORD GetColourComboListRows(int comboId);
// The row of the combo's list whose option id is `id`, or null.
const OPTIONROW* FindColourComboRow(const UICONTEXT* ctx, int comboId, LONG id);

// Which resident list combo `comboId` appends and the item data of its first entry; FALSE for
// combos without resident entries. RGB source combos carry them only when `rgbResidents` is set and
// the sheet is a hosted one.
BOOL GetComboResidents(const UICONTEXT* ctx, int comboId, BOOL rgbResidents, ResidentKind* kind, LONG* base);

// "download (profile) location", or "download location" without a profile name, built by the
// user-interface library's FormatProfileEntryText. FALSE, with `out` empty, without that export or
// when the text could not be built.
BOOL FormatResidentEntryText(const PROFREF& entry, LPWSTR out, size_t cchOut);

// Empties the combo and inserts the list's rows (display text, option id as item data), then the
// resident entries it carries. An entry whose text cannot be built is left out. The drop-down list is
// widened to the widest entry, so that every entry shows whole when the list is open.
void FillColourCombo(HWND dialog, const UICONTEXT* ctx, int comboId, BOOL rgbResidents);
// The position of the item whose data is `data`, or -1.
int FindComboItemByData(HWND dialog, int comboId, LONG data);
// The item data of the selection; FALSE when nothing is selected.
BOOL GetComboSelectionData(HWND dialog, int comboId, LONG* data);

// WM_DRAWITEM of a colour combo: the background, the row's icon and text (or the resident entry's
// text), the focus rectangle. The text is drawn again while it fails, at most five times.
void DrawColourComboItem(const UICONTEXT* ctx, const DRAWITEMSTRUCT* item, BOOL rgbResidents);
