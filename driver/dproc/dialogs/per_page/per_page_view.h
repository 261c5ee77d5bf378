// The display side of the per-page setting editor: its process-wide state, the list view of the
// chosen list's rows (with their tab numbers), and the sheet and tab-sheet previews.
#pragma once

#include "common/settings/per_page_list.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/option_texts.h"
#include "winplat/windows.h"

// What the editor keeps besides the constraint engine's editor state (one editor a process).
struct EditorState {
    HWND dialog = nullptr;
    INTERSHEETLIST* opening[kPerPageListCount] = {};  // the lists as they were at opening
    LONG position = 0;                                // 0 the body, 1 to n the rows, n + 1 the pages after
    LONG tabNumbers[kTabNumberSlots] = {};
    LONG startPages[kTabNumberSlots] = {};
    bool suppress = false;        // the row controls' handlers do nothing
    bool guard = false;           // the selection handler is running the rules
    bool refusalPending = false;  // a selection change was refused
    bool programmatic = false;    // the editor itself is selecting an item
    LONG attrId = 0;              // the attribute selected in the attribute list
    PPSCSTSLOT cancelSlots[kPpsLists][kPpsRows] = {};
    LONG cancelFlags[kPerPageListCount] = {};
    WNDPROC listProc = nullptr;
    OPTIONROW tabRows[kMaxTabsPerBank + 2] = {};  // the tab-position chooser's rows
    LONG shownTabs = 0;                           // the tab bank those rows were made for
};
EditorState& GetPerPageEditor();

// The chosen working list, and the selected row (null when the body or the pages after are).
INTERSHEETLIST* CurrentList();
ISPERPAGE* CurrentRow();
inline DWORD RowCountOf(const INTERSHEETLIST* list) { return list && list->pPages ? list->dwCount : 0; }

// The list view: built anew (with its columns at opening), its items rebuilt from the chosen list,
// an item's cells (and text) rewritten from its row, every row item rewritten.
void BuildRowList(HWND dialog, bool columns);
void RebuildItems(HWND dialog);
void RefreshItem(HWND dialog, LONG item, bool withText);
void RefreshAllItems(HWND dialog, bool withText);
// Selects and focuses `item` without the editor's selection handlers taking it for the user's.
void SelectListItem(HWND dialog, LONG item);
void GetListItemText(HWND dialog, LONG item, LPWSTR out, int chars);
void SetListItemText(HWND dialog, LONG item, LPCWSTR text);
// The chosen list's tab numbers; with `updateList` the caption-position cells follow.
void RecomputeTabNumbers(HWND dialog, bool updateList);
// The list view's repaint widening (RepaintSubclassProc) on and off.
void SubclassRowList(HWND dialog);
void UnsubclassRowList(HWND dialog);

// Owner drawing of a list-view item, and of the preview.
void DrawRowItem(HWND dialog, const DRAWITEMSTRUCT* item);
void DrawPerPagePreview(HWND dialog, const DRAWITEMSTRUCT* item);
