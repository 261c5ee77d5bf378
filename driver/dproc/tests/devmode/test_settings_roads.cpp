// Every field of the private settings on every road into them, generated from the field table: for
// each field the lowest and highest value its rule and the model offer, one past each end, an id no
// list offers, a number beyond its type and a non-number (for a text: the most characters it takes,
// one more, a character the code page lacks). Each value gets the same verdict from the settings
// file's reader, from a command's FIELD=VALUE (printer settings --set, print -o), from a preset's
// text and, for a number, from the repair of a block an application hands in (a refused value is
// brought back, a taken one left). The commands' own runs, with the state and the job, are in
// apps/zuntar/tests/test_cli_settings_judge.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "common/settings/settings_value.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/tests/devmode_fixture.h"

namespace {

using dproctest::DevModeTest;

// A value given as text, and whether the field takes it.
struct Probe {
    std::string text;
    bool taken;
};

// Fields that only mean something with others: their roads judge them together (one road brings
// the others along, a file holds them all), tested on their own in the command's tests.
bool JudgedTogether(const std::string& name)
{
    // The output size follows the paper when nOutPaperSize says so: a file's reader puts the paper's
    // size in its place.
    return name.rfind("sizPaper.", 0) == 0 || name.rfind("rcMargin.", 0) == 0 || name.rfind("sizOutPaper.", 0) == 0 ||
           name == "byResolution" || name == "nResoH" || name == "nResoV" || name == "nResoBit";
}

bool IsNumber(SettingsFieldType t) { return t <= SettingsFieldType::U32; }

// The numbers a field takes: its lowest and highest, and the ids of its list (empty for a range).
struct Taken {
    long long low = 0;
    long long high = 0;
    std::vector<LONG> ids;
    bool known = false;
};

Taken TakenOf(const SettingsField& f, const std::vector<SettingsListField>& lists, const OEMDEV& start)
{
    Taken t;
    long long typeLow = 0, typeHigh = 0;
    SettingsTypeBounds(f.type, &typeLow, &typeHigh);
    const auto list =
        std::find_if(lists.begin(), lists.end(), [&](const SettingsListField& l) { return l.field == f.name; });
    if (list != lists.end()) {
        t.ids = list->ids;
        std::sort(t.ids.begin(), t.ids.end());
        t.low = t.ids.front();
        t.high = t.ids.back();
        t.known = true;
        return t;
    }
    const std::string source = SettingsFieldRangeSource(f.name);
    std::smatch m;
    if (source.rfind("check box", 0) == 0) {
        t = {0, 1, {}, true};
    } else if (std::regex_search(source, m, std::regex("\\((-?\\d+) to (-?\\d+)\\)$"))) {
        t = {std::stoll(m[1]), std::stoll(m[2]), {}, true};
    } else if (source.rfind("fixed ", 0) == 0 &&
               std::regex_search(source, m, std::regex("^fixed (-?\\d+) to (-?\\d+)$"))) {
        t = {std::stoll(m[1]), std::stoll(m[2]), {}, true};
    } else if (source == "any value of its type") {
        t = {typeLow, typeHigh, {}, true};
    } else if (f.rule.values == SettingValues::Limits) {
        // The dialog's limits as the judge names them for a value past the type's end.
        OEMDEV oem = start;
        WriteSettingsFieldNumber(reinterpret_cast<BYTE*>(&oem) + f.offset, f.type, static_cast<LONG>(typeHigh));
        for (const SettingsRangeProblem& p : FindOutOfRangeSettings(oem, nullptr)) {
            if (p.field == f.name && std::regex_search(p.allowed, m, std::regex("^(-?\\d+) to (-?\\d+)$"))) {
                t = {std::stoll(m[1]), std::stoll(m[2]), {}, true};
            }
        }
    }
    return t;
}

std::vector<Probe> ProbesOf(const SettingsField& f, const std::vector<SettingsListField>& lists, const OEMDEV& start)
{
    std::vector<Probe> probes;
    const SettingRule& r = f.rule;
    if (r.values == SettingValues::Text) {
        return {{std::string(static_cast<size_t>(r.max), 'A'), true},
                {std::string(static_cast<size_t>(r.max) + 1, 'A'), false},
                {f.type == SettingsFieldType::Text8 ? "\xe4\xb8\x80" : "\xe4\xb8\x80",
                 f.type == SettingsFieldType::Text16}};
    }
    if (r.values == SettingValues::Pages) {
        return {
            {"1-3,5", true}, {"0", false}, {"1-3,2", false}, {std::string(static_cast<size_t>(r.max) + 1, '1'), false}};
    }
    if (!IsNumber(f.type)) {
        return probes;
    }
    long long typeLow = 0, typeHigh = 0;
    SettingsTypeBounds(f.type, &typeLow, &typeHigh);
    probes.push_back({"2x", false});
    probes.push_back({std::to_string(typeHigh + 1), false});
    const Taken t = TakenOf(f, lists, start);
    if (!t.known) {
        return probes;
    }
    probes.push_back({std::to_string(t.low), true});
    probes.push_back({std::to_string(t.high), true});
    for (const long long past : {t.low - 1, t.high + 1}) {
        if (past >= typeLow && past <= typeHigh) {
            probes.push_back({std::to_string(past), false});
        }
    }
    // An id no list offers, between the list's ends.
    for (long long id = t.low; !t.ids.empty() && id < t.high; ++id) {
        if (std::find(t.ids.begin(), t.ids.end(), id) == t.ids.end()) {
            probes.push_back({std::to_string(id), false});
            break;
        }
    }
    return probes;
}

std::u16string Wide(const std::string& utf8)
{
    std::u16string out(utf8.size() + 1, u'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), out.data(),
                                      static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Whether the judge names field `name` in `settings` (its value as the block holds it).
bool Named(const OEMDEV& settings, const char* name)
{
    for (const SettingsRangeProblem& p : FindOutOfRangeSettings(settings, nullptr)) {
        if (p.field == name) {
            return true;
        }
    }
    return false;
}

// Section OEMDEV of `start` written as a file holds it, with the probe's value in the field's key.
std::unique_ptr<INIDOC, void (*)(INIDOC*)> SectionWith(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    std::unique_ptr<INIDOC, void (*)(INIDOC*)> doc(Ini_New(), Ini_Free);
    OEMDEV oem = start;
    IniSect_OEMDEV(kIniWrite, doc.get(), &oem, nullptr);
    const bool text = f.type == SettingsFieldType::Text8 || f.type == SettingsFieldType::Text16;
    const std::u16string key = Wide(f.name);
    const std::u16string value = text ? u"\"" + Wide(p.text) + u"\"" : Wide(p.text);
    Ini_SetRaw(doc.get(), u"OEMDEV", key.c_str(), value.c_str());
    return doc;
}

// The settings file's road: the value as a key of section OEMDEV, read as an import reads it.
bool FileTakes(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    const auto doc = SectionWith(f, p, start);
    OEMDEV oem = start;
    SettingValueCheck check;
    const BYTE all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    IniSect_OEMDEV(kIniRead, doc.get(), &oem, all);
    return check.bad().empty() && !Named(oem, f.name);
}

// A command's FIELD=VALUE: the value stored as text, then judged with the block.
bool CommandTakes(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    OEMDEV oem = start;
    if (!StoreSettingsText(f, Wide(p.text), reinterpret_cast<BYTE*>(&oem)).empty()) {
        return false;
    }
    return BringSettingsTogether(&oem, {f.name}).empty() && !Named(oem, f.name);
}

// A preset's text: the whole section OEMDEV of `start` (a preset carries every key), the value in
// its key.
bool PresetTakes(const SettingsField& f, const Probe& p, const OEMDEV& start)
{
    const auto doc = SectionWith(f, p, start);
    DWORD bytes = 0;
    WCHAR* body = Ini_BuildText(doc.get(), &bytes);
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(body), reinterpret_cast<const BYTE*>(body) + bytes);
    FreeGlobalMem(body);
    EASYSETNODE node{};
    node.hdr.dwTextLen = bytes;
    node.pText = copy.data();
    return JudgeEasySetText(&node, start).empty();
}

TEST_F(DevModeTest, EveryFieldGetsOneVerdictOnEveryRoad)
{
    AttachModel();
    auto bundle = NewBundle();
    const OEMDEV start = bundle->docDMode.oemDev;
    const std::vector<SettingsListField> lists = SettingsListFields();
    size_t fields = 0, probes = 0;
    for (const SettingsField& f : SettingsFieldTable()) {
        const SettingValues v = f.rule.values;
        if (!f.name[0] || v == SettingValues::Fixed || v == SettingValues::Secret || JudgedTogether(f.name)) {
            continue;
        }
        ++fields;
        for (const Probe& p : ProbesOf(f, lists, start)) {
            SCOPED_TRACE(std::string(f.name) + "=" + p.text + " (" + SettingsFieldRangeSource(f.name) + ")");
            ++probes;
            // A value the template holds is what the sheet starts from: always taken.
            OEMDEV held = start;
            const bool stored = StoreSettingsText(f, Wide(p.text), reinterpret_cast<BYTE*>(&held)).empty();
            const bool taken =
                p.taken || (stored && std::memcmp(reinterpret_cast<const BYTE*>(&held) + f.offset,
                                                  reinterpret_cast<const BYTE*>(&start) + f.offset, f.width) == 0);
            EXPECT_EQ(CommandTakes(f, p, start), taken) << "command";
            // A settings file and a preset carry the fields of section OEMDEV.
            if (f.inSettingsFile) {
                EXPECT_EQ(FileTakes(f, p, start), taken) << "settings file";
                EXPECT_EQ(PresetTakes(f, p, start), taken) << "preset";
            }
            // A block an application hands in: a refused number is brought back, a taken one left.
            if (stored && IsNumber(f.type)) {
                OEMDEV block = held;
                BringSettingsIntoRange(&block);
                const bool left = std::memcmp(reinterpret_cast<const BYTE*>(&block) + f.offset,
                                              reinterpret_cast<const BYTE*>(&held) + f.offset, f.width) == 0;
                EXPECT_EQ(left, taken) << "application's block";
            }
        }
    }
    EXPECT_GT(fields, 400u);
    EXPECT_GT(probes, 2000u);
}

}  // namespace
