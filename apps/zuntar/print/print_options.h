// The command line of zuntar print: its arguments read into the job's options, checked against
// what each option takes before anything is printed, and the option table that --help and the
// README show.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zuntar::print {

// Pages first to last of the job, counted from 1 over all its files; last is kNoLastPage for an
// open range ("5-").
struct PageRange {
    int first = 1;
    int last = 1;
};
constexpr int kNoLastPage = 0x7FFFFFFF;

// What the command line asks for. Options not given keep the printer's own setting: 0, -1 or an
// empty text.
struct PrintOptions {
    std::string printer;                // -P; empty: the default printer
    int copies = 0;                     // -n
    int duplex = 0;                     // sides: 1 one-sided, 2 long edge, 3 short edge (DEVMODE dmDuplex)
    std::string media;                  // media: a paper name of the model, any case
    int orientation = 0;                // orientation-requested: 1 portrait, 2 landscape (dmOrientation)
    int numberUp = 0;                   // number-up: 1, 2, 4, 6, 9 or 16
    int colorMode = -1;                 // print-color-mode: the settings' colour mode (0 colour, 1 monochrome)
    std::vector<PageRange> pageRanges;  // page-ranges; empty: every page
    int collate = -1;                   // collate: 0 or 1
    std::string jobName;                // job-name; empty: the first file's name
    bool fitToPage = false;             // fit-to-page: pictures fill the printable area
    std::string font;                   // font: a face name; empty: the monospaced default
    int cpi = 10;                       // cpi: characters per inch of the text face
    int lpi = 6;                        // lpi: lines per inch
    // -o Name=Value of the private settings block, in the order given.
    std::vector<std::pair<std::string, std::string>> privateSettings;
    std::string output;  // --output
    std::string login;   // --login: a file, or "-" for standard input
    // --form-file and --form-name: the answers to the form-file dialog of a job that makes an
    // overlay form (print_form.h).
    std::string formFile;
    std::string formName;
    bool formNameGiven = false;
    bool force = false;  // --force
    bool help = false;   // --help
    std::vector<std::string> files;
};

// Reads the arguments after "print". Empty when they hold together; else one line naming the
// option and what it takes (the exit status is then 1).
std::string ParsePrintArgs(const std::vector<std::string>& args, PrintOptions& options);

// Why a job's name (UTF-8) cannot go into the job as given ("holds a quotation mark (\"), which
// ..."); empty when it can.
std::string RefusedJobName(const std::string& name);

// Whether page `page` (from 1) is one of the ranges (every page for none).
bool IsPageSelected(const std::vector<PageRange>& ranges, int page);

// The characters the dialog's form-name field takes.
constexpr size_t kFormNameChars = 30;

// The file a form is written to for --form-file PATH: PATH, with ".VFO" added when its file name
// has no extension (the dialog adds it).
std::string FormFilePath(const std::string& path);

// Why `name` cannot be a form's name as the dialog takes it (more than kFormNameChars characters,
// control characters, characters the ANSI code page lacks, which the form's header cannot hold);
// empty when it can.
std::string FormNameProblem(const std::string& name);

// The option table: one line per option, its values and what it does.
std::string PrintOptionTable();

}  // namespace zuntar::print
