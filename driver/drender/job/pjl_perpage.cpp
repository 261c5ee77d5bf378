/*
 * Writes one expanded "PerPageSet" line for each row of the inter-sheet list and supplies the
 * values those lines ask for. Pjl_WritePerPageSets stores the list in g_walk, works out a
 * page-range text and a print type for each set, then expands the item once per set; PpsValue
 * reads the current set from g_walk to build the answers. Range texts come from page numbers
 * parsed into PAGEENTRY records and shifted to make room for tab sheets. The chapter page list
 * goes through the same parsing and shifting, but needs only the list, so it can be asked for
 * outside a walk.
 */
#include "drender/job/pjl_perpage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "drender/ddi/render_model.h"
#include "drender/job/pjl_values.h"

namespace {

// Longest range text of one set, in characters and without the terminator.
constexpr size_t kRangeTextChars = 20;

// State of one walk over the sets. rangeTexts and printTypes are indexed by set and hold entries
// only while the walk runs; list is borrowed and stays set afterwards, because the chapter value
// reads it too.
struct PpsWalk {
    const INTERSHEETLIST* list = nullptr;
    bool active = false;  // inside Pjl_WritePerPageSets
    std::vector<std::string> rangeTexts;
    std::vector<LONG> printTypes;
    LONG set = 0;
};

PpsWalk g_walk;

// One media key with the texts written for it; prePrinted is not part of the PPSParam2 text but is
// answered separately as PPSMediaPrePrinted.
struct PjlMediaRow {
    const char* key;
    const char* type;
    const char* weight;
    const char* colour;
    const char* prePrinted;
};

// Looked up by the key of the model's media row, ignoring case. A key that is not listed gives no
// row, and the callers then fall back to PAPER, NORMAL, NONE and OFF.
constexpr PjlMediaRow kPjlMediaTable[] = {
    {"Plain", "PAPER", "NORMAL", "NONE", "OFF"},         {"Special", "SPECIAL", "NORMAL", "NONE", "OFF"},
    {"Envelope", "ENVELOPE", "NORMAL", "NONE", "OFF"},   {"Letterhead", "LETTERHEAD", "NORMAL", "NONE", "OFF"},
    {"OHP", "TRANSPARENCY", "NORMAL", "NONE", "OFF"},    {"SingleSided", "SINGLESIDEDONLY", "NORMAL", "NONE", "OFF"},
    {"PlainPaper2nd", "PAPER", "NORMAL", "NONE", "ON"},  {"Thick1", "PAPER", "THICK", "NONE", "OFF"},
    {"Thick2", "PAPER", "THICK2", "NONE", "OFF"},        {"Thick3", "PAPER", "THICK3", "NONE", "OFF"},
    {"Thick4", "PAPER", "THICK4", "NONE", "OFF"},        {"Thick1_2nd", "PAPER", "THICK", "NONE", "ON"},
    {"Thick2_2nd", "PAPER", "THICK2", "NONE", "ON"},     {"Thick3_2nd", "PAPER", "THICK3", "NONE", "ON"},
    {"Thick4_2nd", "PAPER", "THICK4", "NONE", "ON"},     {"Color", "PAPER", "NORMAL", "OTHER", "OFF"},
    {"Thick1Plus", "PAPER", "THICKPLUS", "NONE", "OFF"}, {"Thick1Plus_2nd", "PAPER", "THICKPLUS", "NONE", "ON"},
};

// Decimal number with leading blanks and one sign; text after the digits is ignored.
long long ReadNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    // The bound on v stops the loop long before a long long could overflow: at most 12 significant
    // digits are taken and the rest are ignored.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000000000LL; ++i) {
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

// Comma-separated pieces of one number or two joined by a dash; empty pieces are skipped.
std::vector<std::pair<long long, long long>> ParsePageRanges(const std::string& text)
{
    std::vector<std::pair<long long, long long>> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string piece = text.substr(start, comma - start);
        if (piece.find_first_not_of(" \t") != std::string::npos) {
            // The search for the dash starts at the first digit, so a leading sign is not taken
            // for a separator: "-3-5" gives -3 and 5. A piece without digits has no dash to find
            // and gives 0 and 0; "5-" gives 5 and 0.
            const size_t dash = piece.find('-', piece.find_first_of("0123456789"));
            const long long a = ReadNumber(piece);
            const long long b = dash != std::string::npos ? ReadNumber(piece.substr(dash + 1)) : a;
            out.emplace_back(a, b);
        }
        start = comma + 1;
    }
    return out;
}

// Reads at most kPerPageNumberChars units of the field and replaces whatever is not ASCII by '?',
// which the number parser treats as the end of a number.
std::string NarrowField(const WCHAR* field, size_t bytes)
{
    WCHAR text[kPerPageNumberChars + 1] = {};
    GetFieldTextW(field, bytes, text, kPerPageNumberChars + 1, TextCut::Units);
    std::string out;
    for (size_t i = 0; text[i]; ++i) {
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    }
    return out;
}

// Copies the row out byte by byte, so the list need not be aligned for ISPERPAGE. The caller must
// keep i below the list's count.
ISPERPAGE RowAt(const ISPERPAGE* rows, DWORD i)
{
    ISPERPAGE row;
    std::memcpy(&row, reinterpret_cast<const BYTE*>(rows) + static_cast<size_t>(i) * sizeof(ISPERPAGE), sizeof row);
    return row;
}

// Orders by the original last page, then the original first page. The result points into entries,
// so that vector must not grow or move while the order is in use. The comparison is unsigned,
// which puts negative pages at the end; equal ranges keep their set order.
std::vector<PAGEENTRY*> SortedByLastThenFirst(std::vector<PAGEENTRY>& entries)
{
    std::vector<PAGEENTRY*> order;
    for (PAGEENTRY& e : entries) {
        order.push_back(&e);
    }
    std::stable_sort(order.begin(), order.end(), [](const PAGEENTRY* a, const PAGEENTRY* b) {
        const auto ka = std::make_pair(static_cast<ULONG>(a->nLast), static_cast<ULONG>(a->nFirst));
        const auto kb = std::make_pair(static_cast<ULONG>(b->nLast), static_cast<ULONG>(b->nFirst));
        return ka < kb;
    });
    return order;
}

const OEMDEV& Settings(const PjlValueRequest& r) { return PdevSettings(r.pdev); }

// A paper source of 0x7FFF in the row stands for the job's default source.
SHORT SetTray(const PjlValueRequest& r, const ISPERPAGE& row)
{
    return static_cast<SHORT>(row.nPaperSource == 0x7FFF ? Settings(r).nDefaultSource : row.nPaperSource);
}

// Goes from the tray to its media id, from the id to the key of the model's media row, and from
// the key to the table above. Null when there is no model, no row with that id, or no table entry
// for the key.
const PjlMediaRow* MediaRowForTray(const PjlValueRequest& r, SHORT tray)
{
    const MODELINFO* mi = GetRenderModel();
    const LONG media = GetTrayMediaType(mi, tray, &Settings(r));
    for (const MEDIAROW* m = mi ? mi->pMediaType : nullptr; m && m->hd.szKey[0]; ++m) {
        if (m->hd.nId != media) {
            continue;
        }
        for (const PjlMediaRow& p : kPjlMediaTable) {
            if (SameKeyFieldNoCase(m->hd.szKey, sizeof m->hd.szKey, p.key)) {
                return &p;
            }
        }
    }
    return nullptr;
}

const char* StapleName(int mode)
{
    return mode == 3 ? "LEFT1POINT" : mode == 4 ? "RIGHT1POINT" : (mode >= 5 && mode <= 7) ? "ANY2POINT" : "OFF";
}

// Info text of the row with this id, or "NOSET" if there is none. The table ends at an empty key;
// szInfo is read with a length limit because it may fill its field without a terminator.
template <typename Row>
std::string RowInfo(const Row* rows, LONG id)
{
    for (const Row* row = rows; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == id) {
            return std::string(row->szInfo, strnlen(row->szInfo, sizeof row->szInfo));
        }
    }
    return "NOSET";
}

SHORT AllTrayId(const char* key)
{
    for (const ALLINTRAYROW* row = AllInTrayTable(); row && row->szKey[0]; ++row) {
        if (SameKeyFieldNoCase(row->szKey, sizeof row->szKey, key)) {
            return row->nTrayId;
        }
    }
    return -1;
}

// Fields of the per-page set text; fields 5 to 8 differ between the two forms.
std::string SetText(const PjlValueRequest& r, bool second)
{
    const ISPERPAGE row = RowAt(g_walk.list->pPages, static_cast<DWORD>(g_walk.set));
    const OEMDEV& s = Settings(r);
    const MODELINFO* mi = GetRenderModel();
    const LONG type = g_walk.printTypes[static_cast<size_t>(g_walk.set)];
    const SHORT tray = SetTray(r, row);
    std::vector<std::string> f;
    // Types 1 to 3 print. Type 0 is blank, unless RenumberForTabSheets has turned a tab set's
    // effective type into 1.
    f.push_back(type >= 1 && type <= 3 ? "PRINT" : "BLANK");
    f.push_back(Pjl_BindingEdgeName(r.pdev));
    // Type 2 is always two-sided, while type 3 follows the job and is two-sided only when nDuplex
    // is not 1.
    f.push_back(type == 2 || (type == 3 && s.nDuplex != 1) ? "ON" : "OFF");
    std::string trayName;
    for (const ALLINTRAYROW* t = AllInTrayTable(); t && t->szKey[0]; ++t) {
        if (t->nTrayId == tray) {
            trayName.assign(t->szText, strnlen(t->szText, sizeof t->szText));
            break;
        }
    }
    f.push_back(trayName);
    if (second) {
        const PjlMediaRow* m = MediaRowForTray(r, tray);
        f.insert(f.end(), {m ? m->type : "PAPER", m ? m->weight : "NORMAL", m ? m->colour : "NONE", "OFF"});
    } else {
        const PTINFO* info = Pjl_TrayMedia(s, tray);
        // The two PITray trays, and trays without media information, report their media as unset
        // instead of looking it up.
        if (tray == AllTrayId("PITray1") || tray == AllTrayId("PITray2") || !info) {
            f.insert(f.end(), {"NOSET", "NOSET", "NOSET", "OFF"});
        } else {
            const PTINFO media = *info;
            f.push_back(RowInfo(mi ? mi->pMediaType : nullptr, media.nPaperType2));
            f.push_back(RowInfo(mi ? mi->pMediaWeight : nullptr, media.nPaperWeight));
            f.push_back(RowInfo(mi ? mi->pMediaColor : nullptr, media.nPaperColor));
            f.push_back(Pjl_IsPrePunched(media.nPaperPrePunched) ? "ON" : "OFF");
        }
    }
    const LONG tabs = g_walk.list->TabPaper.nNumberOfTab;
    // The row must ask for tab paper before the list's tab count matters: 1 gives "TAB", 5 gives
    // "TAB5", and a count outside 1 to 15 gives "NONE".
    f.push_back(!row.fgUseTabPaper          ? "NONE"
                : tabs == 1                 ? "TAB"
                : (tabs >= 2 && tabs <= 15) ? "TAB" + std::to_string(tabs)
                                            : "NONE");
    const int staple = row.nStaple;
    // 255 means "as the job": CENTER if the job staples and folds at the centre, else the job's
    // mode if stapling is on. 1 uses the job's mode without asking bStaple, and the values from
    // 261 up name a position directly.
    f.push_back(staple == 255 && s.bCenterStapleFold ? "CENTER"
                : staple == 255                      ? StapleName(s.bStaple ? s.nStapleMode : 0)
                : staple == 1                        ? StapleName(s.nStapleMode)
                : staple == 261                      ? "LEFT1POINT"
                : staple == 262                      ? "RIGHT1POINT"
                : (staple >= 263 && staple <= 265)   ? "ANY2POINT"
                : staple == 266                      ? "CENTER"
                                                     : "OFF");
    std::string punch = "OFF";
    if (mi && mi->aFeature[MF_PPS_HolePunch] && (row.nHolePunch == 255 || row.nHolePunch == 1)) {
        // 255 follows the job, including its bPunch switch; 1 takes the job's punch code whatever
        // the switch says. A code of 8, for example, gives "3".
        const int code = row.nHolePunch == 255 ? (s.bPunch ? s.nPunchNum : 0) : s.nPunchNum;
        punch = (code >= 4 && code <= 6)     ? "2"
                : (code >= 7 && code <= 9)   ? "3"
                : (code >= 10 && code <= 12) ? "4"
                                             : "OFF";
    }
    f.push_back(punch);
    f.push_back(row.fgStapleEnd == 1 ? "END" : "CONT");
    // The range text goes last because it may hold commas of its own, as in "4,7-9"; anywhere else
    // it would shift the fields behind it.
    f.push_back(g_walk.rangeTexts[static_cast<size_t>(g_walk.set)]);
    std::string text = f[0];
    for (size_t i = 1; i < f.size(); ++i) {
        text += "," + f[i];
    }
    return text;
}

}  // namespace

// Keeps the pointer without copying, so the list must stay valid until another one, or null, is
// set.
void Pjl_SetPerPageList(const INTERSHEETLIST* list) { g_walk.list = list; }
const INTERSHEETLIST* Pjl_GetPerPageList() { return g_walk.list; }

// Makes one entry per range of the row's page text, with the new page numbers starting out equal
// to the original ones. index is the row's place in the list and leads back from an entry to its
// set.
std::vector<PAGEENTRY> ExpandSetRanges(const ISPERPAGE& row, LONG index)
{
    std::vector<PAGEENTRY> out;
    const std::string text = NarrowField(row.szPageNumber, sizeof row.szPageNumber);
    WCHAR tab[2] = {};
    // Two units are enough here, since only whether the tab text is empty matters.
    GetFieldTextW(row.TabText.szText, sizeof row.TabText.szText, tab, 2, TextCut::Units);
    const LONG isTab = row.fgUseTabPaper && tab[0] ? 1 : 0;
    LONG n = 0;
    for (const auto& [a, b] : ParsePageRanges(text)) {
        PAGEENTRY e{};
        e.nPrintType = row.nPrintType;
        e.nEffectiveType = row.nPrintType;
        e.bTab = isTab;
        e.nSet = index;
        e.nRange = n++;
        e.nFirst = static_cast<LONG>(a);
        e.nLast = static_cast<LONG>(b);
        e.nNewFirst = e.nFirst;
        e.nNewLast = e.nLast;
        out.push_back(e);
    }
    return out;
}

// Entries of all rows in list order; null rows give an empty result.
std::vector<PAGEENTRY> ExpandAllSetRanges(const ISPERPAGE* rows, DWORD count)
{
    std::vector<PAGEENTRY> all;
    for (DWORD i = 0; rows && i < count; ++i) {
        const std::vector<PAGEENTRY> set = ExpandSetRanges(RowAt(rows, i), static_cast<LONG>(i));
        all.insert(all.end(), set.begin(), set.end());
    }
    return all;
}

// Makes room for a sheet before each tab range of print type 0. The range moves up by one page and
// counts as type 1 from then on, and ranges later in the order move up where they lie beyond its
// old first page. With tabs on pages 3 and 5, the first becomes 4; the second is first pushed to 6
// and then, by its own sheet, to 7.
void RenumberForTabSheets(std::vector<PAGEENTRY>& entries)
{
    std::vector<PAGEENTRY*> order = SortedByLastThenFirst(entries);
    for (size_t i = 0; i < order.size(); ++i) {
        PAGEENTRY& e = *order[i];
        if (e.nPrintType != 0 || !e.bTab) {
            continue;
        }
        const LONG s = e.nNewFirst;
        e.nNewLast += 1;
        e.nNewFirst = s + 1;
        e.nEffectiveType = 1;
        for (size_t j = i + 1; j < order.size(); ++j) {
            // First and last are tested separately, so a range that spans the inserted sheet grows
            // instead of moving: 2-6 after a tab on page 3 becomes 2-7.
            if (order[j]->nNewFirst > s) {
                ++order[j]->nNewFirst;
            }
            if (order[j]->nNewLast > s) {
                ++order[j]->nNewLast;
            }
        }
    }
}

// Fills texts and types with count elements each. A set without ranges keeps an empty text and
// type 0; otherwise the type is the effective type of its first range.
void BuildPerPageRangeTexts(const ISPERPAGE* rows, DWORD count, std::vector<std::string>& texts,
                            std::vector<LONG>& types)
{
    texts.assign(count, std::string());
    types.assign(count, 0);
    std::vector<PAGEENTRY> entries = ExpandAllSetRanges(rows, count);
    RenumberForTabSheets(entries);
    std::vector<bool> full(count, false);
    // This runs over entries in list order, not in the sorted order used for shifting, so each
    // text keeps the order in which its ranges were entered.
    for (const PAGEENTRY& e : entries) {
        std::string& text = texts[static_cast<size_t>(e.nSet)];
        char piece[40];
        if (e.nNewFirst == e.nNewLast) {
            std::snprintf(piece, sizeof piece, "%s%ld", text.empty() ? "" : ",", static_cast<long>(e.nNewFirst));
        } else {
            std::snprintf(piece, sizeof piece, "%s%ld-%ld", text.empty() ? "" : ",", static_cast<long>(e.nNewFirst),
                          static_cast<long>(e.nNewLast));
        }
        if (e.nRange == 0) {
            types[static_cast<size_t>(e.nSet)] = e.nEffectiveType;
        }
        // A range that does not fit whole is left out, with the ranges after it.
        if (full[static_cast<size_t>(e.nSet)] || text.size() + std::strlen(piece) > kRangeTextChars) {
            full[static_cast<size_t>(e.nSet)] = true;
        } else {
            text += piece;
        }
    }
}

// Turns the chapter text into an ascending list of single pages in the numbering that counts tab
// sheets. The result, with its terminator, is kept within capacity.
std::string BuildChapterPageList(const ISPERPAGE* rows, DWORD count, const char* chapterText, DWORD capacity)
{
    if (!chapterText || !chapterText[0]) {
        return {};
    }
    std::vector<PAGEENTRY> entries = ExpandAllSetRanges(rows, count);
    RenumberForTabSheets(entries);
    auto ranges = ParsePageRanges(chapterText);
    for (const auto& [first, last] : ranges) {
        if (first > kMaxChapterPage || last > kMaxChapterPage) {
            return {};  // refused before anything is sized by it
        }
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) {
        return std::make_pair(static_cast<unsigned long long>(a.second), static_cast<unsigned long long>(a.first)) <
               std::make_pair(static_cast<unsigned long long>(b.second), static_cast<unsigned long long>(b.first));
    });
    std::vector<PAGEENTRY*> order = SortedByLastThenFirst(entries);
    std::vector<LONG> tabPages;
    for (const PAGEENTRY* e : order) {
        if (e->nPrintType != 0 || !e->bTab) {
            continue;
        }
        const LONG s = e->nNewFirst;
        tabPages.push_back(s);
        for (auto& [first, last] : ranges) {
            if (first > s) {
                ++first;
            }
            if (last > s) {
                ++last;
            }
        }
    }
    // The largest last page sizes the page map, so every page marked below has a slot. Zero or
    // less means there is nothing to list.
    long long length = 0;
    for (const auto& [first, last] : ranges) {
        length = std::max(length, last);
    }
    if (length <= 0) {
        return {};
    }
    std::vector<bool> marked(static_cast<size_t>(length) + 1, false);
    for (const auto& [first, last] : ranges) {
        // A range that starts below 1 marks nothing at all, since the loop ends on its first test,
        // and neither does a reversed one. Overlaps merge in the map: "1-3,2-4" lists 1,2,3,4.
        for (long long p = first; p >= 1 && p <= last; ++p) {
            marked[static_cast<size_t>(p)] = true;
        }
    }
    // This has to follow the marking, as a chapter range may run across a tab page.
    for (LONG s : tabPages) {
        if (s >= 1 && s <= length) {
            marked[static_cast<size_t>(s)] = false;
        }
    }
    std::string out;
    for (long long p = 1; p <= length; ++p) {
        if (!marked[static_cast<size_t>(p)]) {
            continue;
        }
        const std::string piece = (out.empty() ? "" : ",") + std::to_string(p);
        // The extra 1 is for the terminator, and a number is never cut in half. With a capacity of
        // 6, "1,2,3" fits and ",4" ends the list.
        if (out.size() + piece.size() + 1 > capacity) {
            break;
        }
        out += piece;
    }
    return out;
}

// Expands the "PerPageSet" item once for each set, in list order. Nothing is written without a
// list, rows or items.
void Pjl_WritePerPageSets(PDEV* pdev, const PJLTEMPLATEITEM* items)
{
    const auto* list = static_cast<const INTERSHEETLIST*>(pdev->pInterSheetList);
    if (!list || list->dwCount == 0 || !list->pPages || !items) {
        return;
    }
    g_walk.list = list;
    const MODELINFO* mi = GetRenderModel();
    // Only models with the tab-paper feature get shifted ranges. For the others the page text goes
    // out as entered, cut after kRangeTextChars characters even in the middle of a range.
    if (mi && mi->aFeature[MF_PPS_TabPaper]) {
        BuildPerPageRangeTexts(list->pPages, list->dwCount, g_walk.rangeTexts, g_walk.printTypes);
    } else {
        g_walk.rangeTexts.assign(list->dwCount, std::string());
        g_walk.printTypes.assign(list->dwCount, 0);
        for (DWORD i = 0; i < list->dwCount; ++i) {
            const ISPERPAGE row = RowAt(list->pPages, i);
            g_walk.rangeTexts[i] = NarrowField(row.szPageNumber, sizeof row.szPageNumber).substr(0, kRangeTextChars);
            g_walk.printTypes[i] = row.nPrintType;
        }
    }
    // Set only once both vectors have an element per set, because SetText indexes them without a
    // check.
    g_walk.active = true;
    const PJLTEMPLATEITEM& item = items[Pjl_FindItem(items, "PerPageSet")];
    // An item with an empty key ends the loop before its first pass, so no line is written for it.
    for (DWORD i = 0; i < list->dwCount && item.szKey[0]; ++i) {
        g_walk.set = static_cast<LONG>(i);
        Pjl_ExpandLine(pdev, item.szText);
    }
    g_walk.active = false;
    g_walk.rangeTexts.clear();
    g_walk.printTypes.clear();
    g_walk.set = 0;
}

// Writes the value called name to r.out and returns TRUE, or returns FALSE with nothing written if
// the name is not one of these or needs a walk that is not running.
BOOL PpsValue(const char* name, const PjlValueRequest& r)
{
    if (std::strcmp(name, "Chapter") == 0) {
        const INTERSHEETLIST* list = g_walk.list;
        const OEMDEV& s = Settings(r);
        // One byte longer than the field and zeroed, so the text is terminated even when
        // szChapterPage is full.
        char chapter[sizeof s.szChapterPage + 1] = {};
        std::memcpy(chapter, s.szChapterPage, sizeof s.szChapterPage);
        // Without a list there are no tab sheets to count, and the chapter pages keep their
        // numbers.
        const std::string pages =
            BuildChapterPageList(list ? list->pPages : nullptr, list ? list->dwCount : 0, chapter, r.capacity);
        std::memcpy(r.out, pages.c_str(), pages.size() + 1);
        return TRUE;
    }
    if (!g_walk.active || !g_walk.list) {
        return FALSE;
    }
    if (std::strncmp(name, "PPSIndex", 8) == 0) {
        // The number after the name is the index given to the first set: "PPSIndex3" yields 3, 4,
        // 5 and so on. No number, or one below 1, starts at 1.
        const long n = std::atol(name + 8);
        char text[24];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(g_walk.set) + (n >= 1 ? n : 1));
        Pjl_PutValueText(text, sizeof text, r.utf8, r.out, r.capacity);
        return TRUE;
    }
    std::string text;
    if (std::strcmp(name, "PPSParam2") == 0) {
        text = SetText(r, true);
    } else if (std::strcmp(name, "PPSParam") == 0) {
        text = SetText(r, false);
    } else if (std::strcmp(name, "PPSMediaPrePrinted") == 0) {
        const ISPERPAGE row = RowAt(g_walk.list->pPages, static_cast<DWORD>(g_walk.set));
        const PjlMediaRow* m = MediaRowForTray(r, SetTray(r, row));
        text = m ? m->prePrinted : "OFF";
    } else {
        return FALSE;
    }
    Pjl_PutValueText(text.c_str(), text.size(), r.utf8, r.out, r.capacity);
    return TRUE;
}
