// Whole PJL jobs printed the way an application prints: the PJL header that the sample model's
// templates and the job's settings choose, the PCL XL session, and the trailer, line by line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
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
    const Lines expected = {
        "<UEL>",
        "@PJL JOB",
        "@PJL COMMENT VORANTHEX QLM720_2ND",
        "@PJL SET USERNAME=\"" + UserName() + "\"",
        "@PJL SET DRIVERJOBID=\"ACDE48######010F091E000000\"",  // 15 January 09:30:00.000 UTC
        "@PJL SET STRINGCODESET=UTF8",
        "@PJL SET JOBNAME=\"Plain doc\"",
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
    EXPECT_EQ(MaskedJobId(pxl::PjlLines(job.pjlHeader)), expected) << pxl::Listing(job);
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

    // The session: two pages, each sent once per collated copy that the device makes.
    EXPECT_EQ(job.stream.header, ") HP-PCL XL;2;1;");
    const auto begins = job.stream.All("BeginPage");
    ASSERT_EQ(begins.size(), 2u) << pxl::Listing(job.stream);
    EXPECT_EQ(job.stream.All("PaintPath").size(), 3u);  // the three rectangles
    for (const auto* end : job.stream.All("EndPage")) {
        EXPECT_EQ(Attr(end, "PageCopies"), 2);
    }
    EXPECT_EQ(pxl::PjlLines(job.pjlTrailer), (Lines{"<UEL>", "@PJL EOJ", "<UEL>"}));
    FreeKeySettings();
}

}  // namespace
