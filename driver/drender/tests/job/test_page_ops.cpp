// EndPage: the page copies written and the sides a page occupies.
#include <gtest/gtest.h>

#include "drender/job/page_ops.h"
#include "drender/tests/xl_test_kit.h"

namespace {

using xltest::B;
using xltest::Hex;

class PageOps : public xltest::PdevTest {};

TEST_F(PageOps, PageCopiesOverrideWinsOverTheArgument)
{
    struct Case {
        WORD override;
        WORD copies;
        std::string bytes;
    };
    const Case cases[] = {
        {0, 2, B({0xC1, 0x02, 0x00, 0xF8, 0x31, 0x44})},
        {3, 2, B({0xC1, 0x03, 0x00, 0xF8, 0x31, 0x44})},
        {3, 7, B({0xC1, 0x03, 0x00, 0xF8, 0x31, 0x44})},
    };
    for (const Case& c : cases) {
        pdev->wPjlCopies = c.override;
        ASSERT_TRUE(XL_EndPage(pdev, c.copies));
        EXPECT_EQ(Hex(TakePrinted()), Hex(c.bytes)) << c.override << " " << c.copies;
        EXPECT_EQ(pdev->wSheetCopies, c.copies) << "the last copies are the argument";
    }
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
