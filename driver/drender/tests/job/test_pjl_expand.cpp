// Expanding the PJL command templates: the template text rules, the placeholder syntax, the value
// texts and the safe forms of texts that come from applications and users.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
        // Tray 4's device text holds a line break, quotes and two backslashes.
        UseModel("", {{"info=\"Tray 4 (550 sheets)\"", "info=\"T4\\r\\n@PJL SET EVIL=1 \\\"q\\\" a\\\\\\\\b\""}});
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
        {"four-edge binding on the right", [](OEMDEV& s) { s.nBinding = 16; }, "Binding", "RIGHT"},
        {"four-edge binding on the top (a landscape page's automatic edge)",
         [](OEMDEV& s) {
             s.nOrientation = 2;
             s.nBinding = 17;
         },
         "Binding", "TOP"},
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

// Values are converted to UTF-8 or copied in the ANSI code page and cut between whole characters;
// two backslashes are two backslashes (a value never holds a line break).
TEST_F(PjlExpand, ValueTextsAreConvertedAndCutAtWholeCharacters)
{
    struct Case {
        const char* source;
        bool utf8;
        DWORD capacity;
        std::string value;
    };
    const Case cases[] = {
        {"A\\\\B", false, 16, "A\\\\B"},
        {"ABCDEF", false, 4, "ABCD"},
        {"A\xE9", true, 16, "A\xC3\xA9"},
        // A UTF-8 cut falls between whole characters.
        {"A\xE9", true, 2, "A"},
        {"A\xE9", true, 3, "A\xC3\xA9"},
        {"", true, 8, ""},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        Pjl_PutValueText(c.source, std::strlen(c.source), c.utf8, out, c.capacity);
        const std::string got(out, strnlen(out, c.capacity));
        EXPECT_EQ(Hex(got), Hex(c.value)) << c.source << " " << c.capacity;
    }
}

// No value leaves its line or its quotes, whoever gave it and whatever it holds: texts of
// applications and users, texts of the model file, identifiers, and numbers typed as text (which
// keep their digits only). A quote becomes an apostrophe; CR, LF, ESC, the other C0 and the C1
// controls, DEL and the line and paragraph separators a blank.
TEST_F(PjlExpand, HostileValuesStayInsideTheirLine)
{
    struct Case {
        const char* what;
        std::function<void(PDEV*, OEMDEV&)> set;
        std::string text;  // the template
        std::string line;  // the one line it must give (without its CR LF)
    };
    const auto docName = [](const char16_t* name) {
        return [name](PDEV* p, OEMDEV&) { SetFieldTextW(p->szDocName, sizeof p->szDocName, name); };
    };
    const std::string jobName = "\"@PJL SET JOBNAME=\\\"%s{APIJobName(JobName),80,UTF8,}\\\"\\r\\n\"";
    const std::string jobNameAnsi = "\"@PJL SET JOBNAME=\\\"%s{APIJobName(JobName),80,,}\\\"\\r\\n\"";
    const Case cases[] = {
        // The document name an application gives.
        {"quotes", docName(u"Report \"Q3\""), jobName, "@PJL SET JOBNAME=\"Report 'Q3'\""},
        {"a new command", docName(u"x\r\n@PJL SET HOLD=OFF"), jobName, "@PJL SET JOBNAME=\"x  @PJL SET HOLD=OFF\""},
        {"a new language", docName(u"\x1B%-12345X@PJL ENTER LANGUAGE=PCLXL"), jobName,
         "@PJL SET JOBNAME=\" %-12345X@PJL ENTER LANGUAGE=PCLXL\""},
        {"tab and DEL", docName(u"tab\there\x7F"), jobName, "@PJL SET JOBNAME=\"tab here \""},
        {"C1 controls", docName(u"a\u0085b\u0080c\u009Fd"), jobName, "@PJL SET JOBNAME=\"a b c d\""},
        {"line and paragraph separators", docName(u"a\u2028@PJL SET HOLD=OFF\u2029b"), jobName,
         "@PJL SET JOBNAME=\"a @PJL SET HOLD=OFF b\""},
        {"C1 in the ANSI code page", docName(u"a\u0081b\u008Dc"), jobNameAnsi, "@PJL SET JOBNAME=\"a b c\""},
        {"backslashes and letters", docName(u"back\\\\slash caf\u00E9 \u65E5\u672C"), jobName,
         "@PJL SET JOBNAME=\"back\\\\slash caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\""},
        // Texts of the settings, typed by users.
        {"a department name", [](PDEV*, OEMDEV& s) { std::strcpy(s.szDepartmentName, "a\"\r\nb"); },
         "\"D=\\\"%s{DepartmentName(DepartmentName),8,,}\\\"\\r\\n\"", "D=\"a'  b\""},
        {"a box file name", [](PDEV*, OEMDEV& s) { std::strcpy(s.szBoxFileName, "\x1B%-1"); },
         "\"B=\\\"%s{BoxFileName(BoxFileName),30,UTF8,}\\\"\\r\\n\"", "B=\" %-1\""},
        {"an e-mail address", [](PDEV*, OEMDEV& s) { std::strcpy(s.szEmailAddress, "me@x\n@PJL"); },
         "\"E=\\\"%s{EmailAddress(EmailAddress),128,,}\\\"\\r\\n\"", "E=\"me@x @PJL\""},
        {"a secure-print ID", [](PDEV*, OEMDEV& s) { std::strcpy(s.szSecurePrintID, "id\r\n@PJL"); },
         "\"I=\\\"%s{SecurePrintId(SecurePrintId),16,,}\\\"\\r\\n\"", "I=\"id  @PJL\""},
        {"an interim screen", [](PDEV*, OEMDEV& s) { std::strcpy(s.szInterimScreenID, "s\"\r"); },
         "\"S=\\\"%s{InterimScreenID(InterimScreenID),40,UTF8,}\\\"\\r\\n\"", "S=\"s' \""},
        {"an interim control's id",
         [](PDEV* p, OEMDEV& s) {
             s.nInterimCtrlCount = 1;
             std::strcpy(reinterpret_cast<char*>(s.InterimCtrl[0]), "c\r\n@PJL");
             p->nInterimItem = 0;
         },
         "\"C=\\\"%s{InpControlID(InpControlID),40,,}\\\"\\r\\n\"", "C=\"c  @PJL\""},
        // Numbers typed as text: their digits only.
        {"a box number", [](PDEV*, OEMDEV& s) { std::strcpy(s.szBoxNum, "12\r\n@PJL SET X=Y"); },
         "\"@PJL SET BOXNUMBER=%s{BoxNum(BoxNum),16,,}\\r\\n\"", "@PJL SET BOXNUMBER=12"},
        {"a department code", [](PDEV*, OEMDEV& s) { std::strcpy(s.szDepartmentCode, "4\"7 "); },
         "\"@PJL SET ACCESS=%s{AccessNumber(AccessNumber),4,,}\\r\\n\"", "@PJL SET ACCESS=47"},
        // A text of the model file: the device text of a tray, with a line break and quotes in it.
        {"a model text", [](PDEV*, OEMDEV& s) { s.nDefaultSource = 260; },
         "\"@PJL SET TRAY=\\\"%s{InTray(InTray),64,,}\\\"\\r\\n\"", "@PJL SET TRAY=\"T4  @PJL SET EVIL=1 'q' a\\\\b\""},
        // The job identifier (here put in place behind the escape's back).
        {"the job identifier", [](PDEV* p, OEMDEV&) { std::strcpy(p->szJobId, "X\"\r\n@PJL SET EVIL=1"); },
         "\"@PJL SET DRIVERJOBID=\\\"%s{DriverJobId(DriverJobId),26,,}\\\"\\r\\n\"/OMIT",
         "@PJL SET DRIVERJOBID=\"X'  @PJL SET EVIL=1\""},
    };
    const OEMDEV original = *settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *settings = original;
        std::memset(pdev->szJobId, 0, sizeof pdev->szJobId);
        c.set(pdev, *settings);
        BOOL ok = FALSE;
        const std::string out = Expand(c.text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(pxl::PjlLines(out), std::vector<std::string>{c.line}) << Hex(out);
    }
}

}  // namespace
