// The user's actions on windows, dialogs and property sheets, made of the platform's input
// (platctl/user_control.h): what the test script (testkit/ui.h) and the zuntar command's sheet
// script do. Library zplatform_uiactions; no test framework.
//
// Every action delivers the messages it posted before it returns. Each returns false when the
// action could not be done as a user does it (the window is hidden or disabled, the item or tab is
// missing, the click reached another window).
#pragma once

#include <string>
#include <vector>

#include "platctl/comctl_control.h"
#include "winplat/windows.h"

namespace platctl {

// A left click in the middle of the window, or at (x, y) of its client area.
bool Click(HWND window);
bool ClickAt(HWND window, int x, int y);
bool DoubleClick(HWND window);
bool RightClick(HWND window);

// Combo boxes: clicks the box so its list drops (and leaves it open); the open list's window
// ("ComboLBox") or null; chooses an item as a user does (opens the list, clicks the item).
bool OpenList(HWND combo);
HWND DroppedList(HWND combo);
bool Choose(HWND combo, int index);
// The item whose text is exactly `text` (CB_FINDSTRINGEXACT: without regard to case).
bool ChooseText(HWND combo, const std::u16string& text);

// List boxes: clicks the item (scrolled into view first).
bool Select(HWND listbox, int index);

// List boxes and list views: the row whose text is `text`, or, for a row made of columns (a list
// box row whose text holds tabs, a list-view item and its sub-items), whose first column is;
// without regard to case, as LB_FINDSTRINGEXACT compares. -1 when there is none (or the list box
// draws its rows without strings).
int FindRow(HWND list, const std::u16string& text);
// List views: clicks the item's label (scrolled into view first).
bool SelectRow(HWND listview, int index);
// A row of a list box or list view chosen as a user does: FindRow, then Select or SelectRow.
bool ChooseRow(HWND list, const std::u16string& text);

// A caption as it shows: "&x" as "x" (the mnemonic's mark dropped), "&&" as "&".
std::u16string WithoutMnemonics(const std::u16string& caption);

// Tab controls (a dialog's own, not a property sheet's): clicks the tab whose text, without its
// mnemonic '&', is `text` (without regard to case); false when there is none.
bool ChooseTab(HWND tab, const std::u16string& text);

// Clicks into the edit (a drop-down combo box's own edit when given the combo box), selects its
// text when `replace` (as a user does before overtyping) and types each character.
bool Type(HWND edit, const std::u16string& text, bool replace = true);

// A key pressed and released, to the focus window through the dialog manager.
void Press(UINT vk);

// Property sheets: the tab control and the current page's window; a click on the sheet's button
// (PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL, PSBTN_HELP; false when it is missing, hidden or
// disabled) or on the tab of page `index`.
HWND SheetTab(HWND sheet);
HWND SheetPage(HWND sheet);
bool PressSheetButton(HWND sheet, int button);
bool PickTab(HWND sheet, int index);
// The index of the sheet's page made from dialog template `templateId` (PSM_IDTOINDEX), -1 when
// there is none; the template id of page `index`, 0 when there is none or it has no numeric id.
int SheetPageIndex(HWND sheet, int templateId);
int SheetPageTemplate(HWND sheet, int index);
// The template ids of the sheet's pages, in tab order.
std::vector<int> SheetPageTemplates(HWND sheet);
// Whether the sheet has ended (OK, Cancel or a page ended it), or its window is gone.
bool SheetEnded(HWND sheet);
// Clicks the tab of the page made from `templateId` and gives the page's window when it came to
// the front (a page may refuse to be left); null otherwise.
HWND PickPage(HWND sheet, int templateId);

}  // namespace platctl
