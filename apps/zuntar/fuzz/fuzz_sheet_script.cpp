// The script of zuntar printer sheet is outside input: the reader must take only what it
// describes. An accepted script gives actions whose ids are from 1 to 65535 where they take one (a
// common dialog's for `in`), whose texts hold no control characters, each named by a line of the
// script in order; each `in` right after a click, choose or type, with an ok or cancel of its own
// after it and no `page` before that; and when no opening action without `in` comes before the
// first ok or cancel that no `in` claims, that one is the last action.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platctl/comctl_control.h"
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
    size_t open = 0;       // dialogs named by `in` and not closed yet
    bool unnamed = false;  // an opening action without `in` came before
    bool closed = false;   // an ok or cancel closed the sheet
    for (size_t i = 0; i < actions.size(); ++i) {
        const zuntar::SheetAction& a = actions[i];
        const bool takesId =
            a.kind == Kind::Page || a.kind == Kind::Click || a.kind == Kind::Choose || a.kind == Kind::Type;
        const bool common = a.id == static_cast<int>(ZPLAT_MODAL_OPENFILE) ||
                            a.id == static_cast<int>(ZPLAT_MODAL_SAVEFILE) ||
                            a.id == static_cast<int>(ZPLAT_MODAL_CHOOSECOLOR);
        const bool idOk = takesId              ? a.id >= 1 && a.id <= 0xFFFF
                          : a.kind == Kind::In ? (a.id >= 1 && a.id <= 0xFFFF) || common
                                               : a.id == 0;
        if (!idOk || (a.kind == Kind::Choose && a.text.empty()) || a.text.size() > zuntar::kMaxSheetLineBytes) {
            std::abort();
        }
        if (closed && !unnamed) {
            std::abort();  // something after the sheet's ok or cancel
        }
        const bool opener = zuntar::OpensDialogs(a.kind);
        if (a.kind == Kind::In) {
            if (i == 0 || !zuntar::OpensDialogs(actions[i - 1].kind)) {
                std::abort();
            }
            ++open;
        } else if (a.kind == Kind::Page && open) {
            std::abort();
        } else if (a.kind == Kind::Ok || a.kind == Kind::Cancel) {
            if (open) {
                --open;
            } else {
                closed = true;
            }
        } else if (opener && (i + 1 == actions.size() || actions[i + 1].kind != Kind::In)) {
            unnamed = true;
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
    if (open) {
        std::abort();  // a dialog named by `in` left open
    }
    return 0;
}
