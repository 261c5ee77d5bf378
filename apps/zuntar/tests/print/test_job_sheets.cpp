// The sheets of a job, counted from jobs written by hand from the protocol's numbers: PJL lines,
// then a PCL XL stream (binary, low byte first) of sheet faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuntar/print/job_sheets.h"

namespace {

// A face's paper and duplex attributes, written before BeginPage as the driver writes them (the
// source and the media type only when they change).
struct Face {
    int source = -1;   // MediaSource, -1: not sent
    int size = 2;      // MediaSize (A4)
    std::string type;  // MediaType, empty: not sent
    int duplex = -1;   // -1 nothing, 0 SimplexPageMode, 1 DuplexPageMode
    // Sent for each face, unlike the source, type and duplex mode, and as two bytes, so 0 to
    // 65535. These are uncollated copies of the page, a count apart from the job-wide @PJL SET
    // QTY.
    int copies = 1;
    std::string data;  // a ReadImage's embedded data drawn on the face
};

// One attribute with a one-byte value: the ubyte tag 0xC0, the value, the attribute tag 0xF8 and
// the attribute's number. UByte(2, 37) gives C0 02 F8 25. The values come before the operator that
// uses them, so Job appends the operator's byte last.
std::string UByte(int v, int attr) { return {'\xC0', static_cast<char>(v), '\xF8', static_cast<char>(attr)}; }

// Builds the whole job in stream order. `pjl` goes in as it stands, so each of its lines must
// bring its own "\r\n"; with no faces the result is still a complete, empty session.
std::string Job(const std::string& pjl, const std::vector<Face>& faces)
{
    std::string j = "\x1B%-12345X@PJL JOB\r\n" + pjl + "@PJL ENTER LANGUAGE=PCLXL\r\n) HP-PCL XL;3;0;\n";
    j += std::string("\xD1\x58\x02\x58\x02\xF8\x89", 7) + UByte(0, 134) + UByte(0, 143) + "\x41";  // BeginSession
    j += UByte(0, 136) + UByte(1, 130) + "\x48";                                                   // OpenDataSource
    for (const Face& f : faces) {
        if (f.source >= 0) {
            j += UByte(f.source, 38);
        }
        j += UByte(0, 40) + UByte(f.size, 37);
        if (!f.type.empty()) {
            // An array of ubytes whose length is itself a ubyte, so a type holds at most 255
            // characters. For 192 characters the length byte is 0xC0, the same as the tag before
            // it, and a reader that looks for tags instead of counting would lose its place.
            j += std::string("\xC8\xC0", 2) + static_cast<char>(f.type.size()) + f.type + "\xF8\x27";
        }
        // With -1 neither attribute is written, and the mode of the face before, or of the PJL
        // header, stays in force.
        if (f.duplex == 0) {
            j += UByte(0, 52);
        } else if (f.duplex == 1) {
            j += UByte(1, 53);
        }
        j += "\x43";  // BeginPage
        if (!f.data.empty()) {
            const auto n = static_cast<uint32_t>(f.data.size());
            // The explicit length 15 keeps the zero bytes; built from the bare literal, the string
            // would end after its first byte.
            j += std::string("\xC1\x00\x00\xF8\x6D\xC1\x01\x00\xF8\x63\xC0\x00\xF8\x65\xB1", 15);  // ReadImage
            // The data's length as four bytes, low byte first: "abcdef" is announced as FA 06 00
            // 00 00.
            j += std::string{'\xFA', static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                             static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
            j += f.data;
        }
        j += std::string("\xC1", 1) + static_cast<char>(f.copies & 0xFF) + static_cast<char>(f.copies >> 8) +
             "\xF8\x31\x44";  // PageCopies, EndPage
    }
    j += "\x49\x42\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X";  // CloseDataSource, EndSession
    return j;
}

// Feeds the job in pieces of `piece` bytes, the last one shorter if need be. `piece` must not be
// 0, or the loop would never advance.
unsigned long long Count(const std::string& job, size_t piece)
{
    zuntar::print::SheetCounter c;
    for (size_t at = 0; at < job.size(); at += piece) {
        c.Feed(job.data() + at, std::min(piece, job.size() - at));
    }
    unsigned long long sheets = 0;
    std::string error;
    EXPECT_TRUE(c.Finish(sheets, error)) << error;
    return sheets;
}

TEST(JobSheets, FacesCopiesAndTwoSidedSheets)
{
    const Face simplex{.duplex = 0};
    const Face duplex{.duplex = 1};
    const Face back{};  // the duplex mode goes on unsaid
    struct Case {
        const char* name;
        std::string pjl;
        std::vector<Face> faces;
        unsigned long long sheets;
    };
    // Two-sided faces pair up, and an odd one takes a sheet alone. In the tab case the first face
    // is alone on its sheet, the one-sided tab has the second, and the last two faces share the
    // third.
    const std::vector<Case> cases = {
        {"two one-sided faces", "", {simplex, back}, 2},
        {"the same, three copies the printer collates", "@PJL SET QTY=3\r\n", {simplex, back}, 6},
        {"three two-sided faces: two sheets", "", {duplex, back, back}, 2},
        {"four two-sided faces, two uncollated copies each",
         "",
         {Face{.duplex = 1, .copies = 2}, Face{.copies = 2}, Face{.copies = 2}, Face{.copies = 2}},
         4},
        {"a one-sided tab sheet between two-sided faces",
         "",
         {duplex, Face{.size = 50, .duplex = 0}, Face{.duplex = 1}, back},
         3},
        {"a cover from another tray starts a sheet of its own",
         "",
         {Face{.source = 5, .duplex = 1}, Face{.source = 1}, back, back},
         3},
        {"another media type starts a sheet", "", {duplex, Face{.type = "Thick"}}, 2},
        {"a media type named by 192 characters (its length byte the ubyte tag)",
         "",
         {Face{.type = std::string(192, 'x'), .duplex = 1}, back},
         1},
        {"two-sided from the PJL header without duplex attributes", "@PJL SET DUPLEX=ON\r\n", {back, back, back}, 2},
        {"image data holding every operator's byte is stepped over",
         "",
         {Face{.duplex = 0, .data = std::string("\x43\x44\x1B\x43\xFA\xFF\xFF\xFF\xFF", 9)}, back},
         2},
    };
    // The count must not depend on where the pieces end: pieces of one byte split each tag, length
    // and PJL line, and pieces of seven make the cuts fall at shifting places.
    for (const Case& c : cases) {
        const std::string job = Job(c.pjl, c.faces);
        EXPECT_EQ(Count(job, job.size()), c.sheets) << c.name;
        EXPECT_EQ(Count(job, 1), c.sheets) << c.name << ", a byte at a time";
        EXPECT_EQ(Count(job, 7), c.sheets) << c.name << ", seven bytes at a time";
    }
}

TEST(JobSheets, JobsCutShortOrDamagedAreNotCounted)
{
    // The first case ends after two of the six data bytes; the second loses EndPage and all that
    // follows, as no later byte is 0x44; the third puts a stray byte just before CloseDataSource
    // in a job without faces.
    const std::string job = Job("", {Face{.duplex = 0, .data = "abcdef"}});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {job.substr(0, job.find("abc") + 2), "ends inside its stream"},
        {job.substr(0, job.rfind('\x44')), "ends inside its stream"},
        {Job("", {}).insert(Job("", {}).find("\x49\x42"), "\x03"), "offset "},
    };
    // Count cannot serve here because it expects Finish to succeed. The message is searched for a
    // part only, so the offset's number is left open.
    for (const auto& [bytes, error] : cases) {
        zuntar::print::SheetCounter c;
        c.Feed(bytes.data(), bytes.size());
        unsigned long long sheets = 0;
        std::string why;
        EXPECT_FALSE(c.Finish(sheets, why));
        EXPECT_NE(why.find(error), std::string::npos) << why;
    }
}

}  // namespace
