// Whole PJL jobs printed the way an application prints: the PJL header that the sample model's
// templates and the job's settings choose, the PCL XL session, and the trailer, line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "common/settings/devmode_records.h"
#include "common/system/render_escapes.h"
#include "drender/tests/print_app.h"
#include "platctl/control.h"
#include "pxl/pxl_reader.h"
#include "winplat/devmode.h"
#include "winplat/security.h"
#include "winplat/spooler.h"

namespace {

using Lines = std::vector<std::string>;
using printapp::DrawRectangles;

long long Attr(const pxl::Operator* op, const char* name)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(0) : -1;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c);  // the test user's name is ASCII
    }
    return out;
}

class PrintPjlJob : public printapp::PrintAppTest {
protected:
    std::string UserName()
    {
        char16_t name[260] = {};
        DWORD size = 260;
        EXPECT_TRUE(GetUserNameW(name, &size));
        return Utf8(name);
    }
    // The header's lines with the random part of the job identifier (six upper-case hexadecimal
    // digits after "ACDE48") shown as "######" when it is one.
    static Lines MaskedJobId(Lines lines)
    {
        const std::string head = "@PJL SET DRIVERJOBID=\"ACDE48";
        for (std::string& line : lines) {
            if (line.rfind(head, 0) == 0 && line.size() > head.size() + 6 &&
                line.substr(head.size(), 6).find_first_not_of("0123456789ABCDEF") == std::string::npos) {
                line.replace(head.size(), 6, "######");
            }
        }
        return lines;
    }
    // The header of a job with the printer's default settings, its job name and identifier.
    Lines DefaultHeader(const std::string& jobName,
                        const std::string& jobId = "ACDE48######010F091E000000")  // 15 January 09:30:00.000 UTC
    {
        return {
            "<UEL>",
            "@PJL JOB",
            "@PJL COMMENT VORANTHEX QLM720_2ND",
            "@PJL SET USERNAME=\"" + UserName() + "\"",
            "@PJL SET DRIVERJOBID=\"" + jobId + "\"",
            "@PJL SET STRINGCODESET=UTF8",
            "@PJL SET JOBNAME=\"" + jobName + "\"",
            "@PJL SET HOLD=OFF",
            "@PJL SET QTY=1",
            "@PJL SET USERAUTH=OFF",
            "@PJL SET RENDERMODE=COLOR",
            "@PJL SET RESOLUTION=600",
            "@PJL SET BITSPERPIXEL=4",
            "@PJL SET DUPLEX=OFF",
            "@PJL SET BINDING=LONGEDGE",
            "@PJL ENTER LANGUAGE=PCLXL",
        };
    }
    static std::string FromHex(const std::string& hex)
    {
        std::string out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        return out;
    }
};

TEST_F(PrintPjlJob, DefaultJobHeaderAndTrailer)
{
    const pxl::Job job = Parse(Print(
        1, [](HDC dc, int) { DrawRectangles(dc, 1); }, nullptr, u"Plain doc"));
    EXPECT_EQ(MaskedJobId(pxl::PjlLines(job.pjlHeader)), DefaultHeader("Plain doc")) << pxl::Listing(job);
    EXPECT_EQ(pxl::PjlLines(job.pjlTrailer), (Lines{"<UEL>", "@PJL EOJ", "<UEL>"}));
}

// Two collated copies, two-sided, in colour, held on the device until the user gives the PIN.
TEST_F(PrintPjlJob, SecurePrintWithCopiesDuplexAndColour)
{
    std::vector<BYTE> dm = DriverDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    DOCDMODE& d = *reinterpret_cast<DOCDMODE*>(dm.data());
    d.dmPublic.dmFields |= DM_COPIES | DM_COLLATE | DM_DUPLEX | DM_COLOR;
    d.dmPublic.dmCopies = 2;
    d.dmPublic.dmCollate = DMCOLLATE_TRUE;
    d.dmPublic.dmDuplex = DMDUP_VERTICAL;
    d.dmPublic.dmColor = DMCOLOR_COLOR;
    d.oemDev.nCopies = 2;
    d.oemDev.bCollate = 1;
    d.oemDev.nDuplex = 2;
    d.oemDev.nColorMode = 0;
    d.oemDev.nOutputMethod = 3;
    std::strcpy(d.oemDev.szSecurePrintID, "Q3-review");
    // The PIN in its stored form, as the printer interface keeps it for this printer.
    ASSERT_EQ(LoadKeySettingsFile(testkit::W(testkit::DriverDir() + "/ZUNTAR_K.KEY").c_str()),
              static_cast<DWORD>(ERROR_SUCCESS));
    const UIENCRYPTION aes{kPasswordAes, 0, 0};
    SetUIEncryptionSettings(&aes);
    HANDLE printer = testkit::OpenTestPrinter(kPrinter);
    ASSERT_NE(printer, nullptr);
    char pin[73] = "4711";
    const int stored = EncryptDModePassword(printer, pin, sizeof pin);
    ClosePrinter(printer);
    ASSERT_GT(stored, 0);
    std::memcpy(d.oemDev.szSecurePrintKey, pin, sizeof d.oemDev.szSecurePrintKey);
    d.oemDev.wSecurePrintKeyLen = static_cast<WORD>(stored);

    const pxl::Job job = Parse(Print(
        2, [](HDC dc, int page) { DrawRectangles(dc, page + 1); }, reinterpret_cast<const DEVMODEW*>(dm.data()),
        u"Q3 \"final\"\r\n@PJL SET HOLD=OFF"));
    Lines lines = MaskedJobId(pxl::PjlLines(job.pjlHeader));
    // The enciphered PIN: hexadecimal of one AES block under the key of the model's default key id
    // (the installed machine names no engine).
    std::string key;
    for (std::string& line : lines) {
        if (line.rfind("@PJL SET HOLDKEY=\"", 0) == 0 && line.size() > 19) {
            key = line.substr(18, line.size() - 19);
            line = "@PJL SET HOLDKEY=\"<key>\"";
        }
    }
    const std::string name = "Q3 'final'  @PJL SET HOLD=OFF";
    const Lines expected = {
        "<UEL>",
        "@PJL JOB",
        "@PJL COMMENT VORANTHEX QLM720_2ND",
        "@PJL SET USERNAME=\"" + UserName() + "\"",
        "@PJL SET DRIVERJOBID=\"ACDE48######010F091E000000\"",
        "@PJL SET STRINGCODESET=UTF8",
        "@PJL SET JOBNAME=\"" + name + "\"",
        "@PJL SET HOLD=ON",
        "@PJL SET HOLDTYPE=PRIVATE",
        "@PJL SET HOLDKEYID=\"Q3-review\"",
        "@PJL SET HOLDKEY=\"<key>\"",
        "@PJL SET QTY=2",
        "@PJL SET RENDERMODE=COLOR",
        "@PJL SET RESOLUTION=600",
        "@PJL SET BITSPERPIXEL=4",
        "@PJL SET DUPLEX=ON",
        "@PJL SET BINDING=LONGEDGE",
        "@PJL ENTER LANGUAGE=PCLXL",
    };
    EXPECT_EQ(lines, expected) << pxl::Listing(job);
    ASSERT_EQ(key.size(), 32u) << key;
    const std::string cipher = FromHex(key);
    char plain[64] = {};
    std::memcpy(plain, cipher.data(), cipher.size());
    EXPECT_EQ(DecryptPassAES(plain, static_cast<UINT>(cipher.size()), sizeof plain, nullptr, 1, 0), 4);
    EXPECT_STREQ(plain, "4711");

    // The session: two pages, each sent once; the device makes the collated copies (QTY=2).
    EXPECT_EQ(job.stream.header, ") HP-PCL XL;2;1;");
    const auto begins = job.stream.All("BeginPage");
    ASSERT_EQ(begins.size(), 2u) << pxl::Listing(job.stream);
    EXPECT_EQ(job.stream.All("PaintPath").size(), 3u);  // the three rectangles
    for (const auto* end : job.stream.All("EndPage")) {
        EXPECT_EQ(Attr(end, "PageCopies"), 1);
    }
    EXPECT_EQ(pxl::PjlLines(job.pjlTrailer), (Lines{"<UEL>", "@PJL EOJ", "<UEL>"}));
    FreeKeySettings();
}

// Copies are asked for once: collated copies through the job count (QTY) with each page once,
// uncollated copies through each page's PageCopies with a job count of 1.
TEST_F(PrintPjlJob, CopiesAreAskedForOnce)
{
    struct Case {
        const char* what;
        short collate;
        std::string qty;
        long long pageCopies;
    };
    const Case cases[] = {
        {"collated", DMCOLLATE_TRUE, "@PJL SET QTY=3", 1},
        {"uncollated", DMCOLLATE_FALSE, "@PJL SET QTY=1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> dm = EditedDevMode([&](DOCDMODE& d) {
            d.dmPublic.dmFields |= DM_COPIES | DM_COLLATE;
            d.dmPublic.dmCopies = 3;
            d.dmPublic.dmCollate = c.collate;
            d.oemDev.nCopies = 3;
            d.oemDev.bCollate = c.collate == DMCOLLATE_TRUE ? 1 : 0;
        });
        const pxl::Job job = Parse(Print(
            2, [](HDC dc, int) { DrawRectangles(dc, 1); }, reinterpret_cast<const DEVMODEW*>(dm.data())));
        const Lines lines = pxl::PjlLines(job.pjlHeader);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("@PJL SET QTY=", 0) == 0; }),
                  1);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.qty), lines.end()) << pxl::Listing(job);
        const auto ends = job.stream.All("EndPage");
        ASSERT_EQ(ends.size(), 2u);
        for (const auto* end : ends) {
            EXPECT_EQ(Attr(end, "PageCopies"), c.pageCopies);
        }
    }
}

// An application that sends the job identifier escape itself, with a PJL command in it, and a
// document name with every kind of line break: the job still has exactly one PJL line per command,
// and the identifier is the printer interface's own (the hostile one is refused, a well-formed one
// taken).
TEST_F(PrintPjlJob, HostileIdentifierAndNameGiveOneLinePerCommand)
{
    struct Case {
        const char* what;
        std::string id;  // sent by the application after StartDoc, padded to 27 bytes
        int answer;
        std::string kept;
    };
    const Case cases[] = {
        {"a PJL command behind a quote", "ACDE48\"\r\n@PJL SET EVIL=1", 0, "ACDE48######010F091E000000"},
        {"a bare line feed", "ACDE48\n@PJL SET EVIL=1", 0, "ACDE48######010F091E000000"},
        {"a well-formed identifier", "00112233445566778899AABBCC", 1, "00112233445566778899AABBCC"},
    };
    std::vector<std::string> log;
    ZPlat_SetLogSink(
        [](const char* message, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(message); },
        &log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC dc = OpenDc();
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Q3\u0085\u2028\u2029\"x\"\r\n@PJL SET HOLD=OFF\x1B", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        std::string id = c.id;
        id.resize(kJobIdBytes, '\0');
        EXPECT_EQ(ExtEscape(dc, static_cast<int>(ESC_SETJOBID), static_cast<int>(id.size()), id.data(), 0, nullptr),
                  c.answer);
        ASSERT_GT(StartPage(dc), 0);
        DrawRectangles(dc, 1);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
        const pxl::Job job = Parse(PortBytes());
        const Lines expected = DefaultHeader("Q3   'x'  @PJL SET HOLD=OFF ", c.kept);
        EXPECT_EQ(MaskedJobId(pxl::PjlLines(job.pjlHeader)), expected) << pxl::Listing(job);
        // Every line break of the header is a CR LF ending one of those lines.
        size_t breaks = 0;
        for (const char b : job.pjlHeader) {
            breaks += b == '\n' || b == '\r' ? 1 : 0;
        }
        EXPECT_EQ(breaks, 2 * (expected.size() - 1));
    }
    ZPlat_SetLogSink(nullptr, nullptr);
    // The application's name was changed on its way into the line: the log says so, without it.
    const std::string note = "job header: the value JobName held a quotation mark or a control character, which its "
                             "PJL line cannot carry: it went out with apostrophes and blanks in their place";
    EXPECT_EQ(std::count(log.begin(), log.end(), note), static_cast<long>(std::size(cases)));
}

// Escapes that write page operators, sent outside a page (between StartDoc and the first page, or
// between two pages), are refused and write nothing: the job still opens with its PJL header, and
// nothing stands between one page's EndPage and the next page's BeginPage. On a page they work.
TEST_F(PrintPjlJob, PageEscapesOutsideAPageWriteNothing)
{
    const SHORT origin[2] = {10, 20};
    struct Escape {
        ULONG code;
        const void* in;
        int size;
    };
    const Escape pageEscapes[] = {
        {ESC_SETPAGEORIGIN, origin, sizeof origin},
        {ESC_SETPAGEDEFAULTCTM, nullptr, 0},
        {ESC_SETCLIPTOPAGE, nullptr, 0},
        {ESC_BEGINTABRECORD, nullptr, 0},
    };
    const auto send = [](HDC dc, const Escape& e) {
        return ExtEscape(dc, static_cast<int>(e.code), e.size, static_cast<const char*>(e.in), 0, nullptr);
    };
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Escapes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    for (const Escape& e : pageEscapes) {
        EXPECT_EQ(send(dc, e), 0) << "before the first page: " << std::hex << e.code;
    }
    EXPECT_EQ(ExtEscape(dc, static_cast<int>(ESC_PRINTTABPAGE), 0, nullptr, 0, nullptr), 0)
        << "a tab page before the job has begun";
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(send(dc, pageEscapes[0]), 1) << "on a page";
    EXPECT_EQ(send(dc, pageEscapes[2]), 1) << "on a page";
    DrawRectangles(dc, 1);
    ASSERT_GT(EndPage(dc), 0);
    for (const Escape& e : pageEscapes) {
        EXPECT_EQ(send(dc, e), 0) << "between pages: " << std::hex << e.code;
    }
    ASSERT_GT(StartPage(dc), 0);
    DrawRectangles(dc, 1);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));

    const std::string bytes = PortBytes();
    EXPECT_EQ(bytes.rfind("\x1B%-12345X@PJL JOB\r\n", 0), 0u) << "the job opens with its PJL header";
    const pxl::Job job = Parse(bytes);
    std::vector<std::string> names;
    for (const pxl::Operator& op : job.stream.ops) {
        names.push_back(op.Name());
    }
    const auto end = std::find(names.begin(), names.end(), "EndPage");
    ASSERT_NE(end, names.end());
    EXPECT_EQ(*(end + 1), "BeginPage") << pxl::Listing(job.stream);
    EXPECT_EQ(std::count(names.begin(), names.end(), "SetPageOrigin"), 3) << "each page's own, and the escape's";
    EXPECT_EQ(std::count(names.begin(), names.end(), "SetClipToPage"), 3) << "each page's own, and the escape's";
    EXPECT_EQ(std::count(names.begin(), names.end(), "PushGS"), 0);
    EXPECT_EQ(names.front(), "BeginSession");
}

}  // namespace
