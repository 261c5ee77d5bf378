// zuntar print's command line: the options read, and those refused with the option and what it takes.
#include <gtest/gtest.h>

#include "zuntar/print/print_options.h"

namespace {

using zuntar::print::kNoLastPage;
using zuntar::print::PageRange;
using zuntar::print::ParsePrintArgs;
using zuntar::print::PrintOptions;

// Starts from fresh options at each call, so nothing carries over from an earlier command line. A
// refusal fails the test but does not stop it: the caller goes on with whatever was read by then.
PrintOptions Parsed(const std::vector<std::string>& args)
{
    PrintOptions o;
    const std::string error = ParsePrintArgs(args, o);
    EXPECT_EQ(error, "");
    return o;
}

// Both spellings of a value are covered, as the next argument and attached to the option, along
// with the values that stand for "not given".
TEST(PrintOptions, ValuesAreRead)
{
    // "Landscape" is taken despite its capital. nTonerSave is none of the named options and is
    // kept as a name and value pair in privateSettings, the value still text.
    PrintOptions o = Parsed({"-P",       "Office",
                             "-n",       "3",
                             "-o",       "sides=two-sided-short-edge",
                             "-o",       "media=a4",
                             "-o",       "orientation-requested=Landscape",
                             "-o",       "number-up=16",
                             "-o",       "print-color-mode=monochrome",
                             "-o",       "collate=false",
                             "-o",       "job-name=Report",
                             "-o",       "fit-to-page",
                             "-o",       "font=DejaVu Sans Mono",
                             "-o",       "cpi=12",
                             "-o",       "lpi=8",
                             "-o",       "nTonerSave=1",
                             "--output", "job.prn",
                             "--force",  "a.txt",
                             "b.txt"});
    EXPECT_EQ(o.printer, "Office");
    EXPECT_EQ(o.copies, 3);
    // The sides are held as a number: 0 when not given, 1 for one-sided and 3 for the short edge.
    EXPECT_EQ(o.duplex, 3);
    EXPECT_EQ(o.media, "a4");
    EXPECT_EQ(o.orientation, 2);
    EXPECT_EQ(o.numberUp, 16);
    EXPECT_EQ(o.colorMode, 1);
    // 0 is an explicit "false"; not given is -1, so the two stay distinct.
    EXPECT_EQ(o.collate, 0);
    EXPECT_EQ(o.jobName, "Report");
    EXPECT_TRUE(o.fitToPage);
    EXPECT_EQ(o.font, "DejaVu Sans Mono");
    EXPECT_EQ(o.cpi, 12);
    EXPECT_EQ(o.lpi, 8);
    EXPECT_EQ(o.privateSettings, (std::vector<std::pair<std::string, std::string>>{{"nTonerSave", "1"}}));
    EXPECT_EQ(o.output, "job.prn");
    EXPECT_TRUE(o.force);
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.txt", "b.txt"}));

    // Attached values, and files after "--" that look like options.
    o = Parsed({"-PLab", "-n2", "-osides=one-sided", "--output=x.prn", "f", "--", "-n", "--help"});
    EXPECT_EQ(o.printer, "Lab");
    EXPECT_EQ(o.copies, 2);
    EXPECT_EQ(o.duplex, 1);
    EXPECT_EQ(o.output, "x.prn");
    // "--" ends the options and is itself no file. Read as options, the "-n" after it would take
    // "--help" for its number of copies and be refused.
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.files, (std::vector<std::string>{"f", "-n", "--help"}));

    // Options not given keep the printer's settings; auto colour is the printer's too.
    o = Parsed({"-o", "print-color-mode=auto", "f"});
    // The "not given" value differs by field: 0 for copies and duplex, where no valid choice is 0,
    // but -1 for the colour mode and collation. An explicit "auto" gives the same -1 as leaving
    // the option out.
    EXPECT_EQ(o.copies, 0);
    EXPECT_EQ(o.duplex, 0);
    EXPECT_EQ(o.colorMode, -1);
    EXPECT_EQ(o.collate, -1);
    EXPECT_FALSE(o.fitToPage);
    // --help alone is accepted, although a command line without a file is otherwise refused.
    EXPECT_TRUE(Parsed({"--help"}).help);
}

TEST(PrintOptions, PageRanges)
{
    const PrintOptions o = Parsed({"-o", "page-ranges=1-3,5,8-", "f"});
    // An ASSERT, because the lines below index the third range and would read past the end of a
    // shorter list.
    ASSERT_EQ(o.pageRanges.size(), 3u);
    EXPECT_EQ(o.pageRanges[2].first, 8);
    EXPECT_EQ(o.pageRanges[2].last, kNoLastPage);
    // The pages cover both ends of 1-3, the single page 5, and the open range from its first page
    // to one far beyond it; the next loop takes the gaps between them.
    for (int page : {1, 2, 3, 5, 8, 9, 100000}) {
        EXPECT_TRUE(zuntar::print::IsPageSelected(o.pageRanges, page)) << page;
    }
    for (int page : {4, 6, 7}) {
        EXPECT_FALSE(zuntar::print::IsPageSelected(o.pageRanges, page)) << page;
    }
    EXPECT_TRUE(zuntar::print::IsPageSelected({}, 12)) << "no ranges: every page";
}

// Each case gives a part of the message it expects, and the first few spell out more of it, with
// the refused value in quotes.
TEST(PrintOptions, RefusedWithTheOptionAndWhatItTakes)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The argument after an option is its value even when it starts with a dash: "-n -1" is
    // refused for its range, not as an unknown option. Page ranges are refused when they run
    // backwards, start at 0, end in a comma or lack a first page. fit-to-page may stand without a
    // value, hence the brackets in its message.
    const Case cases[] = {
        {{}, "no file to print"},
        {{"-x", "f"}, "unknown option -x"},
        {{"--copies", "f"}, "unknown option --copies"},
        {{"-n"}, "option -n needs a value"},
        {{"-n", "0", "f"}, "option -n takes a number of copies from 1 to 9999, not \"0\""},
        {{"-n", "10000", "f"}, "from 1 to 9999"},
        {{"-n", "-1", "f"}, "from 1 to 9999"},
        {{"-n", "2x", "f"}, "from 1 to 9999"},
        {{"-P", "", "f"}, "option -P takes a printer name"},
        {{"--output", "", "f"}, "option --output takes a file name"},
        {{"--force", "f"}, "--force goes with --output PATH"},
        {{"-o", "=1", "f"}, "-o takes NAME=VALUE"},
        {{"-o", "nonsense", "f"}, "unknown option nonsense"},
        {{"-o", "sides=duplex", "f"},
         "option sides takes one-sided|two-sided-long-edge|two-sided-short-edge, not \"duplex\""},
        {{"-o", "sides", "f"}, "option sides takes"},
        {{"-o", "orientation-requested=upside-down", "f"}, "option orientation-requested takes portrait|landscape"},
        {{"-o", "number-up=3", "f"}, "option number-up takes 1|2|4|6|9|16, not \"3\""},
        {{"-o", "print-color-mode=sepia", "f"}, "option print-color-mode takes color|monochrome|auto"},
        {{"-o", "collate=yes", "f"}, "option collate takes true|false"},
        {{"-o", "fit-to-page=maybe", "f"}, "option fit-to-page takes [true|false]"},
        {{"-o", "media=", "f"}, "option media takes"},
        {{"-o", "job-name=", "f"}, "option job-name takes TEXT"},
        {{"-o", "job-name=" + std::string(256, 'j'), "f"}, "option job-name takes TEXT (1 to 255 characters"},
        {{"-o", "job-name=Q3 \"final\"", "f"},
         "option job-name: the name holds a quotation mark (\"), which the job's PJL line cannot carry"},
        {{"-o", "job-name=Q3\tfinal", "f"}, "option job-name: the name holds the control character U+0009"},
        {{"-o", "job-name=Q3\u2029", "f"}, "option job-name: the name holds the paragraph separator U+2029"},
        {{"-o", "font=" + std::string(32, 'f'), "f"}, "option font takes FACE (1 to 31 characters)"},
        {{"-o", "cpi=0", "f"}, "option cpi takes 1-100, not \"0\""},
        {{"-o", "cpi=101", "f"}, "option cpi takes 1-100"},
        {{"-o", "lpi=abc", "f"}, "option lpi takes 1-100"},
        {{"-o", "page-ranges=3-1", "f"}, "option page-ranges takes 1-3,5,8-, not \"3-1\""},
        {{"-o", "page-ranges=0", "f"}, "option page-ranges takes"},
        {{"-o", "page-ranges=1,", "f"}, "option page-ranges takes"},
        {{"-o", "page-ranges=-4", "f"}, "option page-ranges takes"},
    };
    for (const Case& c : cases) {
        PrintOptions o;
        const std::string error = ParsePrintArgs(c.args, o);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        // Whatever was refused, the message stays on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Texts are measured in characters, not bytes: a job name holds 255 characters of any size within
// the 999 bytes its PJL line carries (255 characters above U+FFFF are 1,020), a face name 31 UTF-16
// units (a character above U+FFFF takes two, as in LOGFONTW's face).
TEST(PrintOptions, TextLengthsCountCharacters)
{
    // Repeats a whole character, which may be several bytes; std::string's own fill constructor
    // repeats a single char.
    const auto repeat = [](const std::string& character, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) {
            text += character;
        }
        return text;
    };
    struct Case {
        std::string option;
        bool taken;
    };
    // Each limit is met from both sides. 249 characters of four bytes and "abc" make 996 + 3 = 999
    // bytes and are taken; 250 of them make 1,000 and are refused, though far below 255
    // characters. For the face, 15 pairs and "x" are 30 + 1 = 31 units and are taken; 16 pairs are
    // 32 and are refused.
    const Case cases[] = {
        {"job-name=" + repeat("\u00E9", 255), true},      {"job-name=" + repeat("\u00E9", 256), false},
        {"job-name=" + repeat("\u65E5", 255), true},      {"job-name=" + repeat("\U0001F600", 249) + "abc", true},
        {"job-name=" + repeat("\U0001F600", 250), false}, {"job-name=" + repeat("\U0001F600", 256), false},
        {"font=" + repeat("\u00E9", 31), true},           {"font=" + repeat("\u00E9", 32), false},
        {"font=" + repeat("\U0001F600", 15) + "x", true}, {"font=" + repeat("\U0001F600", 16), false},
    };
    for (const Case& c : cases) {
        PrintOptions o;
        const std::string error = ParsePrintArgs({"-o", c.option, "f"}, o);
        // Only the start of the option is printed, enough to tell a job name from a font; the byte
        // count tells the cases apart.
        EXPECT_EQ(error.empty(), c.taken) << c.option.substr(0, 12) << " (" << c.option.size() << " bytes): " << error;
    }
}

// The lists of values here also appear in the refusals tested above, so a changed list has to be
// changed in both tests. The names are written out by hand: a new option is checked only once it
// is added here.
TEST(PrintOptions, TheTableNamesEveryOption)
{
    const std::string table = zuntar::print::PrintOptionTable();
    for (const char* option : {"-P PRINTER", "-n COPIES", "--output PATH", "-o NAME=VALUE",
                               "sides=one-sided|two-sided-long-edge|two-sided-short-edge", "media=A4|Letter",
                               "orientation-requested=portrait|landscape", "number-up=1|2|4|6|9|16",
                               "print-color-mode=color|monochrome|auto", "page-ranges=1-3,5,8-", "collate=true|false",
                               "job-name=TEXT", "fit-to-page", "font=FACE", "cpi=1-100", "lpi=1-100"}) {
        EXPECT_NE(table.find(option), std::string::npos) << option;
    }
}

}  // namespace
