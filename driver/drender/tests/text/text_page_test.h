// Pages of text printed through a printer DC of the sample model and drawn back by the test-side
// interpreter of tools/pxl, over the part of the page that holds the text (kWidth x kHeight dots
// from the printable area's corner), to be compared with the same drawing on a memory DC.
#pragma once

#include <vector>

#include "drender/tests/print_app.h"
#include "pxl/pxl_reader.h"
#include "testkit/pictures.h"

namespace textpage {

constexpr int kWidth = 1800;
constexpr int kHeight = 1300;

class TextPageTest : public printapp::PrintAppTest {
protected:
    // The printer's resolution and physical offset, from a DC of it.
    void ReadDevice();
    // The job's pages drawn at the printer's resolution, each cut to the text's part; with a name,
    // each is also left in <build>/pictures/drender. An operator the interpreter does not draw
    // fails the test.
    std::vector<testkit::Picture> Render(const pxl::Stream& stream, const char* pictureName);
    // A DEVMODE of the printer with its font settings changed.
    std::vector<BYTE> FontDevMode(BYTE trueTypeFont, BYTE download);

    int dpi = 0;
    POINT offset{};
};

}  // namespace textpage
