// The summary's tab control and list view: tabs, columns, rows, separators, and the tab builders
// over the list view.
#include <cstring>

#include "dproc/presets/summary/summary_values.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

constexpr int kSeparatorHyphens = 60;
constexpr int kColumns = 3;

// A column title of the edit dialog's table: the last row with that key wins, ampersands kept.
std::u16string ColumnTitle(LPCSTR key)
{
    std::u16string title;
    for (const DISPSTRING* row = FindDispTable("Dlg_EditEasySet"); row && row->szKey[0] != '\0'; ++row) {
        if (lstrcmpiA(row->szKey, key) == 0) {
            WCHAR text[kDispTextChars] = {};
            lstrcpynW(text, row->szText, kDispTextChars);
            title = text;
        }
    }
    return title;
}

// The row travels in the message's WPARAM, so the item carries just the column and the text. The
// copy is there because pszText wants a writable pointer.
void SetCell(HWND list, int row, int column, const std::u16string& text)
{
    std::u16string t = text;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = t.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Gives at most 259 characters. The zeroed buffer makes a cell without text, or a failed read,
// come back empty.
std::u16string Cell(HWND list, int row, int column)
{
    WCHAR text[kSummaryTextChars] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = kSummaryTextChars;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// A failed read leaves lParam at 0, so the row counts as an ordinary one and not as a separator.
LPARAM ItemData(HWND list, int row)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

// Returns the new row's index, or -1 when the insertion fails. The value in data is what later
// tells a separator (1) from an ordinary row (0).
int InsertRow(HWND list, int index, const std::u16string& label, int indent, int image, LPARAM data)
{
    std::u16string text = label;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = text.data();
    item.iImage = image;
    item.iIndent = indent;
    item.lParam = data;
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// Asks the header control, so the loops over columns follow what the list really has; without a
// header the count falls back to the three that InitEasySummaryList creates.
int ColumnCount(HWND list)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : kColumns;
}

}  // namespace

void InitEasySummaryTabs(HWND tabs)
{
    for (int tab = 1; tab <= kEasySummaryTabs; ++tab) {
        std::u16string label = EasySummaryTabLabel(tab);
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = label.data();
        item.lParam = tab;
        // Positions count from 0 and the item data from 1; FillEasySummaryTab expects the item
        // data, not the position.
        SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab - 1), reinterpret_cast<LPARAM>(&item));
    }
}

void InitEasySummaryList(HWND list)
{
    RECT client{};
    GetClientRect(list, &client);
    // 250 is the sum of the two fixed columns, 150 + 100. A client width of 600 leaves 350 for the
    // last column; a width of 200 gives -50, which becomes 0 below.
    const int rest = (client.right - client.left) - 250;
    const struct {
        LPCSTR key;
        int width;
    } columns[kColumns] = {
        {"EditEasy_Control", 150}, {"EditEasy_Value1", 100}, {"EditEasy_Value2", rest < 0 ? 0 : rest}};
    for (int i = 0; i < kColumns; ++i) {
        std::u16string title = ColumnTitle(columns[i].key);
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = title.data();
        col.cx = columns[i].width;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
    // The list view destroys this image list along with itself unless it has the style
    // LVS_SHAREIMAGELISTS.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(CreateEditEasyImageList()));
    // The mask of -1 covers all extended style bits, so those set earlier are cleared.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, static_cast<WPARAM>(-1), LVS_EX_FULLROWSELECT);
}

void InsertEasySummaryRow(HWND list, LPCSTR key, int indent, BOOL hasState, BOOL state, int index)
{
    InsertRow(list, index, summary::Label(key), indent,
              !hasState ? kSummaryNoState
              : state   ? kSummaryOn
                        : kSummaryOff,
              0);
}

void InsertEasySummarySeparator(HWND list, int index) { InsertRow(list, index, {}, 0, kSummaryNoState, 1); }

void FillEasySummarySeparators(HWND list)
{
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const int columns = ColumnCount(list);
    const std::u16string hyphens(kSeparatorHyphens, u'-');
    // Each column is decided on its own: when labels and first values hold text but no row has a
    // second value, the hyphens go into columns 0 and 1 and column 2 stays blank.
    for (int c = 0; c < columns; ++c) {
        bool text = false;
        bool separator = false;
        for (int r = 0; r < rows && !(text && separator); ++r) {
            // Separator rows are told by item data and their cells are not looked at, so hyphens
            // from an earlier call do not count as text.
            if (ItemData(list, r) == 1) {
                separator = true;
            } else if (!Cell(list, r, c).empty()) {
                text = true;
            }
        }
        if (!text || !separator) {
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            if (ItemData(list, r) == 1) {
                SetCell(list, r, c, hyphens);
            }
        }
    }
}

void AutoSizeEasySummaryColumns(HWND list)
{
    const int columns = ColumnCount(list);
    for (int c = 0; c < columns; ++c) {
        // For the last column this width also takes up whatever space remains in the control.
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), LVSCW_AUTOSIZE_USEHEADER);
    }
}

// Rows are deleted here because next_ starts at 0 and AddRow uses it as the row index.
EasySummaryListSink::EasySummaryListSink(HWND list) : list_(list) { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

void EasySummaryListSink::AddRow(const EasySummaryRow& row)
{
    if (row.separator) {
        // The row stays blank for now: which columns get hyphens depends on the tab's complete set
        // of rows, known in EndTab.
        InsertEasySummarySeparator(list_, next_);
    } else {
        // Inserts the label as it stands instead of going through InsertEasySummaryRow, which
        // looks the label up by key; rows labelled by the preset's own texts have no key.
        InsertRow(list_, next_, row.label, row.indent,
                  !row.hasState ? kSummaryNoState
                  : row.state   ? kSummaryOn
                                : kSummaryOff,
                  0);
        if (!row.value1.empty()) {
            SetCell(list_, next_, 1, row.value1);
        }
        if (!row.value2.empty()) {
            SetCell(list_, next_, 2, row.value2);
        }
    }
    // Separators take an index too, so next_ stays equal to the number of rows added.
    ++next_;
}

void EasySummaryListSink::EndTab(bool separators)
{
    // Sizing comes before the hyphens: the other way round, 60 hyphens would widen a column whose
    // real texts are short.
    AutoSizeEasySummaryColumns(list_);
    if (separators) {
        FillEasySummarySeparators(list_);
    }
}

void FillEasySummaryTab(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec, int tab)
{
    // Returns before anything is sent, so a null record or a wrong tab number leaves the rows
    // already shown in place.
    if (!rec || tab < 1 || tab > kEasySummaryTabs) {
        return;
    }
    // Switched off before the sink is made, since its constructor already deletes the rows; the
    // user then sees the finished tab instead of the list emptying and filling row by row.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    EasySummaryListSink sink(list);
    // Runs the tab's builder to the end, including the EndTab that sizes the columns, before
    // drawing is turned on again.
    BuildEasySummaryTab(EasySummaryEnvOf(ctx), rec, tab, sink);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void FillEasySummaryBasic(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_Basic);
}
void FillEasySummaryLayout(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_Layout);
}
void FillEasySummaryFinishing(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_Finishing);
}
void FillEasySummaryCoverPage(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_CoverPage);
}
void FillEasySummaryWMForms(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_WMForms);
}
void FillEasySummaryQuality(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_Quality);
}
void FillEasySummaryOther(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec)
{
    FillEasySummaryTab(ctx, list, rec, EST_Other);
}
