// The drawing of an overlay form comes from a user's folder. Whatever its bytes, the driver's check
// takes exactly the drawings that the project's own PCL XL reader walks to their end as operators
// (tools/pxl), that hold only operators a page's drawing has, that leave a job's state as they
// found it (graphics states pushed and popped in pairs, only fonts of their own touched and none
// left behind, each block fed only its own data and ended) and that hold no UEL and no "@PJL"
// anywhere: a form the check takes never reads differently on a printer from what the driver
// recorded, and a form the reader takes and that keeps to those rules is never refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/form_body.h"
#include "pxl/pxl_reader.h"

namespace {

bool IsDrawingOperator(uint8_t code)
{
    // Session, page, data source, stream, vendor and pass-through operators are not drawing.
    static constexpr uint8_t kNotDrawing[] = {0x41, 0x42, 0x43, 0x44, 0x46, 0x48, 0x49,
                                              0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0xBF};
    for (uint8_t c : kNotDrawing) {
        if (c == code) {
            return false;
        }
    }
    return true;
}

// A font name as the reader decoded it: its data type, its elements and their bytes.
struct Name {
    uint8_t tag = 0;
    std::vector<double> elements;
    std::string bytes;
    bool operator==(const Name& o) const { return tag == o.tag && elements == o.elements && bytes == o.bytes; }
};

// The block an operator begins, feeds or ends, by name; empty for the others.
struct BlockOps {
    const char* begin;
    const char* feed;
    const char* end;
};
constexpr BlockOps kBlocks[] = {
    {"BeginFontHeader", "ReadFontHeader", "EndFontHeader"},
    {"BeginChar", "ReadChar", "EndChar"},
    {"BeginImage", "ReadImage", "EndImage"},
    {"BeginRastPattern", "ReadRastPattern", "EndRastPattern"},
    {"BeginScan", "ScanLineRel", "EndScan"},
};

// The rules of a form that runs inside a job's pages, over the reader's operators.
bool KeepsTheJobsState(const pxl::Stream& stream)
{
    long pushed = 0;
    int open = -1;  // the index of the open block in kBlocks
    std::vector<Name> fonts;
    for (const pxl::Operator& op : stream.ops) {
        const std::string name = op.Name();
        if (name == "Comment") {
            continue;
        }
        int role = -1;  // 0 begin, 1 feed, 2 end
        int block = -1;
        for (int b = 0; b < static_cast<int>(std::size(kBlocks)); ++b) {
            const char* names[] = {kBlocks[b].begin, kBlocks[b].feed, kBlocks[b].end};
            for (int r = 0; r < 3; ++r) {
                if (name == names[r]) {
                    role = r;
                    block = b;
                }
            }
        }
        if (role == 1 || role == 2) {
            if (open != block) {
                return false;
            }
            open = role == 2 ? -1 : open;
            continue;
        }
        if (open >= 0) {
            return false;
        }
        const pxl::Attribute* fontName = op.Find(168);
        const auto held = [&](const Name& n) {
            for (size_t i = 0; i < fonts.size(); ++i) {
                if (fonts[i] == n) {
                    return static_cast<long>(i);
                }
            }
            return -1L;
        };
        Name n;
        if (fontName) {
            n = {fontName->value.tag, fontName->value.elements, fontName->value.bytes};
        }
        if (name == "BeginFontHeader" || name == "BeginChar" || name == "RemoveFont") {
            if (!fontName) {
                return false;
            }
            const long at = held(n);
            if (name == "BeginFontHeader") {
                if (at >= 0 || fonts.size() == 200) {
                    return false;
                }
                fonts.push_back(n);
            } else if (at < 0) {
                return false;
            } else if (name == "RemoveFont") {
                fonts.erase(fonts.begin() + at);
            }
        }
        if (role == 0) {
            open = block;
        }
        if (name == "PushGS") {
            ++pushed;
        } else if (name == "PopGS" && --pushed < 0) {
            return false;
        }
    }
    return open < 0 && pushed == 0 && fonts.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FormBodyCheck check = CheckFormBody(data, size);
    if (!check.ok && (!check.problem || check.offset > size)) {
        std::abort();
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pxl::Stream stream;
    bool expected = pxl::ParseOperators(bytes, stream).ok && bytes.find("\x1B%-12345X") == std::string_view::npos &&
                    bytes.find("@PJL") == std::string_view::npos;
    for (const pxl::Operator& op : stream.ops) {
        expected = expected && IsDrawingOperator(op.code);
    }
    expected = expected && KeepsTheJobsState(stream);
    if (check.ok != expected) {
        std::abort();
    }
    return 0;
}
