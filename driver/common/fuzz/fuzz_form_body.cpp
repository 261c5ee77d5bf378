// The drawing of an overlay form comes from a user's folder. Whatever its bytes, the driver's check
// takes exactly the drawings that the project's own PCL XL reader walks to their end as operators
// (tools/pxl), that hold only operators a page's drawing has, and that hold no UEL and no "@PJL"
// anywhere: a form the check takes never reads differently on a printer from what the driver
// recorded, and a form the reader takes is never refused by the check for its structure.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
    if (check.ok != expected) {
        std::abort();
    }
    return 0;
}
