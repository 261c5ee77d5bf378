// Items of list boxes and combo boxes.
#include "user/item_list.h"

#include <algorithm>
#include <cstring>

namespace zplat::user {

// Folds one UTF-16 unit at a time, so the result is as long as the input and prefix lengths stay
// comparable in Find.
std::u16string FoldText(const std::u16string& s)
{
    std::u16string out = s;
    for (char16_t& c : out) {
        c = FoldCase(c);
    }
    return out;
}

// The same LPARAM is a text pointer or a plain value depending on hasStrings, so that flag must be
// settled before the first item is added.
ListItem ItemList::Make(LPARAM value) const
{
    ListItem it;
    if (hasStrings) {
        it.text = TextOf(reinterpret_cast<LPCWSTR>(value));
    } else {
        it.data = static_cast<ULONG_PTR>(value);
    }
    return it;
}

int ItemList::Add(LPARAM value)
{
    ListItem it = Make(value);
    size_t at = items_.size();
    // A sorted list without strings has no text to compare and appends.
    if (sorted && hasStrings) {
        const std::u16string key = FoldText(it.text);
        at = 0;
        // Passing equal keys puts a new item after its equals: adding "B" to "a", "b", "c" gives
        // index 2.
        while (at < items_.size() && FoldText(items_[at].text) <= key) {
            ++at;
        }
    }
    items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), std::move(it));
    return static_cast<int>(at);
}

int ItemList::Insert(WPARAM index, LPARAM value)
{
    LONG_PTR i = static_cast<LONG_PTR>(index);
    // Inserting goes by the given index alone, even in a sorted list; -1 becomes the item count,
    // which appends.
    if (i == -1) {
        i = Count();
    }
    if (i < 0 || i > Count()) {
        return -1;
    }
    items_.insert(items_.begin() + i, Make(value));
    return static_cast<int>(i);
}

void ItemList::Remove(WPARAM index)
{
    if (Valid(index)) {
        items_.erase(items_.begin() + static_cast<LONG_PTR>(index));
    }
}

int ItemList::Find(WPARAM start, LPARAM value, bool exact) const
{
    const int n = Count();
    if (n == 0) {
        return -1;
    }
    LONG_PTR s = static_cast<LONG_PTR>(start);
    // A start outside the list is treated like -1, so the search begins at item 0.
    if (s < -1 || s >= n) {
        s = -1;
    }
    const std::u16string key = hasStrings ? FoldText(TextOf(reinterpret_cast<LPCWSTR>(value))) : std::u16string();
    for (int k = 1; k <= n; ++k) {
        // With 3 items and start 1 the order is 2, 0, 1: the start item is tried last, so it is
        // found again when it is the sole match.
        const int i = static_cast<int>((s + k) % n);
        const ListItem& it = items_[static_cast<size_t>(i)];
        if (!hasStrings) {
            if (it.data == static_cast<ULONG_PTR>(value)) {
                return i;
            }
            continue;
        }
        const std::u16string t = FoldText(it.text);
        // The inexact search matches prefixes, so an empty key matches the first item tried.
        if (exact ? t == key : t.compare(0, key.size(), key) == 0) {
            return i;
        }
    }
    return -1;
}

LRESULT ItemList::CopyItemText(WPARAM index, LPARAM buffer) const
{
    if (!Valid(index) || !buffer) {
        return -1;
    }
    // No buffer size comes with the message, so the caller must provide room for TextLength units
    // plus the terminating zero, or for one ULONG_PTR in a list without strings.
    const ListItem& it = At(index);
    if (!hasStrings) {
        std::memcpy(reinterpret_cast<void*>(buffer), &it.data, sizeof it.data);
        return sizeof it.data;
    }
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::memcpy(out, it.text.data(), it.text.size() * sizeof(WCHAR));
    out[it.text.size()] = 0;
    return static_cast<LRESULT>(it.text.size());
}

LRESULT ItemList::TextLength(WPARAM index) const
{
    if (!Valid(index)) {
        return -1;
    }
    // Without strings the length is the byte size of the item data, the same figure CopyItemText
    // returns.
    return hasStrings ? static_cast<LRESULT>(At(index).text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

int ListState::HeightOf(int index, bool variable) const
{
    // An index outside the list gets the fixed height.
    return variable && list.Valid(static_cast<WPARAM>(index)) ? list.At(static_cast<WPARAM>(index)).height : itemHeight;
}

// One of the two loops runs, depending on the side of top. With top 2 and height 16, item 4 is at
// 32 and item 0 at -32.
int ListState::OffsetOf(int index, bool variable) const
{
    int y = 0;
    for (int i = top; i < index; ++i) {
        y += HeightOf(i, variable);
    }
    for (int i = index; i < top; ++i) {
        y -= HeightOf(i, variable);
    }
    return y;
}

int ListState::ItemAtY(int y, bool variable) const
{
    int itemTop = 0;
    for (int i = top; i < list.Count(); ++i) {
        int h = HeightOf(i, variable);
        // An item owns its top row but not the row below it: at height 16, y 15 is the first item
        // shown and y 16 the next.
        if (y >= itemTop && y < itemTop + h) {
            return i;
        }
        itemTop += h;
    }
    return -1;
}

int AddOrInsertItem(const WindowPtr& w, ListState& s, UINT ctlType, bool variable, UINT measureWidth, bool insert,
                    WPARAM wp, LPARAM lp)
{
    int i = insert ? s.list.Insert(wp, lp) : s.list.Add(lp);
    if (i < 0) {
        return -1;
    }
    // An item placed at or before the selected one pushes it down, so the index follows: selection
    // 2 and insertion at 2 give 3.
    if (s.cur >= i) {
        ++s.cur;
    }
    if (variable) {
        int h = SendMeasureItem(*w, ctlType, static_cast<UINT>(i), s.list.At(static_cast<WPARAM>(i)).data, measureWidth,
                                s.itemHeight);
        // The parent's handler may destroy the control or empty the list, so both are checked
        // before the height is stored.
        if (w->alive && s.list.Valid(static_cast<WPARAM>(i))) {
            s.list.At(static_cast<WPARAM>(i)).height = h;
        }
    }
    Invalidate(w, nullptr, true, 0);
    return i;
}

// Must be called while the item is still in the list, with a valid index, since its data is read
// here.
void SendDeleteItem(const WindowPtr& ctl, const ItemList& list, int index, UINT ctlType, bool ownerDraw)
{
    const ListItem& it = list.At(static_cast<WPARAM>(index));
    if (!it.data && !ownerDraw) {
        return;
    }
    DELETEITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(ctl->id);
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = ctl->handle;
    dis.itemData = it.data;
    WindowPtr p = ctl->parent.lock();
    if (p && p != Desktop()) {
        Send(p, WM_DELETEITEM, static_cast<WPARAM>(ctl->id), reinterpret_cast<LPARAM>(&dis));
    }
}

}  // namespace zplat::user
