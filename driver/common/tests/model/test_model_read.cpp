// The reading helpers the model record's builders share: records found by their name.
#include <string>

#include "common/model/model_read.h"
#include "common/system/byte_order.h"
#include "testsupport/model_test_files.h"
#include "vpdc/damage.h"

namespace {

using modeltest::ModelFiles;

class ModelReadTest : public ModelFiles {};

// The first record in item-array order whose name equals the wanted one without regard to case;
// a record that cannot be read is passed over.
TEST_F(ModelReadTest, FindsTheFirstRecordOfAName)
{
    vpdc::CompileResult r = CompileModel(
        "section PaperSize records PaperSize620\n"
        "    A4 \"A4\" id=9\n    Letter \"Letter\" id=1\n    Legal \"Legal\" id=5\n    letter \"letter\" id=2\n");
    struct Case {
        const char* name;
        bool found;
        DWORD index;
        LONG id;
    };
    const Case cases[] = {
        {"LETTER", true, 1, 1},                                                 // the first of the two that match
        {"a4", true, 0, 9},     {"Legal", true, 2, 5}, {"Lette", false, 0, 0},  // whole names only
        {"", false, 0, 0},
    };
    auto check = [&](VPDFILE* vf, const Case& c) {
        SCOPED_TRACE(c.name);
        VPDSECTIONREF s;
        ASSERT_TRUE(OpenSection(vf, "PaperSize", &s));
        BYTE rec[620];
        DWORD index = 99;
        ASSERT_EQ(FindNamedRecord(vf, s, c.name, rec, sizeof rec, &index), c.found);
        if (c.found) {
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(RecordLong(rec, 16), c.id);
            char name[32];
            ReadRecordName(vf, rec, name, sizeof name);
            EXPECT_TRUE(SameKeyNoCase(name, c.name));
        }
    };
    VPDFILE* vf = OpenBytes(r.bytes);
    for (const Case& c : cases) {
        check(vf, c);
    }

    // The "Letter" record's slot in the item array made 0: the next record of that name is found.
    const uint32_t items = vpdc::damage::GetU32(r.bytes, r.layout.Section("PaperSize")->tableOffset + 8);
    vpdc::damage::PutU32(r.bytes, items + 4, 0);
    check(OpenBytes(r.bytes), {"LETTER", true, 3, 2});
}

// The default watermark face: the default item's value of "WM_Font", cut to 31 characters; a model
// without the section or without a default leaves the caller's face.
TEST_F(ModelReadTest, DefaultWatermarkFace)
{
    const std::string longFace(40, 'F');
    const struct {
        std::string source;
        std::u16string face;
    } cases[] = {
        {"section WM_Font strings default=Verdana\n    Arial \"Arial\"\n    Verdana \"Verdana\"\n", u"Verdana"},
        {"section WM_Font strings default=long\n    long \"" + longFace + "\"\n", std::u16string(31, u'F')},
        {"section WM_Font strings\n    Arial \"Arial\"\n", u"kept"},
        {"section Other strings default=x\n    x \"x\"\n", u"kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        vpdc::CompileResult r = CompileModel(c.source);
        WCHAR face[LF_FACESIZE] = u"kept";
        ReadModelWatermarkFace(OpenBytes(r.bytes), face, LF_FACESIZE);
        EXPECT_EQ(std::u16string(face), c.face);
    }
}

}  // namespace
