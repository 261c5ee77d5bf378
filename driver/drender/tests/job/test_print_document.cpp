// Documents printed the way an application prints them, read back from the port file with the
// independent PCL XL reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drender/tests/print_app.h"
#include "pxl/pxl_reader.h"
#include "winplat/gdi.h"

namespace {

using printapp::DrawRectangles;

std::vector<std::string> NamesOf(const pxl::Stream& s)
{
    return s.Names();
}

[[maybe_unused]] long long Attr(const pxl::Operator& op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op.Find(pxl::AttributeId(name));
    return a ? a->value.Int(element) : -1;
}

class PrintDocument : public printapp::PrintAppTest {};

TEST_F(PrintDocument, ThreePagesMakeOneCompleteSession)
{
    const std::string job = Print(3, [](HDC dc, int page) { DrawRectangles(dc, page + 1); });
    ASSERT_FALSE(job.empty());
    pxl::Job parsed;
    const pxl::Result r = pxl::ParseJob(job, parsed);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(parsed.stream.header, ") HP-PCL XL;2;1;");
    const std::vector<std::string> names = NamesOf(parsed.stream);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "BeginSession");
    EXPECT_EQ(names[1], "OpenDataSource");
    EXPECT_EQ(names[names.size() - 2], "CloseDataSource");
    EXPECT_EQ(names.back(), "EndSession");
    std::string listing = pxl::Listing(parsed.stream);
    EXPECT_EQ(listing, "") << listing;
}

}  // namespace
