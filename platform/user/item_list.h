// The items of a list box or of a combo box's list: texts or item data, per-item heights for
// variable owner-draw lists, sorting and searching as the controls do them.
#pragma once

#include <string>
#include <vector>

#include "user/user_internal.h"

namespace zplat::user {

struct ListItem {
    std::u16string text;
    ULONG_PTR data = 0;
    int height = 0;  // variable owner-draw lists
};

class ItemList {
public:
    bool hasStrings = true;  // else the "string" of an item is its item data
    bool sorted = false;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Valid(WPARAM index) const
    {
        return static_cast<LONG_PTR>(index) >= 0 && static_cast<LONG_PTR>(index) < Count();
    }
    ListItem& At(WPARAM index) { return items_[static_cast<size_t>(index)]; }
    const ListItem& At(WPARAM index) const { return items_[static_cast<size_t>(index)]; }

    // The item of LB_ADDSTRING/CB_ADDSTRING (sorted lists find its place); its index.
    int Add(LPARAM value);
    // LB_INSERTSTRING/CB_INSERTSTRING: -1 appends; -1 (error) for an index past the end.
    int Insert(WPARAM index, LPARAM value);
    void Remove(WPARAM index);
    void Clear() { items_.clear(); }
    // LB_FINDSTRING(EXACT): from the item after `start` (-1: from the first), wrapping round,
    // without regard to case; lists without strings compare item data. -1 when none.
    int Find(WPARAM start, LPARAM value, bool exact) const;
    // LB_GETTEXT/CB_GETLBTEXT: copies the text (or the item data) and gives its length.
    LRESULT CopyItemText(WPARAM index, LPARAM buffer) const;
    LRESULT TextLength(WPARAM index) const;

private:
    ListItem Make(LPARAM value) const;
    std::vector<ListItem> items_;
};

// What a list box and a combo box keep alike of their lists.
struct ListState : ControlState {
    ItemList list;
    int cur = -1;         // the selected item; -1 none
    int top = 0;          // the first item shown
    int itemHeight = 16;  // of the items of fixed-height lists
    bool focused = false;

    // The list's settings from the control's style at its creation.
    void Configure(bool ownerDraw, bool hasStringsStyle, bool sortStyle)
    {
        list.hasStrings = !ownerDraw || hasStringsStyle;
        list.sorted = sortStyle;
    }
    // The height of an item: its own in a variable-height list, else itemHeight.
    int HeightOf(int index, bool variable) const;
    // The top of an item, from the top of the first item shown (negative above it).
    int OffsetOf(int index, bool variable) const;
    // The item shown at y (from the top of the first item shown); -1 when none.
    int ItemAtY(int y, bool variable) const;
};

// LB_ADDSTRING/LB_INSERTSTRING and CB_ADDSTRING/CB_INSERTSTRING: adds the item, keeps the
// selection on its item, asks the parent for the height of a variable-height list's new item
// (WM_MEASUREITEM of ctlType, items measureWidth wide) and paints the control again. The item's
// index, or -1 when it could not be added.
int AddOrInsertItem(const WindowPtr& w, ListState& s, UINT ctlType, bool variable, UINT measureWidth, bool insert,
                    WPARAM wp, LPARAM lp);

// WM_DELETEITEM to the control's parent for an item about to go, when it has item data or the
// control is owner-drawn; ctlType is ODT_LISTBOX or ODT_COMBOBOX.
void SendDeleteItem(const WindowPtr& ctl, const ItemList& list, int index, UINT ctlType, bool ownerDraw);

// Upper-case folding for comparisons of list texts.
std::u16string FoldText(const std::u16string& s);

}  // namespace zplat::user
