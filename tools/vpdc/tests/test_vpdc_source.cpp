// The model compiler's source language: what it writes for each construct, and how it reports
// source it cannot write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "vpdc/damage.h"
#include "vpdc/vpdc.h"

namespace {

namespace fs = std::filesystem;
using vpdc::FieldType;

// Reads a file whole and unchanged, since the callers compare its bytes. A file that can't be
// opened gives the same empty string as an empty file, so the exit code of the program has to be
// checked before its output is.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the text is on
// disk before a compile that follows. The parent directory has to exist already, which is why the
// include test creates sub first.
void Spill(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Collects the 8-bit text at a file offset up to its NUL. The size check ends the loop at the end
// of the file too, so a wrong offset past the end gives an empty text and a failed comparison
// instead of a read out of bounds.
std::string Text8(const std::vector<uint8_t>& b, uint32_t at)
{
    std::string s;
    while (at < b.size() && b[at]) {
        s += static_cast<char>(b[at++]);
    }
    return s;
}

// A fresh directory for one test. The destructor removes it with its contents, also when a failed
// ASSERT leaves the test early.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string. The resulting name is copied into path_ because tmpl ends with the constructor.
        std::string tmpl = (fs::temp_directory_path() / "vpdc-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Compiles each source on its own and looks at the first error, so a source may lead to further
// errors without failing the test.
TEST(VpdcSource, ReportsBadSourceWithLineAndReason)
{
    struct Case {
        std::string source;
        // Counted from 1. It is the line of the statement at fault, which may come before the line
        // that reveals it: a default that names no entry is reported at the section line, an
        // unknown child kind at the kind line.
        int line;
        const char* reason;
    };
    // Several sources sit just past a limit. An i32 at 6 ends at 10 in a kind of 8 bytes; a u16 at
    // 2 falls into the i32 that covers 0 to 3; char[4] holds 3 characters and the NUL, so abcd is
    // one too many; the long section name has 32 characters where 31 are allowed.
    const Case cases[] = {
        {"section A strings\n", 1, "give the container"},
        {"container long\nsection A strings\n  x \"a\n", 3, "no closing quote"},
        {"container long\nsection A strings\n  x \"a\\q\"\n", 3, "unknown escape"},
        {"container long\nsectoin A strings\n", 2, "unknown statement sectoin"},
        // Blank lines count, each line is read afresh, and a last line needs no newline.
        {"container long\n\n\nsection A strings\n\n  a \"1\"\n\n  b \"2\"\nsectoin", 9, "unknown statement sectoin"},
        {"container long\r\n\r\nsectoin A strings\r\n", 3, "unknown statement sectoin"},
        {"container long\n  x \"y\"\n", 2, "indented line outside"},
        {"container sideways\n", 1, "long, short, raw or rules"},
        {"container long\ncontainer short\n", 2, "already given"},
        {"kind K 8\n  a 0 i64\ncontainer long\n", 2, "unknown field type i64"},
        {"kind K 8\n  a 6 i32\ncontainer long\n", 2, "does not lie inside"},
        {"kind K 8\n  a 0 i32\n  b 2 u16\ncontainer long\n", 3, "overlaps field a"},
        {"kind K 8\n  n 0 count\ncontainer long\n", 2, "needs children=KIND"},
        {"kind K 8 children=Nope\ncontainer long\n", 1, "unknown kind Nope"},
        {"kind K 8\n  s 0 asize\ncontainer long\n", 2, "needs an atext or char field"},
        {"container long\nsection A records Missing\n  x\n", 2, "unknown record kind Missing"},
        {"container long\nsection A1234567890123456789012345678901 strings\n", 2, "longer than 31"},
        {"container long\nsection Nup strings\nsection NUP strings\n", 3, "already defined"},
        {"container long\nsection A strings default=b\n  a \"1\"\n", 2, "default b is not an entry"},
        {"container short\nsection A strings default=a\n  a \"1\"\n", 2, "no default item"},
        {"container long\nsection A strings\n  a \"1\" colour=2\n", 3, "has no field colour"},
        {"container long\nsection A strings\n  a = \"1\"\n", 3, "not NAME = ..."},
        {"container long\nsection A strings\n  a \"1\" next=4\n", 3, "field next of kind item is set by the compiler"},
        {"container long\nsection A strings\n  + a \"1\"\n", 3, "needs an entry before it"},
        {"container long\nsection A strings\n  a \"1\"\n  + b \"2\"\n", 4, "take no child entries"},
        {"container long\nsection A strings\n  a \"\\u3042\"\n", 3, "no code page 1252 form"},
        {"kind K 4\n  v 0 u8\ncontainer long\nsection A records K\n  a v=256\n", 5, "fits u8, not 256"},
        {"kind K 4\n  v 0 i32\ncontainer long\nsection A records K\n  a v=ten\n", 5, "takes a number"},
        {"kind K 4\n  name 0 char[4]\ncontainer long\nsection A records K\n  abcd\n", 5, "holds at most 3"},
        {"kind K 4\n  v 0 i32\ncontainer long\nsection A records K\n  a \"x\"\n", 5, "take no text"},
        {"kind K 4\n  v 0 i32\ncontainer long\nsection A table K\n  a\n", 4, "needs a kind whose entries"},
        {"kind K 4\n  v 0 bytes[2]\ncontainer long\nsection A records K\n  a v=0a0b0c\n", 5, "at most 2 bytes"},
        {"container raw\n  u32 @nowhere\n", 2, "unknown label nowhere"},
        {"container raw\n  u16 @x\n  label x\n", 2, "written as u32 or i32"},
        {"container raw\n  char[3] \"abc\"\n", 2, "does not fit char[3]"},
        {"container raw\n  label x\n  label x\n", 3, "defined twice"},
        {"container raw\nsection A strings\n", 2, "has no sections"},
        {"include \"no-such-file.vpds\"\ncontainer long\n", 1, "cannot read included file"},
        {"include \"/\"\ncontainer long\n", 1, "cannot read included file /"},
        {"container raw\n  insert \"/dev/null\"\n", 2, "cannot read inserted file /dev/null"},
        {"kind K 4\n  v 0 i32\n", 1, "gives no container"},
        {"container long\nsection A strings\n  a \"\"\n  b \"" + std::string(291, 'x') + "\"\n", 4,
         "text of 291 characters; the driver reads at most 290"},
    };
    for (const auto& c : cases) {
        auto r = vpdc::CompileText(c.source, "bad.vpds");
        // Must be an ASSERT: if the source compiled, the error list would be empty and front()
        // below would be undefined. The later checks are EXPECTs, so one wrong message doesn't
        // hide the remaining cases.
        ASSERT_FALSE(r.ok()) << c.source;
        // A failed compile hands out no partial output.
        EXPECT_TRUE(r.bytes.empty()) << c.source;
        const auto& e = r.errors.front();
        EXPECT_EQ(e.file, "bad.vpds") << c.source;
        EXPECT_EQ(e.line, c.line) << c.source << "\n" << e.Text();
        // Looks for a part of the message, so the wording around it can change without touching
        // the table.
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.source << "\n" << e.Text();
    }
}

// Rule source: each line's form, and expressions that could not be evaluated as written.
TEST(VpdcSource, ReportsBadRulesWithLineAndReason)
{
    const std::string head = "container rules\nrule control\n    target Staple_op\n";
    const std::string cond = "    if MediaType MediaOHP eq\n";
    struct Case {
        std::string source;
        int line;
        const char* reason;
    };
    // Expressions are postfix and their numbers index the rule's conditions from 0. With the
    // single condition of cond, "0 1 and end" names a condition that doesn't exist, "0 and" gives
    // the operator one operand instead of two, "0 0 end" leaves two operands and a bare "end"
    // leaves none. These faults concern the rule as a whole and are reported at its rule line, 2.
    const Case cases[] = {
        {"container rules\nrule sometimes\n", 2, "rule needs a kind"},
        {"container rules\nversion\n", 2, "version takes one text"},
        {"container rules\nsection A strings\n", 2, "has no sections"},
        {"container rules\n    target Staple_op\n", 2, "indented line outside"},
        {head + "    target " + std::string(32, 'k') + "\n    expr\n", 4, "at most 31 characters"},
        {head + "    if MediaType MediaOHP equals\n", 4, "a condition is"},
        {head + "    if MediaType eq\n", 4, "a condition is"},
        {head + cond + "    expr 0 maybe end\n", 5, "unknown token maybe"},
        {head + cond + "    action shout 3\n", 5, "an action is"},
        {head + cond + "    action change three\n", 5, "an action is"},
        {head + cond + "    colour red\n", 5, "unknown rule line colour"},
        {head + cond + "    target = x\n", 5, "has no '='"},
        {head + cond, 2, "has no expr line"},
        {head + cond + "    expr 0\n", 2, "has no end"},
        {head + cond + "    expr 0 1 and end\n", 2, "names condition 1"},
        {head + cond + "    expr 0 and end\n", 2, "needs two operands"},
        {head + cond + "    expr 0 0 end\n", 2, "exactly one operand"},
        {head + cond + "    expr end\n", 2, "exactly one operand"},
        {head + cond + "    expr 0 end 0\n", 2, "goes on after end"},
        {head + cond + "    expr" +
             [] {
                 std::string s;
                 // 23 operands, one over the limit of 22. The line has no end either, but the
                 // operand limit has to be the first reason reported.
                 for (int i = 0; i < 23; ++i) {
                     s += " 0";
                 }
                 return s;
             }() +
             "\n",
         2, "more than 22 operands"},
    };
    for (const auto& c : cases) {
        auto r = vpdc::CompileText(c.source, "bad.vpds");
        ASSERT_FALSE(r.ok()) << c.source;
        EXPECT_TRUE(r.bytes.empty()) << c.source;
        const auto& e = r.errors.front();
        EXPECT_EQ(e.line, c.line) << c.source << "\n" << e.Text();
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.source << "\n" << e.Text();
    }
}

// The fields of K fill bytes 0 to 47 without a gap, so a value written too wide or at a wrong
// offset would disturb a neighbour that is checked as well. Two names occur twice: text feeds an
// 8-bit and a UTF-16 field, label a text and its size.
TEST(VpdcSource, WritesEveryFieldTypeAtItsOffset)
{
    auto r = vpdc::CompileText(R"(
kind K 64
    name   0  atext
    text   4  atext
    text   8  wtext
    small  12 i8
    flag   13 u8 = 1
    half   14 i16
    word   16 u32
    code   20 char[8]
    wide   28 wchar[4]
    raw    36 bytes[4]
    label  40 atext
    label  44 asize
container long
section S records K default=second
    first   "Caf\u00e9 \u20ac"  small=-3 half=-2 word=0xFFFFFFFF code=AB wide="\u00e9t\u00e9" raw=01020304 label=L
    second  flag=0
)",
                               "kinds.vpds");
    ASSERT_TRUE(r.ok()) << r.errors.front().Text();
    const auto& b = r.bytes;
    const auto* s = r.layout.Section("S");
    const auto* first = s->Entry("first");
    const uint32_t at = first->offset;
    // An atext field holds the file offset of its text, hence the two steps: read the offset, then
    // the text there.
    EXPECT_EQ(Text8(b, vpdc::damage::GetU32(b, at)), "first");
    // The 8-bit text in code page 1252, the UTF-16 text as it stands.
    EXPECT_EQ(Text8(b, vpdc::damage::GetU32(b, at + 4)), "Caf\xE9 \x80");
    // Two bytes per character, low byte first. In "Café €" the é is character 3, at byte 6, and
    // the euro sign U+20AC is character 5, at bytes 10 and 11 as AC 20.
    const uint32_t wide = vpdc::damage::GetU32(b, at + 8);
    EXPECT_EQ(b[wide + 6], 0xE9);
    EXPECT_EQ(b[wide + 10], 0xAC);
    EXPECT_EQ(b[wide + 11], 0x20);
    // Negative numbers are stored in two's complement: -3 in one byte is FD, and -2 in the i16
    // below is FE FF.
    EXPECT_EQ(b[at + 12], 0xFD);
    EXPECT_EQ(b[at + 13], 1);  // the kind's default
    EXPECT_EQ(b[at + 14], 0xFE);
    EXPECT_EQ(b[at + 15], 0xFF);
    EXPECT_EQ(vpdc::damage::GetU32(b, at + 16), 0xFFFFFFFFu);
    // Unlike atext, char[8] and wchar[4] lie inside the record itself, so the text is read at the
    // field's own place.
    EXPECT_EQ(Text8(b, at + 20), "AB");
    EXPECT_EQ(b[at + 28], 0xE9);
    EXPECT_EQ(b[at + 30], 't');
    // The bytes stand in the file in the order written, 01 02 03 04; reading them as a
    // little-endian number turns them round.
    EXPECT_EQ(vpdc::damage::GetU32(b, at + 36), 0x04030201u);
    EXPECT_EQ(Text8(b, vpdc::damage::GetU32(b, at + 40)), "L");
    // asize counts the terminating NUL: "L" takes 2 bytes.
    EXPECT_EQ(vpdc::damage::GetU32(b, at + 44), 2u);

    // An entry without a value: texts at offset 0, numbers 0, an explicit value over the default.
    const uint32_t second = s->Entry("second")->offset;
    EXPECT_EQ(vpdc::damage::GetU32(b, second + 4), 0u);
    EXPECT_EQ(vpdc::damage::GetU32(b, second + 8), 0u);
    EXPECT_EQ(b[second + 13], 0);
    // The second number of the item table is the offset of the default item, here the entry named
    // by default=second.
    EXPECT_EQ(vpdc::damage::GetU32(b, s->tableOffset + 4), second);
}

// Entries of one level are placed together before their children, so a parent finds its children
// by offset and count, not by position. Parents and children have different sizes here (40 and
// 64), which makes a mixed-up order show.
TEST(VpdcSource, PlacesChildrenBackToBackAfterTheirGroup)
{
    auto r = vpdc::CompileText(R"(
kind Pair 64
    name  0  char[32]
    item  32 char[32]
kind Command 40 children=Pair
    name  0  char[32]
    pairs 32 count
    first 36 children
kind Table 12 children=Pair
    rows  0 count
    first 4 children
    again 8 children
container long
section ColorSettingCommand records Command
    Color_Auto
        + ColorSetting item=Color_Auto
        + HPProfile    item=HPProfile_sRGB
    Color_Photo
    Color_Presen
        + ColorSetting item=Color_Presen
section Settings table Table
    Key1 item=one
    Key2 item=two
section Empty table Table
)",
                               "children.vpds");
    ASSERT_TRUE(r.ok()) << r.errors.front().Text();
    const auto& b = r.bytes;
    const auto* s = r.layout.Section("ColorSettingCommand");
    const auto& auto_ = s->entries[0];
    const auto& photo = s->entries[1];
    const auto& presen = s->entries[2];
    // The first record follows the 52-byte section header and the 12-byte item table. Relative to
    // the section, the commands lie at 64, 104 and 144, Color_Auto's pairs at 184 and 248, and
    // Color_Presen's pair at 312.
    EXPECT_EQ(auto_.offset, s->offset + 64);
    EXPECT_EQ(photo.offset, auto_.offset + 40);
    EXPECT_EQ(presen.offset, photo.offset + 40);
    // Color_Auto's pairs follow the three commands, then Color_Presen's.
    EXPECT_EQ(vpdc::damage::GetU32(b, auto_.offset + 32), 2u);
    EXPECT_EQ(vpdc::damage::GetU32(b, auto_.offset + 36), presen.offset + 40);
    EXPECT_EQ(auto_.children[1].offset, auto_.children[0].offset + 64);
    EXPECT_EQ(Text8(b, auto_.children[1].offset + 32), "HPProfile_sRGB");
    // A command without children gets count 0 and offset 0, not the place where its children would
    // have been.
    EXPECT_EQ(vpdc::damage::GetU32(b, photo.offset + 32), 0u);
    EXPECT_EQ(vpdc::damage::GetU32(b, photo.offset + 36), 0u);
    // Two pairs of 64 bytes lie between the two groups: 184 + 128 = 312.
    EXPECT_EQ(vpdc::damage::GetU32(b, presen.offset + 36), auto_.children[0].offset + 128);

    // A table section holds one entry, named after the section, with the rows right behind it.
    const auto* t = r.layout.Section("Settings");
    // An ASSERT, because entries[0] is read next.
    ASSERT_EQ(t->entries.size(), 1u);
    const uint32_t head = t->entries[0].offset;
    EXPECT_EQ(vpdc::damage::GetU32(b, t->arrayOffset), head);
    EXPECT_EQ(vpdc::damage::GetU32(b, head), 2u);
    // The table record takes 12 bytes, so its rows start at head + 12. Both children fields of the
    // kind receive this same offset.
    EXPECT_EQ(vpdc::damage::GetU32(b, head + 4), head + 12);
    EXPECT_EQ(vpdc::damage::GetU32(b, head + 8), head + 12);
    // The second row starts one Pair, 64 bytes, after the first, and its name is the first field.
    EXPECT_EQ(Text8(b, head + 12 + 64), "Key2");
    // A table without rows still has its (empty) table.
    const uint32_t empty = r.layout.Section("Empty")->entries.at(0).offset;
    EXPECT_EQ(vpdc::damage::GetU32(b, empty), 0u);
    EXPECT_EQ(vpdc::damage::GetU32(b, empty + 4), 0u);
}

// Include and insert paths are taken from the directory of the file that names them, not from the
// working directory, so sub/more.vpds reaches kinds.vpds without the sub part.
TEST(VpdcSource, IncludesOnceRelativeToTheIncludingFileAndInsertsBinaryFiles)
{
    TempDir dir;
    fs::create_directories(dir.path() / "sub");
    Spill(dir.path() / "sub" / "kinds.vpds", "kind K 4\n    v 0 i32\n");
    Spill(dir.path() / "sub" / "more.vpds", "include \"kinds.vpds\"\n");
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end after two bytes.
    Spill(dir.path() / "blob.bin", std::string("\x01\x02\x00\x03", 4));
    Spill(dir.path() / "main.vpds",
          "include \"sub/kinds.vpds\"\ninclude \"sub/more.vpds\"\ncontainer long\nsection S records K\n  a v=5\n");
    auto r = vpdc::CompileFile((dir.path() / "main.vpds").string());
    ASSERT_TRUE(r.ok()) << r.errors.front().Text();
    // main.vpds, sub/kinds.vpds and sub/more.vpds. The kinds file is reached by two routes but
    // listed once.
    EXPECT_EQ(r.inputs.size(), 3u);

    Spill(dir.path() / "raw.vpds", "container raw\n    u8 9\n    insert \"blob.bin\"\n    u8 8\n");
    auto raw = vpdc::CompileFile((dir.path() / "raw.vpds").string());
    ASSERT_TRUE(raw.ok()) << raw.errors.front().Text();
    // The four inserted bytes stand between the two numbers as they are, with no length or padding
    // added.
    EXPECT_EQ(raw.bytes, (std::vector<uint8_t>{9, 1, 2, 0, 3, 8}));

    // An included file's last block ends with the file.
    Spill(dir.path() / "leak.vpds", "include \"sub/kinds.vpds\"\n    w 0 i32\ncontainer long\n");
    auto leak = vpdc::CompileFile((dir.path() / "leak.vpds").string());
    ASSERT_FALSE(leak.ok());
    EXPECT_EQ(leak.errors.front().line, 2);

    // Errors in an included file name that file.
    Spill(dir.path() / "sub" / "broken.vpds", "kind K2 4\n    v 9 i32\n");
    Spill(dir.path() / "uses.vpds", "include \"sub/broken.vpds\"\ncontainer long\n");
    auto bad = vpdc::CompileFile((dir.path() / "uses.vpds").string());
    ASSERT_FALSE(bad.ok());
    // The reported path is the including file's directory joined with the path from the include
    // statement.
    EXPECT_EQ(bad.errors.front().file, (dir.path() / "sub" / "broken.vpds").string());
    EXPECT_EQ(bad.errors.front().line, 2);
}

// The build tool: a good source gives the file and its dependency list; a bad one gives
// "file:line: reason" and leaves the old file as it was, with no temporary file behind.
TEST(VpdcProgram, WritesWholeFilesOrNothing)
{
    TempDir dir;
    const fs::path src = dir.path() / "model.vpds";
    const fs::path out = dir.path() / "MODEL.VPD";
    const fs::path dep = dir.path() / "MODEL.VPD.d";
    const fs::path err = dir.path() / "stderr.txt";
    // Runs the program through the shell and returns its exit code. A run that did not exit
    // normally gives -1, which matches neither expected code. The redirection empties stderr.txt
    // at each run, so the messages read afterwards belong to the latest one.
    auto run = [&]() {
        std::string cmd = std::string(VPDC_PROGRAM) + " '" + src.string() + "' '" + out.string() + "' --depfile '" +
                          dep.string() + "' 2>'" + err.string() + "'";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    Spill(src, "container long\nsection Version strings\n    Ver_driver \"1.0.0\"\n");
    ASSERT_EQ(run(), 0) << Slurp(err);
    const std::string good = Slurp(out);
    // The program has to write the same bytes that the library returns for this source.
    auto expected = vpdc::CompileFile(src.string()).bytes;
    EXPECT_EQ(good, std::string(expected.begin(), expected.end()));
    EXPECT_NE(Slurp(dep).find(src.string()), std::string::npos);
    // The finished file must be readable by other users; one left with owner-only rights would
    // fail here.
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::others_read, fs::perms::others_read);

    // Same paths as before, so this failing run has an earlier good output that it could damage.
    Spill(src, "container long\nsection Version strings\n    Ver_driver \"1.0.0\" colour=red\n");
    EXPECT_EQ(run(), 1);
    // Compares the whole of stderr: exactly one message, with nothing before or after it.
    EXPECT_EQ(Slurp(err), src.string() + ":3: kind item has no field colour\n");
    EXPECT_EQ(Slurp(out), good);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    // The four are the source, the output, the dependency list from the first run and stderr.txt.
    EXPECT_EQ(files, 4u) << "a temporary file was left behind";

    // Without arguments the program must fail. std::system returns a wait status rather than the
    // exit code, so the test asks just for a value other than 0.
    EXPECT_EQ(std::system((std::string(VPDC_PROGRAM) + " 2>/dev/null").c_str()) != 0, true);
}

}  // namespace
