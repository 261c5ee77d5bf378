// Report-list columns within their view: what each column needs for its texts and for its caption,
// the view's width and the widths given, worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "common/draw/report_columns.h"

namespace {

// Runs FitColumnWidths over a table of hand-worked layouts and compares the whole result array
// each time. A row holds the inputs and the expected widths, so a new layout needs only a new row.
// With needs 30, 100 and 90 in a view of 150, the 30 is kept and the other two split the remaining
// 120 into 60 each.
TEST(ReportColumns, WidthsFillTheViewAndTheWidestGiveWay)
{
    const struct {
        const char* what;
        std::vector<int> need;
        std::vector<int> caption;
        int view;
        std::vector<int> width;
    } cases[] = {
        {"room to spare goes to the last column", {40, 60, 30}, {20, 20, 20}, 200, {40, 60, 100}},
        {"exactly the view", {40, 60, 30}, {20, 20, 20}, 130, {40, 60, 30}},
        {"the widest column alone gives way", {40, 100, 30}, {20, 20, 20}, 150, {40, 80, 30}},
        {"the two widest share what the narrow one leaves", {30, 100, 90}, {20, 20, 20}, 150, {30, 60, 60}},
        {"a rest below the common width goes to the last column", {30, 100, 90}, {20, 20, 20}, 151, {30, 60, 61}},
        {"never below a caption", {30, 100, 90}, {20, 80, 20}, 150, {30, 80, 40}},
        {"a view narrower than every column", {50, 60, 70}, {20, 20, 20}, 90, {30, 30, 30}},
        {"a view narrower than the captions: what they need", {50, 60, 70}, {40, 40, 40}, 110, {50, 60, 70}},
        {"one column", {300}, {50}, 120, {120}},
        {"no view (not yet laid out): what they need", {40, 60}, {20, 20}, 0, {40, 60}},
    };
    for (const auto& c : cases) {
        // Starts at -1, which no row expects, so a column the function leaves unwritten fails the
        // comparison.
        std::vector<int> width(c.need.size(), -1);
        FitColumnWidths(c.need.data(), c.caption.data(), width.data(), static_cast<int>(c.need.size()), c.view);
        // Compares the whole vector, so one wrong column prints all the widths.
        EXPECT_EQ(width, c.width) << c.what;
    }
}

}  // namespace
