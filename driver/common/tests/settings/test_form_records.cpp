// The overlay form file header and the form file request block, byte by byte: headers written by
// hand from the form file's definition, and the fields of the request at their fixed offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/form_records.h"

namespace {

// Copies raw memory into a vector, so that one EXPECT_EQ compares the length and every byte and
// prints both sides when they differ. The block must hold at least n bytes.
std::vector<BYTE> Bytes(const void* p, size_t n)
{
    const auto* b = static_cast<const BYTE*>(p);
    return std::vector<BYTE>(b, b + n);
}

// Compares a built header with 96 bytes laid out by hand, then reads the same header back. The
// byte comparison is what fixes the layout: the round trip alone would still pass if writer and
// reader shared a wrong offset.
TEST(FormRecords, HeaderBytesAsDefined)
{
    FormHeaderInfo info{};
    std::strcpy(info.szFormName, "Letterhead");
    info.nPaperWidth = 2100;
    info.nPaperLength = -2970;  // numbers are written as they come, sign included
    info.wColor = 2;
    info.wOrientation = 1;
    info.wResolution = 600;
    VFOHEADER h;
    // Filled with a non-zero pattern first, so a byte the builder leaves unwritten shows up as
    // 0xEE where the expected header has zero, as in bytes 8 to 15 or behind the name.
    std::memset(h.bytes, 0xEE, sizeof h.bytes);
    BuildVfoHeader(info, &h);

    std::vector<BYTE> expected(96, 0);
    // Magic, version 1 and header size 0x0060 = 96, both numbers as 16-bit little-endian.
    const BYTE start[] = {'V', 'F', 'O', '1', 0x01, 0x00, 0x60, 0x00};
    std::memcpy(expected.data(), start, sizeof start);
    std::memcpy(expected.data() + 16, "Letterhead", 10);
    // Bytes 80 to 95, little-endian: 2100 = 0x00000834, -2970 = 0xFFFFF466 in two's complement,
    // then the 16-bit values 2, 1 and 600 = 0x0258, and two zero bytes.
    const BYTE tail[] = {0x34, 0x08, 0x00, 0x00, 0x66, 0xF4, 0xFF, 0xFF,
                         0x02, 0x00, 0x01, 0x00, 0x58, 0x02, 0x00, 0x00};
    std::memcpy(expected.data() + 80, tail, sizeof tail);
    EXPECT_EQ(Bytes(h.bytes, 96), expected);

    FormHeaderInfo back{};
    ReadVfoHeader(h, &back);
    EXPECT_STREQ(back.szFormName, "Letterhead");
    EXPECT_EQ(back.nPaperWidth, 2100);
    EXPECT_EQ(back.nPaperLength, -2970);
    EXPECT_EQ(back.wColor, 2);
    EXPECT_EQ(back.wOrientation, 1);
    EXPECT_EQ(back.wResolution, 600);
    EXPECT_EQ(VfoHeaderSize(h), 96);
}

TEST(FormRecords, FormNameIsCutTo63BytesAndForcedToEnd)
{
    FormHeaderInfo info{};
    std::memset(info.szFormName, 'n', sizeof info.szFormName);  // no terminator at all
    info.szFormName[63] = 0;
    VFOHEADER h;
    BuildVfoHeader(info, &h);
    EXPECT_EQ(h.bytes[16 + 62], 'n');
    EXPECT_EQ(h.bytes[16 + 63], 0) << "byte 79, the form name's last, stays zero";

    // A header from outside whose name fills all 64 bytes is read as 63 characters.
    std::memset(h.bytes + 16, 'x', 64);
    FormHeaderInfo back{};
    ReadVfoHeader(h, &back);
    EXPECT_EQ(std::string(back.szFormName), std::string(63, 'x'));
}

// Each refused case spoils one field and keeps the other two valid, so the result can only come
// from that field. The byte-swapped cases show that the numbers are read low byte first: 0, 96 is
// 0x6000, not 96.
TEST(FormRecords, StartOfHeaderChecked)
{
    struct Case {
        const char* name;
        BYTE bytes[8];
        VfoCheck expected;
    };
    const Case cases[] = {
        {"version 1, header 96", {'V', 'F', 'O', '1', 1, 0, 96, 0}, VfoCheck::Ok},
        {"lower-case magic", {'v', 'f', 'o', '1', 1, 0, 96, 0}, VfoCheck::BadMagic},
        {"another format", {'%', 'P', 'D', 'F', 1, 0, 96, 0}, VfoCheck::BadMagic},
        {"magic VFO2", {'V', 'F', 'O', '2', 1, 0, 96, 0}, VfoCheck::BadMagic},
        {"version 2", {'V', 'F', 'O', '1', 2, 0, 96, 0}, VfoCheck::BadVersion},
        {"version 0x0100 (big-endian 1)", {'V', 'F', 'O', '1', 0, 1, 96, 0}, VfoCheck::BadVersion},
        {"version 0", {'V', 'F', 'O', '1', 0, 0, 96, 0}, VfoCheck::BadVersion},
        {"header size 64", {'V', 'F', 'O', '1', 1, 0, 64, 0}, VfoCheck::BadHeaderSize},
        {"header size 0x6000", {'V', 'F', 'O', '1', 1, 0, 0, 96}, VfoCheck::BadHeaderSize},
        {"header size 65535", {'V', 'F', 'O', '1', 1, 0, 0xFF, 0xFF}, VfoCheck::BadHeaderSize},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckVfoStart(c.bytes), c.expected) << c.name;
        EXPECT_NE(std::string(VfoCheckText(c.expected)), "") << c.name;
    }
}

TEST(FormRecords, RequestFieldsAtTheirOffsets)
{
    FORMFILEREQ req{};
    const WCHAR* vendor = u"VENDOR";
    const WCHAR* printer = u"Printer";
    const WCHAR* driver = u"Driver";
    // Eight different bytes, so a handle cut to 32 bits or stored in another byte order would not
    // compare equal. The value is only compared, never used as a window.
    const HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1122334455667788ull));
    SetFormReqImportFlag(&req, 0x01020304);
    SetFormReqText(&req, FormReqField::VendorName, vendor);
    SetFormReqText(&req, FormReqField::PrinterName, printer);
    SetFormReqText(&req, FormReqField::DriverName, driver);
    SetFormReqOwner(&req, owner);
    ASSERT_TRUE(SetFormReqPath(&req, u"C:\\f.VFO"));
    SetFormReqFormName(&req, "Form A");

    EXPECT_EQ(Bytes(req.bytes, 4), (std::vector<BYTE>{4, 3, 2, 1}));
    // The request holds the text pointers themselves, not copies, so the strings must outlive it.
    // Four 8-byte pointers from offset 4 end at 36, where the path begins.
    const struct {
        size_t offset;
        const void* pointer;
    } pointers[] = {{4, vendor}, {12, printer}, {20, driver}, {28, owner}};
    for (const auto& p : pointers) {
        const void* stored = nullptr;
        // Copied out with memcpy because offsets such as 4 and 12 are not aligned for an 8-byte
        // pointer.
        std::memcpy(&stored, req.bytes + p.offset, sizeof stored);
        EXPECT_EQ(stored, p.pointer) << "offset " << p.offset;
    }
    // UTF-16 little-endian: 8 characters and the terminator, 18 bytes.
    const BYTE path[] = {'C', 0, ':', 0, '\\', 0, 'f', 0, '.', 0, 'V', 0, 'F', 0, 'O', 0, 0, 0};
    EXPECT_EQ(Bytes(req.bytes + 36, sizeof path), Bytes(path, sizeof path));
    EXPECT_EQ(Bytes(req.bytes + 556, 7), Bytes("Form A", 7));
    EXPECT_EQ(req.bytes[619], 0);

    EXPECT_EQ(FormReqImportFlag(&req), 0x01020304);
    EXPECT_EQ(FormReqText(&req, FormReqField::PrinterName), printer);
    EXPECT_EQ(FormReqOwner(&req), owner);
    WCHAR pathBack[kFormPathChars];
    GetFormReqPath(&req, pathBack);
    EXPECT_EQ(std::u16string(pathBack), u"C:\\f.VFO");
}

TEST(FormRecords, RequestTextsLimitedToTheirFields)
{
    FORMFILEREQ req{};
    // A path of 259 characters fits with its terminator; 260 does not, and leaves the path empty.
    const std::u16string fits(259, u'a');
    EXPECT_TRUE(SetFormReqPath(&req, fits.c_str()));
    WCHAR back[kFormPathChars];
    GetFormReqPath(&req, back);
    EXPECT_EQ(std::u16string(back), fits);
    // The path that fitted is still in the field here, so the empty result below shows that a
    // refused path also clears the earlier one.
    EXPECT_FALSE(SetFormReqPath(&req, std::u16string(260, u'b').c_str()));
    GetFormReqPath(&req, back);
    EXPECT_EQ(back[0], 0);

    // A path field filled to its end by another library is read as 259 characters.
    std::memset(req.bytes + 36, 'c', 520);
    GetFormReqPath(&req, back);
    EXPECT_EQ(std::char_traits<char16_t>::length(back), 259u);

    // An overlong form name is cut, where an overlong path is refused: 100 characters become 63
    // and a zero at byte 619, the last of the field.
    SetFormReqFormName(&req, std::string(100, 'n').c_str());
    char name[kFormNameBytes];
    GetFormReqFormName(&req, name);
    EXPECT_EQ(std::string(name), std::string(63, 'n'));
    EXPECT_EQ(req.bytes[556 + 63], 0);
}

}  // namespace
