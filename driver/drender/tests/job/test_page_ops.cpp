// EndPage: the page copies written and the sides a page occupies.
#include <gtest/gtest.h>

#include "drender/job/page_ops.h"
#include "drender/tests/xl_test_kit.h"

namespace {

using xltest::B;
using xltest::Hex;

class PageOps : public xltest::PdevTest {};

// The job's copies are asked for once: through the PJL header's job count when it asked the device
// for collated copies (wPjlCopies), and then each page once; otherwise through PageCopies.
TEST_F(PageOps, CopiesAreAskedForOnce)
{
    struct Case {
        const char* what;
        WORD pjlCopies;
        BYTE collate;
        WORD copies;
        std::string bytes;  // PageCopies and EndPage
    };
    const Case cases[] = {
        {"uncollated copies: on each page", 0, 0, 3, B({0xC1, 0x03, 0x00, 0xF8, 0x31, 0x44})},
        {"collated copies the header asked for: each page once", 3, 1, 3, B({0xC1, 0x01, 0x00, 0xF8, 0x31, 0x44})},
        {"collated, but no job count went out: on each page", 0, 1, 3, B({0xC1, 0x03, 0x00, 0xF8, 0x31, 0x44})},
        {"one copy", 0, 0, 1, B({0xC1, 0x01, 0x00, 0xF8, 0x31, 0x44})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdev->wPjlCopies = c.pjlCopies;
        settings->bCollate = c.collate;
        settings->nCopies = c.copies;
        XL_EndPageWithCopies(pdev);
        EXPECT_EQ(Hex(TakePrinted()), Hex(c.bytes));
    }
    // EndPage itself sends what it is given.
    pdev->wPjlCopies = 3;
    ASSERT_TRUE(XL_EndPage(pdev, 2));
    EXPECT_EQ(Hex(TakePrinted()), Hex(B({0xC1, 0x02, 0x00, 0xF8, 0x31, 0x44})));
    EXPECT_EQ(pdev->wSheetCopies, 2) << "the last copies are the argument";
}

TEST_F(PageOps, SidesCountedPerPage)
{
    struct Case {
        const char* what;
        BYTE lastDuplex;
        LONG newSheet;
        DWORD startSides;
        std::vector<DWORD> sides;  // after each of three pages
    };
    // A4 on a model without a record counts as duplex-capable.
    const Case cases[] = {
        {"simplex: a sheet a page", 1, 0, 0, {2, 4, 6}},
        {"simplex after an odd side: the back stays blank", 1, 0, 1, {4, 6, 8}},
        {"duplex: a side a page", 2, 0, 0, {1, 2, 3}},
        {"duplex with a new sheet on an even count", 2, 1, 0, {2, 4, 6}},
        {"duplex with a new sheet on an odd count", 2, 1, 1, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdev->byLastDuplex = c.lastDuplex;
        pdev->bNewSheet = c.newSheet;
        pdev->nSides = c.startSides;
        pdev->nSideCopies = 0;
        std::vector<DWORD> got;
        for (int page = 0; page < 3; ++page) {
            ASSERT_TRUE(XL_EndPage(pdev, 2));
            got.push_back(pdev->nSides);
        }
        EXPECT_EQ(got, c.sides);
        EXPECT_EQ(pdev->nSideCopies, 2 * (c.sides.back() - c.startSides)) << "two copies of every side";
        TakePrinted();
    }
}

}  // namespace
