// The range table that outside settings are held to: every numeric field of the private settings
// has a range, from the control that edits it, the dialog's own limits, or a fixed range of the
// settings core; a value outside it is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;

bool IsNumber(SettingsFieldType t) { return t <= SettingsFieldType::U32; }

// Every numeric field of the layout but the block's header (its size, version and private size,
// which the DEVMODE services check as a whole) has a range: a field added to the layout without
// one fails here.
TEST_F(DevModeTest, EveryNumericSettingsFieldHasARange)
{
    AttachModel();
    std::vector<std::string> without;
    size_t numeric = 0;
    for (const SettingsField& f : SettingsFieldTable()) {
        const std::string name = f.name;
        if (name.empty() || !IsNumber(f.type) || name == "dwSize" || name == "dwVersion" || name == "dwOEMDevSize") {
            continue;
        }
        ++numeric;
        if (SettingsFieldRangeSource(f.name).empty()) {
            without.push_back(name);
        }
    }
    EXPECT_GT(numeric, 400u);
    std::string list;
    for (const std::string& n : without) {
        list += n + "\n";
    }
    EXPECT_TRUE(without.empty()) << without.size() << " numeric fields without a range:\n" << list;
    // Every row of the fixed table names fields of the layout.
    for (const SettingsRange& r : SettingsRanges()) {
        bool found = false;
        for (const SettingsField& f : SettingsFieldTable()) {
            found = found || (f.name[0] && FindSettingsRange(f.name) == &r);
        }
        EXPECT_TRUE(found) << r.field;
        EXPECT_LE(r.min, r.max) << r.field;
    }
}

}  // namespace
