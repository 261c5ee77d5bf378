// The summary as text, and the summary record of a preset.
#include <algorithm>
#include <cstring>

#include "dproc/presets/summary/summary_values.h"
#include "dproc/settings_file/settings_docs.h"

// Plain "\n" ends each line; the label is converted to UTF-8 like the other texts.
void EasySummaryTextSink::BeginTab(const std::u16string& label) { text_ += "[" + summary::Utf8(label) + "]\n"; }

// Builds one line from indent, label and the non-empty parts. A row at indent 1 with label Staple,
// state on and value Left becomes "  Staple: on; Left".
void EasySummaryTextSink::AddRow(const EasySummaryRow& row)
{
    if (row.separator) {
        text_ += "----\n";
        return;
    }
    // The clamp keeps the count from going negative, which the cast to size_t would turn into a
    // huge length.
    std::string line(static_cast<size_t>(std::clamp(row.indent, 0, 3)) * 2, ' ');
    // A key without a label text is shown in brackets, so the row can still be identified.
    line += row.label.empty() && !row.key.empty() ? "[" + row.key + "]" : summary::Utf8(row.label);
    std::string parts;
    auto add = [&](const std::string& part) {
        if (!part.empty()) {
            parts += (parts.empty() ? "" : "; ") + part;
        }
    };
    if (row.hasState) {
        add(row.state ? "on" : "off");
    }
    add(summary::Utf8(row.value1));
    add(summary::Utf8(row.value2));
    if (!parts.empty()) {
        line += ": " + parts;
    }
    // Texts of a preset are shown on one line: a line break or other control character in them
    // becomes a space.
    for (char& c : line) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as
        // negative and be replaced by spaces.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    text_ += line + "\n";
}

void EasySummaryTextSink::EndTab(bool) { text_ += "\n"; }

std::string EasySummaryText(const EasySummaryEnv& env, const SETTINGREC* rec)
{
    EasySummaryTextSink sink;
    for (int tab = 1; tab <= kEasySummaryTabs; ++tab) {
        const std::u16string label = EasySummaryTabLabel(tab);
        // Adding the tab number to '0' gives a correct digit only for tabs 1 to 9.
        sink.BeginTab(label.empty() ? std::u16string(u"tab ") + static_cast<char16_t>(u'0' + tab) : label);
        BuildEasySummaryTab(env, rec, tab, sink);
    }
    return sink.Text();
}

// Returns a record to be released with FreeEasySummaryRec, or null on failure.
SETTINGREC* BuildEasySetSummaryRec(HANDLE, const EASYSETNODE* node, const OEMDEV* oem)
{
    if (!node || !oem) {
        return nullptr;
    }
    auto* copy = static_cast<OEMDEV*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));
    if (!copy) {
        return nullptr;
    }
    std::memcpy(copy, oem, sizeof(OEMDEV));
    // A copy is changed, so the node's own content flags stay as they are.
    EASYSETHDR hdr = node->hdr;
    std::memset(hdr.byContent, 1, sizeof hdr.byContent);  // the whole preset, whatever it changes
    SETTINGREC* rec = ReadPresetDoc(&hdr, node->pText, copy);
    if (!rec) {
        GlobalFree(copy);
    }
    return rec;
}

void FreeEasySummaryRec(SETTINGREC* rec)
{
    if (rec) {
        // The pointer is fetched before the record is freed, since it cannot be read afterwards.
        OEMDEV* oem = rec->pOemDev;
        FreeSettingRec(rec);
        if (oem) {
            GlobalFree(oem);
        }
    }
}
