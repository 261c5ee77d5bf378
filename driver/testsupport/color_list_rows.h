// The rows of a colour list (common/model/color_lists.h) as the tests compare them: key, option id
// and display text, up to the end row. Every row read is checked for the fields the lists fix
// (row size 144, icon id 32515), and the list for its end row inside its capacity.
#pragma once

#include <string>
#include <vector>

#include "common/model/color_lists.h"
#include "testkit/testkit.h"

namespace colortest {

struct Row {
    std::string key;
    LONG id;
    std::string text;
    bool operator==(const Row&) const = default;
};

inline std::vector<Row> Rows(ColorListId id)
{
    std::vector<Row> out;
    const OPTIONROW* rows = GetColorList(id);
    const DWORD cap = GetColorListCapacity(id);
    for (DWORD i = 0; i < cap && rows[i].hd.szKey[0] != '\0'; ++i) {
        EXPECT_EQ(rows[i].hd.cbRow, sizeof(OPTIONROW)) << GetColorListName(id) << " " << i;
        EXPECT_EQ(rows[i].hd.dwIconId, 32515u) << GetColorListName(id) << " " << i;
        out.push_back({rows[i].hd.szKey, rows[i].hd.nId, testkit::U8(rows[i].szText)});
    }
    EXPECT_LT(out.size(), cap) << GetColorListName(id);
    EXPECT_EQ(rows[cap - 1].hd.szKey[0], '\0') << GetColorListName(id);
    return out;
}

}  // namespace colortest
