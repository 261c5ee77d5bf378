// The script of zuntar printer sheet is outside input: the reader must take only what it
// describes. An accepted script gives actions whose ids are from 1 to 65535 where they take one,
// whose texts hold no control characters, each named by a line of the script in order, with ok or
// cancel only last.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "winplat/windows.h"
#include "zuntar/sheet_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<zuntar::SheetAction> actions;
    if (!zuntar::ParseSheetScript(text, "s", actions).empty()) {
        return 0;
    }
    using Kind = zuntar::SheetAction::Kind;
    size_t lastLine = 0;
    for (size_t i = 0; i < actions.size(); ++i) {
        const zuntar::SheetAction& a = actions[i];
        const bool takesId =
            a.kind == Kind::Page || a.kind == Kind::Click || a.kind == Kind::Choose || a.kind == Kind::Type;
        const bool ends = a.kind == Kind::Ok || a.kind == Kind::Cancel;
        if ((takesId ? a.id < 1 || a.id > 0xFFFF : a.id != 0) || (ends && i + 1 != actions.size()) ||
            (a.kind == Kind::Choose && a.text.empty()) || a.text.size() > zuntar::kMaxSheetLineBytes) {
            std::abort();
        }
        if (a.kind == Kind::Answer && a.button != IDYES && a.button != IDNO && a.button != IDOK &&
            a.button != IDCANCEL) {
            std::abort();
        }
        for (char16_t c : a.text) {
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                std::abort();
            }
        }
        if (a.where.rfind("s:", 0) != 0) {
            std::abort();
        }
        const size_t line = std::strtoul(a.where.c_str() + 2, nullptr, 10);
        if (line <= lastLine) {
            std::abort();
        }
        lastLine = line;
    }
    return 0;
}
