/*
 * Keeps a list of effects that grows only while recording is on, and composes message texts in the
 * caller's buffer, taking each message number once.
 */
#include "dproc/constraints/cst_record.h"

#include <algorithm>
#include <string>

#include "dproc/sheet/text_utils.h"

namespace {

std::vector<CstEffect> g_effects;
bool g_recording = false;

}  // namespace

const std::vector<CstEffect>& GetCstEffects() { return g_effects; }

void ClearCstEffects() { g_effects.clear(); }

void SetCstEffectRecording(bool on)
{
    g_recording = on;
    // Switching in either direction empties the list, so effects must be read before recording is
    // turned off.
    g_effects.clear();
}

void RecordCstEffect(CstEffect effect)
{
    if (g_recording) {
        g_effects.push_back(std::move(effect));
    }
}

void AddCstMsgEntry(MsgTable table, LONG number, LPWSTR text, size_t capacity, std::vector<LONG>& used)
{
    if (std::find(used.begin(), used.end(), number) != used.end()) {
        return;
    }
    used.push_back(number);
    WCHAR entry[kMsgEntryChars];
    GetMsgText(table, static_cast<int>(number), entry, kMsgEntryChars);
    if (text[0] == 0) {
        WCHAR header[kMsgEntryChars];
        GetMsgText(table, 1, header, kMsgEntryChars);
        TurnMsgLineBreaks(header);
        AppendMsgLine(text, capacity, header);
        const size_t len = std::char_traits<char16_t>::length(text);
        // Stops at capacity - 1 to keep room for the closing zero; a longer entry is cut.
        for (size_t k = 0; entry[k] && len + k < capacity - 1; ++k) {
            text[len + k] = entry[k];
            text[len + k + 1] = 0;
        }
        return;
    }
    AppendMsgLine(text, capacity, entry);
}
