// Expanding the PJL command templates: the template text rules, the placeholder syntax, the value
// texts and the safe forms of texts that come from applications and users.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "drender/job/pjl_expand.h"
#include "drender/tests/job/pjl_test_kit.h"
#include "pxl/pxl_reader.h"

namespace {

using xltest::Hex;

class PjlExpand : public pjltest::PjlTest {
protected:
    void SetUp() override
    {
        pjltest::PjlTest::SetUp();
        UseModel("");
    }
};

TEST_F(PjlExpand, TemplateTextsAndPlaceholders)
{
    settings->nCopies = 12;
    settings->ColorAdjustMFP.nMatchSettings = 1;
    settings->ColorAdjustMFP.BalanceAll.nCyan = 4;
    settings->ImgShiftFronSide.nX = 5;
    settings->ImgShiftFronSide.byHShift = 0;
    settings->ImgShiftFronSide.nY = 7;
    settings->ImgShiftFronSide.byVShift = 1;
    settings->dwHFE_StartNumber = 41;
    struct Case {
        std::string text;
        BOOL result;
        std::string written;
    };
    const std::string name32(32, 'N');
    const std::string name31(31, 'N');
    const Case cases[] = {
        {"", TRUE, ""},
        {"\"plain text\\r\\n\"", TRUE, "plain text\r\n"},
        {"no opening quote\"", TRUE, "no opening quote"},
        {"\"\\x41\\x4G\\q\\\"\\\\\"", TRUE, "A@q\"\\"},
        {"\"stops here\" and not here", TRUE, "stops here"},
        {"\"N=%s{Copies(Copies),4,,}\\r\\n\"", TRUE, "N=12\r\n"},
        {"\"N=%s{Copies(Copies),1,,}\"", TRUE, "N=1"},
        {"\"N=%s{Copies(Copies), +3,,}\"", TRUE, "N=12"},
        {"\"%s{Copies(Copies),4,,}+%s{Copies(Copies),4,,}\"", TRUE, "12+12"},
        // A '%' that does not open a placeholder ends the expansion: the rest is written as it is.
        {"\"%d %s{Copies(Copies),4,,}\"", TRUE, "%d %s{Copies(Copies),4,,}"},
        // A name no provider serves: an empty value, or no line under /OMIT.
        {"\"F=%s{Foo(Foo),4,,}\"", TRUE, "F="},
        {"\"F=%s{Foo(Foo),4,,}\"/OMIT", TRUE, ""},
        {"\"N=%s{Copies(Copies),4,,}\"/OMIT", TRUE, "N=12"},
        // Balance values are empty while text and photo are adjusted apart; the line stays.
        {"\"C=%s{ColAdj_Cyan(ColAdj_Cyan),4,,}\"", TRUE, "C="},
        {"\"H=%s{ImgShiftMFP_FrontH(ImgShiftMFP_FrontH),8,,}\"", TRUE, "H=-5"},
        {"\"V=%s{ImgShiftMFP_FrontV(ImgShiftMFP_FrontV),8,,}\"", TRUE, "V=7"},
        {"\"%s{HFE_HeadStartNum(HFE_HeadStartNum),8,,}/%s{HFE_FootStartNum(HFE_FootStartNum),8,,}\"", TRUE, "41/41"},
        {"\"%s{x(" + name31 + "),4,,}\"", TRUE, ""},
        // Dropped lines: malformed placeholders, and names asked in the wrong form.
        {"\"%s{x(" + name32 + "),4,,}\"", FALSE, ""},
        {"\"N=%s{Copies(Copies),1000,,}\"", FALSE, ""},
        {"\"N=%s{Copies(Copies),4,,\"", FALSE, ""},
        {"\"N=%s{Copies(Copies),4}\"", FALSE, ""},
        {"\"N=%s{Copies Copies,4,,}\"", FALSE, ""},
        {"\"N=%s{APICopies(Copies),4,,}\"", FALSE, ""},
        {"\"J=%s{JobName(JobName),80,,}\"", FALSE, ""},
        {"\"J=%s{JobNameCustom(JobNameCustom),80,,}\"", FALSE, ""},
    };
    for (const Case& c : cases) {
        BOOL ok = -1;
        EXPECT_EQ(Hex(Expand(c.text, &ok)), Hex(c.written)) << c.text;
        EXPECT_EQ(ok, c.result) << c.text;
    }
    EXPECT_FALSE(Pjl_ExpandLine(pdev, nullptr));
}

TEST_F(PjlExpand, ValuesFromTheModelLists)
{
    struct Case {
        const char* what;
        void (*edit)(OEMDEV&);
        const char* name;
        const char* value;  // null: the line is dropped
    };
    const Case cases[] = {
        {"the job's tray", [](OEMDEV& s) { s.nDefaultSource = 257; }, "InTray", "Tray 1 (550 sheets)"},
        {"a tray the list lacks: empty", [](OEMDEV& s) { s.nDefaultSource = 999; }, "InTray", ""},
        {"cover from the job's tray",
         [](OEMDEV& s) {
             s.nDefaultSource = 257;
             s.nFrontCoverTray = 0x7FFF;
         },
         "FrontCoverTray", "TRAY1"},
        {"cover from an unknown tray", [](OEMDEV& s) { s.nFrontCoverTray = 555; }, "FrontCoverTray", nullptr},
        {"media of the job tray's record",
         [](OEMDEV& s) {
             s.nDefaultSource = 257;
             s.PTInfoEach[0].nValue = 257;
             s.PTInfoEach[0].nPaperType2 = 259;
         },
         "MediaType", "LETTERHEAD"},
        {"a tray without a media record", [](OEMDEV& s) { s.nDefaultSource = 258; }, "MediaType", nullptr},
        {"cover media not listed", [](OEMDEV& s) { s.nBackCoverTray = 258; }, "BCTrayMediaType", "NOSET"},
        {"binding on the top", [](OEMDEV& s) { s.nBinding = 2; }, "Binding", "TOP"},
        {"one-sided", [](OEMDEV& s) { s.nDuplex = 1; }, "Duplex", "OFF"},
        {"two-sided", [](OEMDEV& s) { s.nDuplex = 2; }, "Duplex", "ON"},
        {"three holes",
         [](OEMDEV& s) {
             s.bPunch = 1;
             s.nPunchNum = 2;
         },
         "HolePunch", "3"},
        {"one staple at the right",
         [](OEMDEV& s) {
             s.bStaple = 1;
             s.nStapleMode = 4;
         },
         "Staple", "RIGHT1POINT"},
    };
    const OEMDEV original = *settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *settings = original;
        for (PTINFO& info : settings->PTInfoEach) {
            info.nValue = 0;
        }
        c.edit(*settings);
        BOOL ok = FALSE;
        const std::string text = std::string("\"[%s{") + c.name + "(" + c.name + "),64,,}]\"";
        const std::string out = Expand(text, &ok);
        EXPECT_EQ(ok, c.value ? TRUE : FALSE);
        EXPECT_EQ(out, c.value ? "[" + std::string(c.value) + "]" : "");
    }
}

TEST_F(PjlExpand, ModelTextsTurnDoubleBackslashesIntoLineBreaks)
{
    struct Case {
        const char* source;
        BOOL utf8;
        DWORD capacity;
        std::string value;
    };
    const Case cases[] = {
        {"A\\\\B", FALSE, 16, "A\r\nB"},
        {"A\\\\\\B", FALSE, 16, "A\r\n\\B"},
        {"ABCDEF", FALSE, 4, "ABCD"},
        {"A\xE9", TRUE, 16, "A\xC3\xA9"},
        // A UTF-8 cut falls between whole characters.
        {"A\xE9", TRUE, 2, "A"},
        {"A\xE9", TRUE, 3, "A\xC3\xA9"},
        {"", TRUE, 8, ""},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(Pjl_PutValueText(c.source, c.utf8, out, c.capacity), 1);
        const std::string got(out, strnlen(out, c.capacity));
        EXPECT_EQ(Hex(got), Hex(c.value)) << c.source << " " << c.capacity;
    }
}

// Names from applications and users never leave their line or their quotes, whatever they hold.
TEST_F(PjlExpand, HostileNamesStayInsideTheirLine)
{
    struct Case {
        const char16_t* name;
        std::string shown;  // the value as it must appear inside the quotes
    };
    const Case cases[] = {
        {u"Report \"Q3\"", "Report 'Q3'"},
        {u"x\r\n@PJL SET HOLD=OFF", "x  @PJL SET HOLD=OFF"},
        {u"\x1B%-12345X@PJL ENTER LANGUAGE=PCLXL", " %-12345X@PJL ENTER LANGUAGE=PCLXL"},
        {u"tab\there\x7F", "tab here "},
        {u"back\\\\slash", "back\\\\slash"},
        {u"caf\u00E9 \u65E5\u672C", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases) {
        SetFieldTextW(pdev->szDocName, sizeof pdev->szDocName, c.name);
        const std::string out = Expand("\"@PJL SET JOBNAME=\\\"%s{APIJobName(JobName),80,UTF8,}\\\"\\r\\n\"");
        EXPECT_EQ(pxl::PjlLines(out), std::vector<std::string>{"@PJL SET JOBNAME=\"" + c.shown + "\""}) << Hex(out);
    }
    // The same rules for the texts of the settings.
    std::strcpy(settings->szDepartmentName, "a\"\r\nb");
    std::strcpy(settings->szBoxFileName, "\x1B%-1");
    std::strcpy(settings->szEmailAddress, "me@x\n@PJL");
    struct Field {
        const char* text;
        std::string line;
    };
    const Field fields[] = {
        {"\"D=\\\"%s{DepartmentName(DepartmentName),8,,}\\\"\\r\\n\"", "D=\"a'  b\""},
        {"\"B=\\\"%s{BoxFileName(BoxFileName),30,UTF8,}\\\"\\r\\n\"", "B=\" %-1\""},
        {"\"E=\\\"%s{EmailAddress(EmailAddress),128,,}\\\"\\r\\n\"", "E=\"me@x @PJL\""},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(pxl::PjlLines(Expand(f.text)), std::vector<std::string>{f.line}) << f.text;
    }
}

}  // namespace
