// A PDEV on the sample model's A4 paper at 600 dpi (4,961 x 7,016 dots, 100-dot margins), simplex,
// no binding, fitted automatically, and a spooled job built page by page for the replay: each page
// is one SetCursor whose point names the page, so that the replayed job shows which page went
// where.
#pragma once

#include <string>
#include <vector>

#include "drender/tests/render_model_kit.h"
#include "drender/tests/xl_test_kit.h"
#include "pxl/pxl_reader.h"

namespace layouttest {

class LayoutTest : public xltest::PdevTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void NupOn(BYTE code, BYTE pageLayout);
    // The operators printed since the last call.
    pxl::Stream Printed();

    // A spooled job: its header record (BeginSession, OpenDataSource), then pages, then the
    // trailer record (CloseDataSource, EndSession), as the job engine keeps them.
    void BeginJob();
    // A page marked `mark` with the settings as they are now; a blank page has no mark and is
    // dropped when blank pages are suppressed.
    void AddPage(int mark, bool blank = false);
    void EndJob();
    // Frees the job's records and stores for the next job on the same PDEV.
    void ClearJob();

    // The marks of each sheet face (BeginPage to EndPage), in order; 0 for a user stream's run.
    static std::vector<std::vector<long long>> Faces(const pxl::Stream& s);
    static long long Int(const pxl::Operator* op, const char* attribute, size_t element = 0);
    static std::string Bytes(const pxl::Operator* op, const char* attribute);

    rendertest::SampleModel model;
};

}  // namespace layouttest
