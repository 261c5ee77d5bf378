#include "dproc/texts/msg_tables.h"

#include <cstring>

#include "common/model/vpd_items.h"
#include "common/system/heap_block.h"
#include "dproc/library/lazy_tables.h"

namespace {

const char* const kSections[MSGT_Count] = {
    "MessageStr", "ChgMessageStr", "CstMessageStr", "ToolChipStr", "ViewTipsStr", "HintStr",
};

HGLOBAL g_blocks[MSGT_Count] = {};
// The entries a load has written into each block since it was allocated or last emptied.
bool g_written[MSGT_Count][kMsgEntries] = {};

bool Valid(MsgTable t) { return t >= 0 && t < MSGT_Count; }

}  // namespace

LPCSTR MsgTableSection(MsgTable t) { return Valid(t) ? kSections[t] : ""; }

HGLOBAL GetMsgTableBlock(MsgTable t)
{
    EnsureModelTexts();
    return Valid(t) ? g_blocks[t] : nullptr;
}
HGLOBAL GetMessageStrBlock() { return GetMsgTableBlock(MSGT_MessageStr); }
HGLOBAL GetChgMessageStrBlock() { return GetMsgTableBlock(MSGT_ChgMessageStr); }
HGLOBAL GetCstMessageStrBlock() { return GetMsgTableBlock(MSGT_CstMessageStr); }
HGLOBAL GetToolChipStrBlock() { return GetMsgTableBlock(MSGT_ToolChipStr); }
HGLOBAL GetViewTipsStrBlock() { return GetMsgTableBlock(MSGT_ViewTipsStr); }
HGLOBAL GetHintStrBlock() { return GetMsgTableBlock(MSGT_HintStr); }

void AllocMsgTables()
{
    for (HGLOBAL& block : g_blocks) {
        if (!block) {
            block = GlobalAlloc(GHND, kMsgTableBytes);  // the table's until FreeMsgTables
        }
    }
}

void FreeMsgTables()
{
    for (HGLOBAL& block : g_blocks) {
        FreeGlobalBlock(block);
        block = nullptr;
    }
    std::memset(g_written, 0, sizeof g_written);
}

void ClearMsgTables()
{
    AllocMsgTables();
    for (int t = 0; t < MSGT_Count; ++t) {
        auto* entries = g_blocks[t] ? static_cast<WCHAR*>(GlobalLock(g_blocks[t])) : nullptr;
        if (!entries) {
            continue;
        }
        for (int n = 0; n < kMsgEntries; ++n) {
            if (g_written[t][n]) {
                std::memset(entries + static_cast<size_t>(n) * kMsgEntryChars, 0, kMsgEntryChars * sizeof(WCHAR));
                g_written[t][n] = false;
            }
        }
        GlobalUnlock(g_blocks[t]);
    }
}

void LoadMsgTable(VPDFILE* vf, MsgTable t)
{
    HGLOBAL block = GetMsgTableBlock(t);
    auto* entries = block ? static_cast<WCHAR*>(GlobalLock(block)) : nullptr;
    if (!entries) {
        return;
    }
    ForEachChainItem(vf, kSections[t], [&](const VPDITEM& item, LPCSTR name) {
        if (name[0] == '\0') {
            return;  // an item without a readable name names no entry
        }
        char shortName[32] = {};
        CopyTextCut(shortName, sizeof shortName, name, kItemNameChars + 1);
        const int n = NumberInName(shortName);
        if (n < 0 || n >= kMsgEntries) {
            return;
        }
        g_written[t][n] = true;
        ReadWideTextKeep(vf, item.dwWideValue, entries + static_cast<size_t>(n) * kMsgEntryChars, kMsgEntryChars);
    });
    GlobalUnlock(block);
}

void LoadMsgTables(VPDFILE* vf)
{
    for (int t = 0; t < MSGT_Count; ++t) {
        LoadMsgTable(vf, static_cast<MsgTable>(t));
    }
}

int GetMsgText(MsgTable t, int n, LPWSTR out, DWORD cchOut)
{
    EnsureModelTexts();
    if (!out || cchOut == 0) {
        return 0;
    }
    out[0] = 0;
    HGLOBAL block = GetMsgTableBlock(t);
    if (!block || n < 0 || n >= kMsgEntries) {
        return 0;
    }
    const auto* entries = static_cast<const WCHAR*>(GlobalLock(block));
    if (!entries) {
        return 0;
    }
    CopyWideCut(out, cchOut, entries + static_cast<size_t>(n) * kMsgEntryChars);
    GlobalUnlock(block);
    return lstrlenW(out);
}

void TurnMsgLineBreaks(LPWSTR text)
{
    if (!text) {
        return;
    }
    for (; text[0]; ++text) {
        if (text[0] == u'\\' && text[1] == u'n') {
            text[0] = u' ';
            text[1] = u'\n';
            ++text;
        }
    }
}
