// What ZUNTAR_U reads from a driver folder's model files at start-up, through the library's own
// start-up (the folder's ZUNTAR_U.DLL is the module the texts are found beside).
//
// Without a table: the version texts, the model's settings and a line per display, option and
// message table (rows, texts). With a table: its rows: a display table ("Property_0"), an option
// table ("Nup") or a colour list ("ColorSetting") by name, or a message table ("MessageStr") entry
// by entry.
#include <string>

#include "common/model/color_lists.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/option_texts.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

// Text from a model file, safe to print on one line.
std::string Line(const std::u16string& text)
{
    // The text is converted first and checked byte by byte afterwards. This works because every
    // byte of a multi-byte UTF-8 character is 0x80 or above, so none can be mistaken for a line
    // break or control character.
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\n') {
            // Written as a backslash and an n, so the break stays visible while the row keeps to
            // one line.
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Ids(const DISPSTRING& row)
{
    std::string s;
    // The ids end at the first zero or when the array is full. Ids 1001, kDispTextOnly, 0 give
    // "1001,text".
    for (int i = 0; i < kDispCtrlIds && row.anCtrlId[i] != 0; ++i) {
        s += (s.empty() ? "" : ",") +
             (row.anCtrlId[i] == kDispTextOnly ? std::string("text") : std::to_string(row.anCtrlId[i]));
    }
    return s;
}

void ShowVersions(std::string& out)
{
    WCHAR data[96];
    FormatDataVersion(data, 96);
    Appendf(out, "versions\n");
    Appendf(out, "  driver        %s\n", Line(GetVersionText(VT_Driver)).c_str());
    Appendf(out, "  model data    %s  (basic %s, UI set-up %s, localisation %s, command %s, constraints %s)\n",
            Line(data).c_str(), Line(GetVersionText(VT_Basic)).c_str(), Line(GetVersionText(VT_UISetup)).c_str(),
            Line(GetVersionText(VT_Localize)).c_str(), Line(GetVersionText(VT_Command)).c_str(),
            Line(GetVersionText(VT_Cst)).c_str());
    Appendf(out, "settings\n");
    Appendf(out, "  vendor        %s\n", Line(GetVendorName()).c_str());
    // An empty string, not a null pointer, is what stands for no order page here; the download
    // manager's name below is tested the same way.
    Appendf(out, "  order page    %s (button %s)\n", *GetConsumablesUrl() ? GetConsumablesUrl() : "(none)",
            GetOrderButtonShown() ? "shown" : "hidden");
    Appendf(out, "  download mgr  %s\n", *GetDLManagerFileName() ? GetDLManagerFileName() : "(none)");
}

// Counts rows and texts without printing them. The three kinds of table are measured differently:
// display tables run to an end row, option tables have a row count, and message tables have
// kMsgEntries numbered entries each.
void ShowSummary(std::string& out)
{
    ShowVersions(out);
    Appendf(out, "display tables (rows with a text / rows)\n");
    for (int t = 0; t < DT_Count; ++t) {
        const DISPTABLEINFO& info = DispTableInfo(static_cast<DispTableId>(t));
        int rows = 0;
        int texts = 0;
        for (const DISPSTRING* r = info.rows; !IsDispTableEnd(*r); ++r) {
            ++rows;
            // The comparison adds 1 for a row with a text and 0 otherwise, so texts never exceeds
            // rows.
            texts += r->szText[0] != 0;
        }
        // A table without a section name is marked, since its texts do not come from a model file.
        Appendf(out, "  %-32s %3d / %-3d %s\n", info.name, texts, rows, info.section ? "" : "(not from the model)");
    }
    Appendf(out, "option tables (rows with a text / rows)\n");
    for (int t = 0; t < OT_Count; ++t) {
        const auto id = static_cast<OptionTableId>(t);
        const DWORD rows = OptionTableRowCount(id);
        DWORD texts = 0;
        for (DWORD r = 0; r < rows; ++r) {
            texts += !OptionTableText(id, r).empty();
        }
        Appendf(out, "  %-32s %3u / %-3u\n", OptionTableInfo(id).name, texts, rows);
    }
    Appendf(out, "message tables (entries with a text)\n");
    for (int t = 0; t < MSGT_Count; ++t) {
        int n = 0;
        // Only the sign of GetMsgText's result is used and the characters are thrown away, hence
        // the tiny buffer.
        WCHAR buf[4];
        for (int e = 0; e < kMsgEntries; ++e) {
            n += GetMsgText(static_cast<MsgTable>(t), e, buf, 4) > 0;
        }
        Appendf(out, "  %-32s %3d\n", MsgTableSection(static_cast<MsgTable>(t)), n);
    }
}

bool ShowDispTable(const std::string& name, std::string& out)
{
    const DISPSTRING* rows = FindDispTable(name.c_str());
    if (!rows) {
        // Nothing has been appended yet, which lets ShowModelTexts go on to the other kinds of
        // table with the same name.
        return false;
    }
    Appendf(out, "display table %s\n", name.c_str());
    for (const DISPSTRING* r = rows; !IsDispTableEnd(*r); ++r) {
        Appendf(out, "  %-16s %-32s %s\n", Ids(*r).c_str(), r->szKey, Line(r->szText).c_str());
    }
    return true;
}

bool ShowOptionTable(const std::string& name, std::string& out)
{
    // Option tables are searched before colour lists, so an option table wins if both have the
    // name. Names must match exactly, including case.
    for (int t = 0; t < OT_Count; ++t) {
        const auto id = static_cast<OptionTableId>(t);
        if (name != OptionTableInfo(id).name) {
            continue;
        }
        Appendf(out, "option table %s (%u-byte rows)\n", name.c_str(), OptionTableInfo(id).rowSize);
        for (DWORD r = 0; r < OptionTableRowCount(id); ++r) {
            Appendf(out, "  %6d  %-32s %s\n", OptionTableRowId(id, r), OptionTableKey(id, r),
                    Line(OptionTableText(id, r)).c_str());
        }
        return true;
    }
    for (int c = 0; c < CL_Count; ++c) {
        const auto id = static_cast<ColorListId>(c);
        if (name != GetColorListName(id)) {
            continue;
        }
        // One row of the capacity is kept out of the figure: a capacity of 10 is shown as room for
        // 9 rows.
        Appendf(out, "colour list %s (room for %u rows)\n", name.c_str(), GetColorListCapacity(id) - 1);
        const OPTIONROW* rows = GetColorList(id);
        // Stops at the first row with an empty key, or before the last row of the capacity; with a
        // capacity of 10 the highest index read is 8.
        for (DWORD r = 0; r + 1 < GetColorListCapacity(id) && rows[r].hd.szKey[0]; ++r) {
            Appendf(out, "  %6d  %-32s %s\n", rows[r].hd.nId, rows[r].hd.szKey, Line(rows[r].szText).c_str());
        }
        return true;
    }
    return false;
}

bool ShowMsgTable(const std::string& name, std::string& out)
{
    for (int t = 0; t < MSGT_Count; ++t) {
        const auto id = static_cast<MsgTable>(t);
        if (name != MsgTableSection(id)) {
            continue;
        }
        Appendf(out, "message table %s\n", name.c_str());
        // Sized for a whole entry, because here the text itself is printed.
        WCHAR buf[kMsgEntryChars];
        for (int e = 0; e < kMsgEntries; ++e) {
            // Entries without a text are skipped but keep their numbers, so the printed numbers
            // can have gaps.
            if (GetMsgText(id, e, buf, kMsgEntryChars) > 0) {
                Appendf(out, "  %4d  %s\n", e, Line(buf).c_str());
            }
        }
        return true;
    }
    return false;
}

}  // namespace

TextsResult ShowModelTexts(LPCWSTR uiModulePath, const std::string& table, bool& modelLoaded, std::string& out)
{
    // Opening the module as a data file does not run its entry point. Its handle only tells the
    // start-up code linked in here, called explicitly below, which folder to work from.
    HMODULE anchor = LoadLibraryExW(uiModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!anchor) {
        return TextsResult::CannotOpen;
    }
    UiProcDllMain(anchor, DLL_PROCESS_ATTACH, nullptr);
    TextsResult status = TextsResult::Shown;
    // Taken between attach and detach, while the start-up's model data is in place. When the
    // module cannot be opened, modelLoaded keeps the caller's value.
    modelLoaded = GetModelInfo() != nullptr;
    if (table.empty()) {
        ShowSummary(out);
    } else if (table == "versions") {
        // This word is tested before any table is looked up, so it always selects the version
        // texts.
        ShowVersions(out);
    } else if (!ShowDispTable(table, out) && !ShowOptionTable(table, out) && !ShowMsgTable(table, out)) {
        // Reached only after all three lookups returned false, each without appending, so out is
        // as the caller passed it.
        status = TextsResult::NoSuchTable;
    }
    // Runs for an unknown table too. It has to follow the report, which reads the loaded tables,
    // and precede FreeLibrary, because the detach call is still given the module handle.
    UiProcDllMain(anchor, DLL_PROCESS_DETACH, nullptr);
    FreeLibrary(anchor);
    return status;
}

LONG OptionRowIdOfItem(LRESULT itemData)
{
    // CB_ERR is -1, the combo box's failure answer, and 0 is an item with no data. Neither is a
    // row address, so both are turned away before the cast to a pointer.
    if (itemData == 0 || itemData == CB_ERR) {
        return -1;
    }
    return OptionRowIdAt(reinterpret_cast<const void*>(itemData));
}

}  // namespace readout
