// Overlay form files for tests (of the driver and of the command): a version-1 header (magic "VFO1",
// header size 96, the form name at byte 16) and a drawing as the renderer records one, which the
// driver's check takes and the reader here (pxl_reader.h) walks to its end.
#pragma once

#include <string>

namespace formtest {

// A filled rectangle between PushGS and PopGS: SetBrushSource (RGBColor 0 0 0), NewPath,
// RectanglePath (BoundingBox 100 100 2000 600), PaintPath.
inline std::string RectangleDrawing()
{
    return std::string("\x61\xC8\xC0\x03\x00\x00\x00\xF8\x0B\x63\x85\xE1\x64\x00\x64\x00\xD0\x07\x58\x02\xF8\x42"
                       "\xA1\x86\x60",
                       25);
}

// The 96-byte header of a form named `name` (at most 63 bytes).
inline std::string FormHeader(const std::string& name = "Form")
{
    std::string h(96, '\0');
    h.replace(0, 8, std::string("VFO1\x01\x00\x60\x00", 8));
    h.replace(16, name.size(), name);
    return h;
}

// A whole form file: the header and the rectangle.
inline std::string GoodFormFile(const std::string& name = "Form") { return FormHeader(name) + RectangleDrawing(); }

}  // namespace formtest
