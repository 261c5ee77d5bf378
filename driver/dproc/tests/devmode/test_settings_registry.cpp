// The field table is the one place a field of the private settings is declared with its values and
// the job command that carries it: every table that names fields again (the settings file's keys,
// the constraint engine's bindings) agrees with it, and every feature, list and dialog it names is
// one the judge knows for the sample model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/dialogs/auth/account_track_setting_ids.h"
#include "dproc/dialogs/auth/authentication_setting_ids.h"
#include "dproc/dialogs/auth/authentication_sv_setting_ids.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/settings_file/oemdev_keys.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;

bool Judges(const SettingRule& r) { return r.values != SettingValues::Fixed && r.values != SettingValues::Any; }

TEST_F(DevModeTest, EveryTableThatNamesAFieldAgreesWithTheFieldTable)
{
    AttachModel();
    std::set<WORD> bound;
    std::vector<std::string> faults;
    // The constraint engine's bindings: a field a control edits has values a control limits, and a
    // field whose values are a feature's is the field that feature's first binding names.
    for (const FixedBinding& b : FixedBindings()) {
        if (!bound.insert(b.offset).second) {
            continue;
        }
        for (const SettingsField& f : SettingsFieldTable()) {
            if (f.offset == b.offset && f.name[0] && !Judges(f.rule) && f.rule.values != SettingValues::Secret) {
                faults.push_back(std::string(f.name) + ": bound to " + b.key + " but takes any value");
            }
        }
    }
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.rule.values != SettingValues::Feature) {
            continue;
        }
        bool first = false;
        for (const FixedBinding& b : FixedBindings()) {
            if (b.offset == f.offset) {
                first = std::strcmp(b.key, f.rule.source) == 0;
                break;
            }
        }
        if (!first) {
            faults.push_back(std::string(f.name) + ": feature " + f.rule.source + " does not bind it first");
        }
    }
    // The settings file's keys name the features of their fields.
    for (const OemDevKey& row : OemDevKeyTable()) {
        const SettingsField* f = FindSettingsField(row.key);
        if (!f || f->rule.values != SettingValues::Feature || !row.features[0]) {
            continue;
        }
        if (std::strcmp(row.features[0], f->rule.source) != 0 &&
            !(row.features[1] && std::strcmp(row.features[1], f->rule.source) == 0)) {
            faults.push_back(std::string(f->name) + ": the settings file's key names other features");
        }
    }
    // Every source is one the judge knows, and a list names ids of the sample model.
    for (const SettingsField& f : SettingsFieldTable()) {
        if (!SettingsRuleHasSource(f)) {
            faults.push_back(std::string(f.name) + ": no " + SettingsFieldRangeSource(f.name));
        }
    }
    std::set<std::string> listed;
    for (const SettingsListField& l : SettingsListFields()) {
        listed.insert(l.field);
    }
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.rule.values == SettingValues::List && !listed.count(f.name)) {
            faults.push_back(std::string(f.name) + ": list " + f.rule.source + " is empty for the sample model");
        }
    }
    std::string text;
    for (const std::string& line : faults) {
        text += line + "\n";
    }
    EXPECT_TRUE(faults.empty()) << text;
}

// Every text that a job's PJL line carries declares its way there in the field table, so that the
// judge holds it to what that line carries; only texts have a way, and a text whose job keeps its
// digits only is held to the digits by its dialog's input rule or by the job.
TEST_F(DevModeTest, EveryTextThatAJobCarriesHasItsWay)
{
    AttachModel();
    // The job keeps only the digits of the department code (AccessNumber), which its page takes as
    // typed.
    const std::set<std::string> digitsOnly = {"szDepartmentCode"};
    std::vector<std::string> faults;
    size_t carried = 0;
    for (const SettingsField& f : SettingsFieldTable()) {
        const SettingRule& r = f.rule;
        const bool text = r.values == SettingValues::Text || r.values == SettingValues::Pages;
        if (!text) {
            if (r.carry != TextCarry::None || r.throughCodePage) {
                faults.push_back(std::string(f.name) + ": a way to the job for no text");
            }
            continue;
        }
        carried += r.carry != TextCarry::None ? 1 : 0;
        const bool pjl = r.job && std::strstr(r.job, "@PJL SET") != nullptr;
        if (pjl && r.carry != TextCarry::PjlString && !digitsOnly.count(f.name)) {
            faults.push_back(std::string(f.name) + ": " + r.job + " carries it, but its rule names no PJL string");
        }
        if (r.source && DescribeNamedInputRule(r.source, static_cast<int>(r.max)).empty()) {
            faults.push_back(std::string(f.name) + ": input rule " + r.source + " is not the sample model's");
        }
    }
    // The secure-print id, box file name and number, domain, expense code, chapter pages, device
    // overlay, e-mail address, user, department, interim screen, the eight profiles' file names and
    // their names (held to what the profile manager takes), the watermark.
    EXPECT_EQ(carried, 28u);
    std::string text;
    for (const std::string& line : faults) {
        text += line + "\n";
    }
    EXPECT_TRUE(faults.empty()) << text;
    // The box number is held to its dialog's input rule: digits only, within the rule's bounds.
    const SettingsField* box = FindSettingsField("szBoxNum");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SettingsFieldRangeSource("szBoxNum"),
              "a text of at most 16 characters, as input rule BoxNum takes it (digits only, from 0 to 99999)");
    // Each login and job-identity text names the input rule of the edit its dialog enters it with
    // (none where that edit has no rule and takes what the field holds: the authentication server's
    // domain and expense code).
    const struct {
        const char* field;
        DWORD edit;
    } kEdits[] = {{"szUserName", IDC_AUTH_NAME_EDIT},         {"szDepartmentName", IDC_AUTH_DEPT_EDIT},
                  {"szDepartmentName", IDC_AT_NAME_EDIT},     {"szSecurePrintID", IDC_US_ID_EDIT},
                  {"szBoxFileName", IDC_US_BOXFILE_EDIT},     {"szBoxNum", IDC_US_BOXNUM_EDIT},
                  {"szTreeDomainName", IDC_AUTHSV_TREE_EDIT}, {"szExpenseCode", IDC_AUTHSV_EXPENSE_EDIT}};
    for (const auto& e : kEdits) {
        const SettingsField* f = FindSettingsField(e.field);
        ASSERT_NE(f, nullptr) << e.field;
        const INPUTRULEROW* row = std::find_if(std::begin(InputRuleTbl), std::end(InputRuleTbl) - 1,
                                               [&](const INPUTRULEROW& r) { return r.nCtrlId == e.edit; });
        const bool ruled = row != std::end(InputRuleTbl) - 1;
        EXPECT_EQ(f->rule.source ? std::string(f->rule.source) : "", ruled ? std::string(row->szRuleName) : "")
            << e.field;
    }
}

// The colour settings take the ids their lists offer: a list of the model that no feature's options
// give (the colour-setting dialog's lists and the Quality page's colour settings).
TEST_F(DevModeTest, ColourSettingsTakeTheIdsTheirListsOffer)
{
    AttachModel();
    auto bundle = NewBundle();
    const struct {
        const char* field;
        LONG value;
        const char* named;  // null: taken
    } kCases[] = {
        {"nColorMatch", 8, nullptr},
        {"nColorMatch", 9, "nColorMatch 9 is out of range (one of 0, 2, 3, 7, 8)"},
        {"nColorMatch", 1, "nColorMatch 1 is out of range (one of 0, 2, 3, 7, 8)"},
        {"ColorImage.nColorChg", 99, "ColorImage.nColorChg 99 is out of range (one of 0, 1)"},
        {"ColorChar.nScreen", 200, "ColorChar.nScreen 200 is out of range (one of 1, 2)"},
        {"ColorImage.nMkBlack", 2, "ColorImage.nMkBlack 2 is out of range (one of 0, 1)"},
        {"nCommonRGBColor", 77, "nCommonRGBColor 77 is out of range (one of 0, 1)"},
        {"nCommonRGBColor", 1, nullptr},
    };
    for (const auto& c : kCases) {
        OEMDEV oem = bundle->docDMode.oemDev;
        const SettingsField* f = FindSettingsField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        WriteSettingsFieldNumber(reinterpret_cast<BYTE*>(&oem) + f->offset, f->type, c.value);
        std::string named;
        for (const SettingsRangeProblem& p : FindOutOfRangeSettings(oem, nullptr)) {
            named += DescribeRangeProblem(p);
        }
        EXPECT_EQ(named, c.named ? c.named : "") << c.field << "=" << c.value;
    }
}

}  // namespace
