// What a user sets is what prints: the settings-to-job table (settings_to_job.txt beside this file)
// holds one row for every field that a page or dialog of the sample model edits, with a value other
// than the default and what the job must show for it. For each row the value is set where a user's
// choice lands (the private field through DocumentPropertiesW's merge, as an application hands in
// the DEVMODE the sheet gave it; the device settings the device sheet stores; the per-user lists
// and forms the dialogs store), a two-page job is printed through CreateDCW and GDI with the real
// modules, and the job is compared with the job of the same settings without the row's value: the
// PJL lines and PCL XL operators the row names must be what was added and what went away, and
// nothing else may change but the job identifier. Every job is rendered with pxlrender, which
// refuses what the protocol does not allow; rows whose effect is drawn are checked in the picture
// too. A field without a row fails the test: the rows are checked against
// the settings block's field table, the constraint engine's feature table and the model's
// installable options.
//
// The table's format is described at its head. ZUNTAR_SETTINGS_JOB_SHOW=1 prints each row's
// difference; ZUNTAR_SETTINGS_JOB_ROWS=TEXT runs only the rows whose field contains TEXT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/settings/devmode_records.h"
#include "common/settings/per_page_store.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_ranges.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/devmode/settings_ranges.h"
#include "dproc/startup/ui_startup.h"
#include "platctl/control.h"
#include "platctl/ui_actions.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "readout/readout.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "testsupport/sheet_session.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"

namespace {

constexpr const char16_t* kPrinter = u"Settings printer";
constexpr int kListNumber = 1;

// ---------------------------------------------------------------- the table

struct Row {
    int line = 0;
    std::string field;
    std::vector<std::string> keys;
    std::vector<std::string> sets;
    std::vector<std::string> expects;
};

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return {};
    }
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The pieces of `s` between the separators, trimmed; empty pieces and "-" are left out.
std::vector<std::string> Split(const std::string& s, const std::string& sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        const std::string piece = Trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (!piece.empty() && piece != "-") {
            out.push_back(piece);
        }
        if (at == std::string::npos) {
            return out;
        }
        start = at + sep.size();
    }
}

std::vector<Row> ReadTable(const std::string& path)
{
    std::istringstream in(testkit::ReadFileBytes(path));
    std::vector<Row> rows;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (Trim(text).empty() || Trim(text)[0] == '#') {
            continue;
        }
        if (text[0] == ' ' || text[0] == '\t') {
            // A continuation line: more expectations of the row above.
            EXPECT_FALSE(rows.empty()) << path << ":" << number << ": a continuation without a row";
            if (!rows.empty()) {
                for (const std::string& e : Split(text, " ; ")) {
                    rows.back().expects.push_back(e);
                }
            }
            continue;
        }
        std::vector<std::string> all;
        size_t start = 0;
        for (;;) {
            const size_t at = text.find(" | ", start);
            all.push_back(Trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
            if (at == std::string::npos) {
                break;
            }
            start = at + 3;
        }
        EXPECT_EQ(all.size(), 4u) << path << ":" << number << ": a row has four columns";
        if (all.size() != 4) {
            continue;
        }
        Row row;
        row.line = number;
        row.field = all[0];
        row.keys = Split(all[1], ",");
        row.sets = Split(all[2], " ; ");
        row.expects = Split(all[3], " ; ");
        rows.push_back(row);
    }
    return rows;
}

// A row's field covers a name: equal, or with "[*]" standing for any index.
bool Covers(const std::string& pattern, const std::string& name)
{
    const size_t star = pattern.find("[*]");
    if (star == std::string::npos) {
        return pattern == name;
    }
    if (name.compare(0, star + 1, pattern, 0, star + 1) != 0) {
        return false;
    }
    const size_t close = name.find(']', star + 1);
    if (close == std::string::npos || close == star + 1) {
        return false;
    }
    for (size_t i = star + 1; i < close; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return name.substr(close + 1) == pattern.substr(star + 3);
}

// ---------------------------------------------------------------- jobs as lines

std::string Hash(const std::string& data)
{
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : data) {
        h = (h ^ c) * 1099511628211ull;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", h);
    return text;
}

// The job identifier's random part (six hexadecimal digits after "ACDE48") as "######".
std::string MaskJobId(std::string line)
{
    const size_t at = line.find("ACDE48");
    if (at != std::string::npos && line.size() >= at + 12) {
        line.replace(at + 6, 6, "######");
    }
    return line;
}

// The number of a downloaded font's name ("BP" and eight digits, counted over the process's
// jobs) as "########".
std::string MaskFontNumber(std::string line)
{
    for (size_t at = line.find("\"BP"); at != std::string::npos; at = line.find("\"BP", at + 3)) {
        if (line.size() >= at + 11 && line.find_first_not_of("0123456789", at + 3) >= at + 11) {
            line.replace(at + 3, 8, "########");
        }
    }
    return line;
}

// A job as lines: "pjl " and each line of the header, "xl " and each operator (its embedded data by
// size and content), "pjl " and each line of the trailer.
std::vector<std::string> JobLines(const pxl::Job& job)
{
    std::vector<std::string> out;
    for (const std::string& l : pxl::PjlLines(job.pjlHeader)) {
        out.push_back("pjl " + MaskJobId(l));
    }
    for (const pxl::Operator& op : job.stream.ops) {
        std::string d = pxl::Describe(op);
        if (op.hasData) {
            d += " #" + Hash(op.data);
        }
        out.push_back("xl " + MaskFontNumber(d));
    }
    for (const std::string& l : pxl::PjlLines(job.pjlTrailer)) {
        out.push_back("pjl " + l);
    }
    return out;
}

struct Diff {
    std::set<std::string> added;
    std::set<std::string> removed;
};

// The lines of `b` that `a` lacks and those of `a` that `b` lacks, along their longest common
// subsequence.
Diff Compare(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    Diff d;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            d.added.insert(b[j++]);
        } else {
            d.removed.insert(a[i++]);
        }
    }
    return d;
}

std::string ShowDiff(const Diff& d)
{
    std::string s;
    for (const std::string& l : d.removed) {
        s += "    -" + l + "\n";
    }
    for (const std::string& l : d.added) {
        s += "    +" + l + "\n";
    }
    return s.empty() ? "    (no difference)\n" : s;
}

// An expectation ending in "..." matches every line that begins with the rest.
bool Matches(const std::string& expected, const std::string& line)
{
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        return line.compare(0, expected.size() - 3, expected, 0, expected.size() - 3) == 0;
    }
    return expected == line;
}

// ---------------------------------------------------------------- pictures

struct Printed {
    bool empty = false;  // the printer got no bytes
    std::vector<std::string> lines;
    std::vector<testkit::Picture> pages;  // rendered only when a row asks
};

constexpr double kRenderDpi = 30;

// The share (percent) of the pixels of a region that are not white; the region in percent of the
// page's width and height.
double InkPercent(const testkit::Picture& p, double x0, double y0, double x1, double y1)
{
    const int l = static_cast<int>(p.width * x0 / 100), r = static_cast<int>(p.width * x1 / 100);
    const int t = static_cast<int>(p.height * y0 / 100), b = static_cast<int>(p.height * y1 / 100);
    long long inked = 0, all = 0;
    for (int y = std::max(0, t); y < std::min(p.height, b); ++y) {
        for (int x = std::max(0, l); x < std::min(p.width, r); ++x) {
            inked += (p.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
            ++all;
        }
    }
    return all ? 100.0 * static_cast<double>(inked) / static_cast<double>(all) : 0;
}

// One picture check of a row: "render pages N", "render P ink X0 Y0 X1 Y1" (some ink there),
// "render P blank X0 Y0 X1 Y1" (none), "render P full X0 Y0 X1 Y1" (inked all over), "render P
// size W H" (the page's size in pixels), or "render P same" (as the job without the row's value).
void CheckPicture(const std::string& check, const Printed& job, const Printed& base, const std::string& where)
{
    std::istringstream in(check.substr(7));
    std::string first;
    in >> first;
    if (first == "pages") {
        size_t n = 0;
        in >> n;
        EXPECT_EQ(job.pages.size(), n) << where << ": " << check;
        return;
    }
    const size_t page = static_cast<size_t>(std::atoi(first.c_str()));
    std::string what;
    in >> what;
    ASSERT_TRUE(page >= 1 && page <= job.pages.size())
        << where << ": " << check << ": the job has " << job.pages.size() << " pages";
    const testkit::Picture& p = job.pages[page - 1];
    if (what == "same") {
        ASSERT_LE(page, base.pages.size()) << where;
        EXPECT_TRUE(p == base.pages[page - 1]) << where << ": " << check;
        return;
    }
    if (what == "size") {
        int w = 0, h = 0;
        in >> w >> h;
        EXPECT_NEAR(p.width, w, 1) << where << ": " << check;
        EXPECT_NEAR(p.height, h, 1) << where << ": " << check;
        return;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    in >> x0 >> y0 >> x1 >> y1;
    const double ink = InkPercent(p, x0, y0, x1, y1);
    if (what == "ink") {
        EXPECT_GT(ink, 0.5) << where << ": " << check;
    } else if (what == "blank") {
        EXPECT_EQ(ink, 0) << where << ": " << check;
    } else if (what == "full") {
        EXPECT_GT(ink, 95) << where << ": " << check;
    } else {
        ADD_FAILURE() << where << ": unknown picture check " << check;
    }
}

// ---------------------------------------------------------------- the fixture

class SettingsToJob : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        port_ = testkit::MakeSamplePrinter(kPrinter, true);
        ASSERT_FALSE(port_.empty());
        printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
        // The modules stay loaded between the jobs, as in a program that prints again and again:
        // each job then costs its own work, not the modules' start-up.
        for (const char16_t* module : {u"ZUNTAR_U.DLL", u"ZUNTAR_C.DLL", u"ZUNTAR_X.DLL", u"ZUNTAR_D.DLL"}) {
            modules_.push_back(testkit::LoadDriverModule(module));
            ASSERT_NE(modules_.back(), nullptr);
        }
        using PfnGetCompanyName = BOOL(WINAPI*)(LPWSTR, DWORD);
        auto company = reinterpret_cast<PfnGetCompanyName>(GetProcAddress(modules_[0], "GetCompanyName"));
        ASSERT_NE(company, nullptr);
        ASSERT_TRUE(company(vendor_, 260));
        ASSERT_TRUE(GetDriverNameByHandle(printer_, driverName_, 260));
        devMode01_ = PrinterData(u"Private DevMode01");
        devMode02_ = PrinterData(u"Private DevMode02");
        ASSERT_EQ(devMode01_.size() + devMode02_.size(), sizeof(DEVDMODE));
        VPDFILE* vf = Vpd_Open(testkit::W(testkit::DriverDir() + "/ZUNTAR_D.VPD").c_str());
        ASSERT_NE(vf, nullptr);
        model_ = BuildModelInfo(vf);
        ASSERT_NE(model_, nullptr);
        options_ = BuildDevOptionDefs(vf, model_);
        // Passwords are stored as the sheet stores them: with the model's protection and the keys.
        LoadUIEncryptionSettings(vf);
        Vpd_Close(vf);
        ASSERT_EQ(LoadKeySettingsFile(testkit::W(testkit::DriverDir() + "/ZUNTAR_K.KEY").c_str()),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_NE(options_, nullptr);
    }
    void TearDown() override
    {
        FreeDevOptionDefs(options_);
        FreeModelInfo(model_);
        for (HMODULE m : modules_) {
            FreeLibrary(m);
        }
        if (printer_) {
            ClosePrinter(printer_);
        }
        testkit::PlatformTest::TearDown();
    }

    std::string PrinterData(const char16_t* value) { return sheettest::PrinterDataBytes(printer_, value); }
    void SetPrinterData(const char16_t* value, const std::string& bytes)
    {
        std::u16string v = value;
        EXPECT_EQ(SetPrinterDataW(printer_, v.data(), REG_BINARY,
                                  reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                  static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }

    // The printer's DEVMODE as an application gets it.
    std::vector<BYTE> PrinterDevMode()
    {
        std::u16string name = kPrinter;
        const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
        std::vector<BYTE> dm(size > 0 ? static_cast<size_t>(size) : 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                      DM_OUT_BUFFER),
                  IDOK);
        return dm;
    }
    // `dm` through the driver's merge, as an application hands its DEVMODE in.
    std::vector<BYTE> Merged(std::vector<BYTE> dm)
    {
        std::u16string name = kPrinter;
        std::vector<BYTE> out(dm.size());
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      reinterpret_cast<DEVMODEW*>(dm.data()), DM_IN_BUFFER | DM_OUT_BUFFER),
                  IDOK);
        return out;
    }

    // Two pages, each a black box 2 inches wide and 1 inch high, the first 1 inch from the printable
    // area's top left corner, the second 5 inches down, with a line of text in Arial below it.
    Printed Print(const std::vector<BYTE>& dm, bool render, const std::string& pictures = {})
    {
        Printed p;
        HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
        EXPECT_NE(dc, nullptr) << GetLastError();
        if (!dc) {
            return p;
        }
        DOCINFOW di{sizeof(DOCINFOW), u"Settings", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &di), 0) << GetLastError();
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        for (int page = 0; page < 2; ++page) {
            EXPECT_GT(StartPage(dc), 0) << GetLastError();
            HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            const int top = page == 0 ? dpi : 5 * dpi;
            EXPECT_TRUE(Rectangle(dc, dpi, top, 3 * dpi, top + dpi));
            SelectObject(dc, old);
            {
                testkit::UseFont font(dc, testkit::Font(u"Arial", -dpi / 4));
                const std::u16string text = page == 0 ? u"Page one" : u"Page two";
                EXPECT_TRUE(TextOutW(dc, dpi, top + 2 * dpi, text.c_str(), static_cast<int>(text.size())));
            }
            EXPECT_GT(EndPage(dc), 0) << GetLastError();
        }
        EXPECT_GT(EndDoc(dc), 0) << GetLastError();
        DeleteDC(dc);
        const std::string bytes = testkit::ReadFileBytes(port_);
        if (bytes.empty()) {
            p.empty = true;
            return p;
        }
        pxl::Job job;
        const pxl::Result r = pxl::ParseJob(bytes, job);
        EXPECT_TRUE(r.ok) << r.error;
        p.lines = JobLines(job);
        if (render) {
            pxl::RenderOptions options;
            options.dpi = kRenderDpi;
            const pxl::RenderResult rr = pxl::Render(job.stream, options, [&](int page, HDC pageDc) {
                p.pages.push_back(testkit::Capture(pageDc));
                if (!pictures.empty()) {
                    testkit::SavePicture(pageDc, "settings_job", pictures + "-" + std::to_string(page + 1));
                }
            });
            EXPECT_TRUE(rr.ok) << rr.error;
        }
        return p;
    }

    // ------------------------------------------------------------ setting a value

    // The state a row's actions build besides the DEVMODE; undone after the row.
    struct Setup {
        std::vector<BYTE> dm;
        DEVDMODE dev{};
        bool devChanged = false;
        INTERSHEETLIST list{};
        std::vector<ISPERPAGE> rows;
        bool listWritten = false;
        std::string form;  // a form file written for the row
        bool customPaper = false;
        bool sheet = false;  // the document sheet was used
    };

    DOCDMODE& Doc(Setup& s) { return *reinterpret_cast<DOCDMODE*>(s.dm.data()); }

    // One action of the "set" column; false (with a test failure) when it cannot be done.
    bool Apply(Setup& s, const std::string& action, const std::string& where)
    {
        // "VERB REST" for the actions below, else a private field "NAME=VALUE" (the value may
        // hold blanks).
        static const std::set<std::string> kVerbs = {"password", "option", "device",  "tray",        "user", "perpage",
                                                     "tabpaper", "form",   "interim", "custompaper", "sheet"};
        const size_t blank = action.find(' ');
        const std::string first = blank == std::string::npos ? "" : action.substr(0, blank);
        const std::string verb = kVerbs.count(first) ? first : "";
        const std::string rest = verb.empty() ? action : Trim(action.substr(blank + 1));
        const size_t eq = rest.find('=');
        const std::string name = eq == std::string::npos ? rest : rest.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : rest.substr(eq + 1);
        if (verb.empty() && name.rfind("dm.", 0) == 0) {
            return SetPublic(Doc(s).dmPublic, name.substr(3), std::atol(value.c_str()), where);
        }
        if (verb.empty()) {
            const std::string error = readout::SetDevModePrivateSetting(s.dm.data(), name, value);
            EXPECT_TRUE(error.empty()) << where << ": " << action << ": " << error;
            return error.empty();
        }
        if (verb == "password") {
            return SetPassword(Doc(s).oemDev, name, value, where);
        }
        if (verb == "option") {
            const DEVOPTIONDEF* option = FindDevOption(options_, name.c_str());
            const OPTIONROW* v = option ? FindDevOptionValue(option, value.c_str()) : nullptr;
            EXPECT_NE(v, nullptr) << where << ": no device option " << action;
            if (!v) {
                return false;
            }
            const DWORD index = static_cast<DWORD>(v->hd.nId);
            std::memcpy(reinterpret_cast<BYTE*>(&s.dev.DevOption) + offsetof(DEVOPTION, OptionValue) +
                            static_cast<size_t>(option - options_) * sizeof(DWORD),
                        &index, sizeof index);
            s.devChanged = true;
            return true;
        }
        if (verb == "device" || verb == "tray" || verb == "user") {
            s.devChanged = true;
            return SetDevice(s.dev, verb, name, value, where);
        }
        if (verb == "perpage") {
            // A row for the pages of a row already there takes its place.
            const ISPERPAGE row = PerPageRow(rest);
            for (ISPERPAGE& r : s.rows) {
                if (std::memcmp(r.szPageNumber, row.szPageNumber, sizeof r.szPageNumber) == 0) {
                    r = row;
                    s.listWritten = true;
                    return true;
                }
            }
            s.rows.push_back(row);
            s.listWritten = true;
            return true;
        }
        if (verb == "tabpaper") {
            TabPaper(s.list, rest);
            s.listWritten = true;
            return true;
        }
        if (verb == "sheet") {
            s.sheet = true;
            return UseSheet(s.dm, rest, where);
        }
        if (verb == "custompaper") {
            return AddCustomPaper(s, rest, where);
        }
        if (verb == "interim") {
            return AddInterimControl(Doc(s).oemDev, rest, where);
        }
        if (verb == "form") {
            s.form = WriteForm(rest);
            return !s.form.empty();
        }
        ADD_FAILURE() << where << ": unknown action " << action;
        return false;
    }

    static bool SetPublic(DEVMODEW& dm, const std::string& name, LONG v, const std::string& where)
    {
        struct Public {
            const char* name;
            SHORT DEVMODEW::*field;
            DWORD flag;
        };
        static const Public kFields[] = {
            {"dmOrientation", &DEVMODEW::dmOrientation, DM_ORIENTATION},
            {"dmPaperSize", &DEVMODEW::dmPaperSize, DM_PAPERSIZE},
            {"dmPaperLength", &DEVMODEW::dmPaperLength, DM_PAPERLENGTH},
            {"dmPaperWidth", &DEVMODEW::dmPaperWidth, DM_PAPERWIDTH},
            {"dmScale", &DEVMODEW::dmScale, DM_SCALE},
            {"dmCopies", &DEVMODEW::dmCopies, DM_COPIES},
            {"dmDefaultSource", &DEVMODEW::dmDefaultSource, DM_DEFAULTSOURCE},
            {"dmPrintQuality", &DEVMODEW::dmPrintQuality, DM_PRINTQUALITY},
            {"dmColor", &DEVMODEW::dmColor, DM_COLOR},
            {"dmDuplex", &DEVMODEW::dmDuplex, DM_DUPLEX},
            {"dmYResolution", &DEVMODEW::dmYResolution, DM_YRESOLUTION},
            {"dmCollate", &DEVMODEW::dmCollate, DM_COLLATE},
        };
        for (const Public& f : kFields) {
            if (name == f.name) {
                dm.*f.field = static_cast<SHORT>(v);
                dm.dmFields |= f.flag;
                return true;
            }
        }
        if (name == "dmMediaType") {
            dm.dmMediaType = static_cast<DWORD>(v);
            dm.dmFields |= DM_MEDIATYPE;
            return true;
        }
        ADD_FAILURE() << where << ": no public field " << name;
        return false;
    }

    // A password stored as a page stores it: enciphered for the settings, with its length.
    bool SetPassword(OEMDEV& oem, const std::string& name, const std::string& text, const std::string& where)
    {
        struct Password {
            const char* name;
            BYTE* bytes;
            size_t size;
            WORD* length;
        };
        const Password kFields[] = {
            {"szSecurePrintKey", oem.szSecurePrintKey, sizeof oem.szSecurePrintKey, &oem.wSecurePrintKeyLen},
            {"szUserPass", oem.szUserPass, sizeof oem.szUserPass, &oem.wUserPassLen},
            {"szDepartmentPass", oem.szDepartmentPass, sizeof oem.szDepartmentPass, &oem.wDepartmentPassLen},
            {"szExpenseCodeKey", oem.szExpenseCodeKey, sizeof oem.szExpenseCodeKey, &oem.wExpenseCodeKeyLen},
        };
        for (const Password& f : kFields) {
            if (name == f.name) {
                char buffer[128] = {};
                std::memcpy(buffer, text.data(), std::min(text.size(), sizeof buffer - 1));
                const int n = EncryptDModePassword(printer_, buffer, static_cast<UINT>(f.size));
                EXPECT_GT(n, 0) << where << ": " << name;
                std::memset(f.bytes, 0, f.size);
                std::memcpy(f.bytes, buffer, std::min<size_t>(static_cast<size_t>(std::max(n, 0)), f.size));
                *f.length = static_cast<WORD>(std::max(n, 0));
                return n > 0;
            }
        }
        ADD_FAILURE() << where << ": no password field " << name;
        return false;
    }

    // "PAGE click CTL", "PAGE choose CTL TEXT" or "PAGE type CTL TEXT": the document sheet opened
    // through DocumentPropertiesW on the DEVMODE as it stands, the page brought to the front, the
    // user's action done on its control and OK pressed; the DEVMODE the sheet hands back replaces it.
    bool UseSheet(std::vector<BYTE>& dm, const std::string& actionText, const std::string& where)
    {
        std::istringstream in(actionText);
        int page = 0, control = 0;
        std::string what, text;
        in >> page >> what >> control;
        std::getline(in, text);
        text = Trim(text);
        bool done = false;
        testkit::UiScript ui;
        ui.AnswerPropertySheet([&](HWND sheet) {
            HWND p = platctl::PickPage(sheet, page);
            if (p && what == "click") {
                done = ui.Click(p, control);
            } else if (p && what == "choose") {
                // A combo box's item, or a list box's: clicked as a user clicks it.
                HWND box = GetDlgItem(p, control);
                WCHAR kind[16] = {};
                GetClassNameW(box, kind, 16);
                const std::u16string item = testkit::W(text);
                if (lstrcmpiW(kind, u"ListBox") == 0) {
                    const LRESULT at = SendMessageW(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(item.c_str()));
                    done = at >= 0 && ui.Select(box, static_cast<int>(at));
                } else {
                    done = ui.ChooseText(box, item);
                }
            } else if (p && what == "type") {
                done = ui.Type(p, control, testkit::W(text));
            }
            ui.PressSheetButton(sheet, done ? PSBTN_OK : PSBTN_CANCEL);
        });
        std::u16string name = kPrinter;
        std::vector<BYTE> out(dm.size());
        const LONG result =
            DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                reinterpret_cast<DEVMODEW*>(dm.data()), DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
        EXPECT_TRUE(done) << where << ": sheet " << actionText;
        EXPECT_EQ(result, IDOK) << where << ": sheet " << actionText;
        EXPECT_EQ(ui.PendingAnswers(), 0u) << where << ": sheet " << actionText;
        if (!done || result != IDOK) {
            return false;
        }
        dm = std::move(out);
        return true;
    }

    // "NAME WIDTH LENGTH" (0.1 mm): the printer's custom paper 512, as the device sheet's custom
    // paper dialog stores it.
    bool AddCustomPaper(Setup& s, const std::string& actionText, const std::string& where)
    {
        std::istringstream in(actionText);
        std::string name;
        LONG width = 0, length = 0;
        in >> name >> width >> length;
        CUSTOMPAPERDATA data{};
        CUSTOMPAPER paper{};
        const std::u16string w = testkit::W(name);
        std::memcpy(paper.szName, w.data(), std::min<size_t>(w.size(), kCustomPaperNameChars - 1) * sizeof(WCHAR));
        paper.nWidth = width * 100;
        paper.nLength = length * 100;
        paper.nImageRight = paper.nWidth;
        paper.nImageBottom = paper.nLength;
        paper.nPaperCode = 512;
        data.nPaperCount = 1;
        data.Papers[0] = paper;
        const bool stored = SetCustomPaperData(printer_, &data) != 0;
        EXPECT_TRUE(stored) << where << ": " << actionText;
        s.customPaper = true;
        return stored;
    }

    // "ID TYPE VALUE": one more control of the middle server's login as its dialog stores it (the
    // id, the control type, the value enciphered for the user's registry); types 1 (text), 2
    // (number), 3 (yes or no) and 6 (a choice).
    bool AddInterimControl(OEMDEV& oem, const std::string& actionText, const std::string& where)
    {
        std::istringstream in(actionText);
        std::string id, value;
        int type = 0;
        in >> id >> type;
        std::getline(in, value);
        value = Trim(value);
        SHORT count;
        std::memcpy(&count, &oem.nInterimCtrlCount, sizeof count);
        EXPECT_TRUE(count >= 0 && count < kInterimControls) << where;
        if (count < 0 || count >= kInterimControls) {
            return false;
        }
        BYTE* c = oem.InterimCtrl[count];
        std::memset(c, 0, kInterimControlSize);
        std::memcpy(c, id.data(), std::min<size_t>(id.size(), 31));
        c[32] = static_cast<BYTE>(type);
        // Where the value and its length lie, by the control type.
        const size_t size = type == 2 || type == 3 ? 17 : type == 6 ? 33 : 113;
        const size_t lengthAt = type == 2 || type == 3 ? 52 : type == 6 ? 68 : 148;
        char buffer[128] = {};
        std::memcpy(buffer, value.data(), std::min(value.size(), size - 1));
        const int n = EncryptRegPassword(printer_, buffer, static_cast<UINT>(size));
        EXPECT_GT(n, 0) << where << ": " << actionText;
        std::memcpy(c + 34, buffer, size);
        const SHORT length = static_cast<SHORT>(std::max(n, 0));
        std::memcpy(c + lengthAt, &length, sizeof length);
        ++count;
        std::memcpy(&oem.nInterimCtrlCount, &count, sizeof count);
        return n > 0;
    }

    // "device NAME=V", "tray N.NAME=V", "user NAME=TEXT": a field of the device settings, of
    // tray row N or of the user's record, written at its offset (the records are packed).
    static bool SetDevice(DEVDMODE& dev, const std::string& verb, const std::string& name, const std::string& value,
                          const std::string& where)
    {
        struct Field {
            const char* name;
            size_t offset;  // in DEVOPTION, SOURCETRAY or DEVUSERINFO
            size_t width;   // 1, 2 or 4 for numbers; a text's bytes; 0 for a wide text of 17 units
        };
#define DEV_FIELD(rec, f)                                                                                              \
    Field { #f, offsetof(rec, f), sizeof(std::declval <rec&>().f) }
        static const Field kDevice[] = {
            DEV_FIELD(DEVOPTION, EMFSpool),          DEV_FIELD(DEVOPTION, DisplayConstMsg),
            DEV_FIELD(DEVOPTION, UseServerForm),     DEV_FIELD(DEVOPTION, FirstSheetAll),
            DEV_FIELD(DEVOPTION, HardSecurityMode),  DEV_FIELD(DEVOPTION, VerifyAuthentic),
            DEV_FIELD(DEVOPTION, PopupAuthenticDlg), DEV_FIELD(DEVOPTION, AutoAcquisition),
            DEV_FIELD(DEVOPTION, EncryptionKey),     DEV_FIELD(DEVOPTION, Marvisto),
            DEV_FIELD(DEVOPTION, CustomAcquisition),
        };
        static const Field kTray[] = {
            DEV_FIELD(SOURCETRAY, PaperSize),  DEV_FIELD(SOURCETRAY, PaperDir),
            DEV_FIELD(SOURCETRAY, PaperType),  DEV_FIELD(SOURCETRAY, PaperWeight),
            DEV_FIELD(SOURCETRAY, PaperColor), DEV_FIELD(SOURCETRAY, PaperPrePunched),
        };
#undef DEV_FIELD
        BYTE* base = nullptr;
        const Field* field = nullptr;
        std::string member = name;
        const auto find = [&](const auto& table) {
            for (const Field& f : table) {
                if (member == f.name) {
                    field = &f;
                }
            }
        };
        if (verb == "device") {
            base = reinterpret_cast<BYTE*>(&dev.DevOption);
            find(kDevice);
            if (name == "IPAddress") {
                std::u16string w = testkit::W(value);
                w.resize(std::size(DEVOPTION{}.IPAddress) - 1);
                std::memcpy(base + offsetof(DEVOPTION, IPAddress), w.data(), w.size() * sizeof(WCHAR));
                return true;
            }
        } else if (verb == "tray") {
            const size_t dot = name.find('.');
            const size_t i = static_cast<size_t>(std::atoi(name.c_str()));
            member = dot == std::string::npos ? "" : name.substr(dot + 1);
            if (i < kSourceTrayRows) {
                base =
                    reinterpret_cast<BYTE*>(&dev.DevOption) + offsetof(DEVOPTION, SourceTray) + i * sizeof(SOURCETRAY);
                find(kTray);
            }
        } else if (verb == "user") {
            BYTE* user = reinterpret_cast<BYTE*>(&dev.UserInfo);
            if (name == "szDevUserName" || name == "szUserCode") {
                const size_t at =
                    name == "szDevUserName" ? offsetof(DEVUSERINFO, szDevUserName) : offsetof(DEVUSERINFO, szUserCode);
                const size_t size =
                    name == "szDevUserName" ? sizeof DEVUSERINFO{}.szDevUserName : sizeof DEVUSERINFO{}.szUserCode;
                std::memset(user + at, 0, size);
                std::memcpy(user + at, value.data(), std::min(value.size(), size - 1));
                return true;
            }
            if (name == "szHostName") {
                std::u16string w = testkit::W(value);
                w.resize(16);
                std::memset(user + offsetof(DEVUSERINFO, szHostName), 0, 17 * sizeof(WCHAR));
                std::memcpy(user + offsetof(DEVUSERINFO, szHostName), w.data(), w.size() * sizeof(WCHAR));
                return true;
            }
        }
        if (!base || !field) {
            ADD_FAILURE() << where << ": no device setting " << verb << " " << name;
            return false;
        }
        const long long v = std::atoll(value.c_str());
        std::memcpy(base + field->offset, &v, field->width);  // little-endian: the low bytes
        return true;
    }

    // "pages=3 type=1 tray=32767 staple=0 punch=0 end=0 tab=1 text=Chapter 1": one row of the
    // per-page list (the text last, to the end).
    static ISPERPAGE PerPageRow(const std::string& actionText)
    {
        ISPERPAGE r{};
        r.nPaperSource = 0x7FFF;
        r.TabText.nOrient = 1;
        r.TabText.nPositionH = 1;
        r.TabText.nPositionV = 1;
        std::memcpy(r.TabText.szFontName, u"Arial", 5 * sizeof(WCHAR));
        r.TabText.dwSize = 14;
        std::string text;
        const size_t at = actionText.find("text=");
        const std::string head = at == std::string::npos ? actionText : actionText.substr(0, at);
        if (at != std::string::npos) {
            text = actionText.substr(at + 5);
        }
        std::istringstream in(head);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string k = item.substr(0, eq);
            const std::string v = eq == std::string::npos ? "" : item.substr(eq + 1);
            if (k == "pages") {
                const std::u16string w = testkit::W(v);
                std::memcpy(r.szPageNumber, w.data(), std::min<size_t>(w.size(), kPerPageNumberChars - 1) * 2);
            } else if (k == "type") {
                r.nPrintType = std::atol(v.c_str());
            } else if (k == "tray") {
                r.nPaperSource = std::atol(v.c_str());
            } else if (k == "staple") {
                r.nStaple = static_cast<SHORT>(std::atoi(v.c_str()));
            } else if (k == "punch") {
                r.nHolePunch = static_cast<SHORT>(std::atoi(v.c_str()));
            } else if (k == "end") {
                r.fgStapleEnd = std::atol(v.c_str());
            } else if (k == "tab") {
                r.fgUseTabPaper = std::atol(v.c_str());
            } else if (k == "tabpos") {
                r.TabText.nTabPos = std::atol(v.c_str());
            } else if (k == "orient") {
                r.TabText.nOrient = std::atol(v.c_str());
            } else if (k == "posv") {
                r.TabText.nPositionV = std::atol(v.c_str());
            } else if (k == "posh") {
                r.TabText.nPositionH = std::atol(v.c_str());
            } else if (k == "style") {
                r.TabText.nStyle = std::atol(v.c_str());
            } else if (k == "size") {
                r.TabText.dwSize = static_cast<DWORD>(std::atol(v.c_str()));
            } else if (k == "font") {
                std::memset(r.TabText.szFontName, 0, sizeof r.TabText.szFontName);
                const std::u16string w = testkit::W(v);
                std::memcpy(r.TabText.szFontName, w.data(), std::min<size_t>(w.size(), kTabFontNameChars - 1) * 2);
            }
        }
        const std::u16string w = testkit::W(text);
        std::memcpy(r.TabText.szText, w.data(), std::min<size_t>(w.size(), kTabTextChars - 1) * 2);
        return r;
    }

    // "size=9 width=2225 length=2970 offset=2100 tabs=5 above=10 below=10 gap=2 textpos=0".
    static void TabPaper(INTERSHEETLIST& list, const std::string& actionText)
    {
        // The nine numbers of TABPAPER in their order (the record is packed: copied, not pointed at).
        LONG t[9];
        static_assert(sizeof t == sizeof(TABPAPER));
        BYTE* at = reinterpret_cast<BYTE*>(&list) + offsetof(INTERSHEETLIST, TabPaper);
        std::memcpy(t, at, sizeof t);
        const char* const names[] = {"size", "width", "length", "offset", "tabs", "above", "below", "gap", "textpos"};
        std::istringstream in(actionText);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            for (size_t f = 0; f < std::size(names); ++f) {
                if (eq != std::string::npos && item.compare(0, eq, names[f]) == 0) {
                    t[f] = std::atol(item.c_str() + eq + 1);
                }
            }
        }
        std::memcpy(at, t, sizeof t);
    }

    // An overlay form file whose page is a filled box over the lower half of the printable area
    // (PCL XL operators as the driver records a page), listed as the user's form 1.
    std::string WriteForm(const std::string& name)
    {
        const std::string path = StateDir() + "/form.vfo";
        std::string file(96, '\0');
        std::memcpy(file.data(), "VFO1", 4);
        file[4] = 1;
        file[6] = 96;
        std::memcpy(file.data() + 16, name.data(), std::min<size_t>(name.size(), 63));
        // SetBrushSource RGBColor (0, 0, 0); NewPath; Rectangle, box (600, 3600)-(3600, 6000).
        const unsigned char ops[] = {
            0xC8, 0xC1, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x0B, 0x63,              // SetBrushSource
            0x85,                                                                    // NewPath
            0xE1, 0x58, 0x02, 0x10, 0x0E, 0x10, 0x0E, 0x70, 0x17, 0xF8, 0x42, 0xA0,  // Rectangle
        };
        file.append(reinterpret_cast<const char*>(ops), sizeof ops);
        testkit::WriteFileBytes(path, file);
        WCHAR windows[1024];
        const DWORD n = ZPlat_ToWindowsPath(path.c_str(), windows, 1024);
        HKEY key = nullptr;
        const std::u16string keyPath = std::u16string(u"Software\\") + vendor_ + u"\\" + driverName_ + u"\\" + kPrinter;
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        const DWORD one = 1;
        RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegSetValueExW(key, u"Form1", 0, REG_SZ, reinterpret_cast<const BYTE*>(windows), (n + 1) * sizeof(WCHAR));
        RegCloseKey(key);
        return path;
    }

    // Puts what a row's actions stored back as it was.
    void Undo(const Setup& s)
    {
        if (s.devChanged) {
            SetPrinterData(u"Private DevMode01", devMode01_);
            SetPrinterData(u"Private DevMode02", devMode02_);
        }
        if (s.listWritten) {
            INTERSHEETLIST empty{};
            std::u16string name = kPrinter;
            EXPECT_TRUE(WriteInterSheetList(vendor_, name.c_str(), driverName_, kListNumber, &empty));
        }
        if (s.customPaper) {
            CUSTOMPAPERDATA none{};
            EXPECT_TRUE(SetCustomPaperData(printer_, &none));
        }
        if (s.sheet) {
            // The sheet's OK stored the user's credentials (empty), which the next jobs would take
            // over their settings' own: the user's printer key keeps none, as before.
            const std::u16string keyPath =
                std::u16string(u"Software\\") + vendor_ + u"\\" + driverName_ + u"\\" + kPrinter;
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
                for (const char16_t* sub : {u"Authentication", u"AccountTrack", u"SecurePrint"}) {
                    RegDeleteKeyW(key, sub);
                }
                RegCloseKey(key);
            }
        }
        if (!s.form.empty()) {
            const std::u16string keyPath =
                std::u16string(u"Software\\") + vendor_ + u"\\" + driverName_ + u"\\" + kPrinter;
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
                RegDeleteValueW(key, u"Form1");
                RegDeleteValueW(key, u"FormCount");
                RegCloseKey(key);
            }
        }
    }

    // Builds the row's settings (the DEVMODE, and the device settings, lists and forms the actions
    // store), `given` actions only or all of them.
    bool Build(Setup& s, const Row& row, bool withValue, const std::vector<BYTE>& defaults, const std::string& where)
    {
        s.dm = defaults;
        std::memcpy(&s.dev, devMode01_.data(), devMode01_.size());
        std::memcpy(reinterpret_cast<BYTE*>(&s.dev) + devMode01_.size(), devMode02_.data(), devMode02_.size());
        bool ok = true;
        for (const std::string& set : row.sets) {
            const bool given = set.rfind("given ", 0) == 0;
            if (given || withValue) {
                ok = Apply(s, given ? Trim(set.substr(6)) : set, where) && ok;
            }
        }
        if (s.devChanged) {
            const auto* bytes = reinterpret_cast<const char*>(&s.dev);
            SetPrinterData(u"Private DevMode01", std::string(bytes, devMode01_.size()));
            SetPrinterData(u"Private DevMode02", std::string(bytes + devMode01_.size(), devMode02_.size()));
        }
        if (s.listWritten) {
            std::memcpy(s.list.szListName, u"Settings", 8 * sizeof(WCHAR));
            s.list.dwCount = static_cast<DWORD>(s.rows.size());
            s.list.pPages = s.rows.empty() ? nullptr : s.rows.data();
            std::u16string name = kPrinter;
            EXPECT_TRUE(WriteInterSheetList(vendor_, name.c_str(), driverName_, kListNumber, &s.list));
        }
        return ok;
    }

    std::string port_;
    HANDLE printer_ = nullptr;
    std::vector<HMODULE> modules_;
    WCHAR vendor_[260] = {};
    WCHAR driverName_[260] = {};
    std::string devMode01_, devMode02_;
    MODELINFO* model_ = nullptr;
    DEVOPTIONDEF* options_ = nullptr;
};

// ---------------------------------------------------------------- the test

std::string TablePath() { return testkit::SourceDir() + "/driver/drender/tests/job/settings_to_job.txt"; }

TEST_F(SettingsToJob, EveryFieldHasARow)
{
    const std::vector<Row> rows = ReadTable(TablePath());
    ASSERT_FALSE(rows.empty());
    const char* show = std::getenv("ZUNTAR_SETTINGS_JOB_SHOW");
    const char* only = std::getenv("ZUNTAR_SETTINGS_JOB_ROWS");
    const auto named = [&](const std::string& name) {
        if (show || only) {
            return true;  // a partial run checks its rows only
        }
        return std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return Covers(r.field, name); });
    };

    // Every named field of the settings block but its header has a row.
    const std::set<std::string> header = {"dwSize",      "dwSignature", "dwVersion", "dwOEMDevSize",
                                          "szModelCode", "szPDLName",   "hPrinter"};
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.name[0] != '\0' && !header.count(f.name) && f.type != SettingsFieldType::Handle) {
            EXPECT_TRUE(named(f.name)) << "no row for the settings field " << f.name;
        }
    }
    // Every control of the feature table that edits something is named by a row: by the field its
    // fixed binding points at, or by its key in a row's key column (buttons only open dialogs).
    std::set<std::string> keyed;
    for (const Row& r : rows) {
        keyed.insert(r.keys.begin(), r.keys.end());
    }
    const auto fieldAt = [](WORD offset) -> std::string {
        for (const SettingsField& f : SettingsFieldTable()) {
            if (f.offset == offset && f.name[0]) {
                return f.name;
            }
        }
        return {};
    };
    std::map<std::string, std::string> bound;
    for (const FixedBinding& b : FixedBindings()) {
        bound[b.key] = fieldAt(b.offset);
    }
    for (const FEATUREDEF* d = GetFeatureDefTbl(); d->szFeature[0]; ++d) {
        if (d->nKind == kFeatureButton) {
            continue;
        }
        const std::string key = d->szFeature;
        const auto b = bound.find(key);
        const bool covered =
            show || only || keyed.count(key) || (b != bound.end() && !b->second.empty() && named(b->second));
        EXPECT_TRUE(covered) << "no row for the feature " << key << " (a control of dialog " << d->aDialogs[0] << ")";
    }
    // The job command the field table names for each field is what its row shows: a PJL line or PCL
    // XL operator it adds or takes away, or no job command where the row says the job stays the
    // same.
    for (const SettingsField& f : SettingsFieldTable()) {
        const std::string pattern = SettingsFieldPattern(f.name);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.field == pattern; });
        if (!f.name[0] || !f.rule.job || row == rows.end() || show || only) {
            continue;
        }
        const bool same = std::any_of(row->expects.begin(), row->expects.end(),
                                      [](const std::string& e) { return e.rfind("same:", 0) == 0; });
        const std::string job = f.rule.job;
        EXPECT_EQ(job == "-", same) << f.name << ": job command \"" << job << "\"";
        for (size_t at = 0; job != "-" && at < job.size();) {
            const size_t end = std::min(job.find(", ", at), job.size());
            const std::string command = job.substr(at, end - at);
            at = end + 2;
            if (command == "..." || command == "drawn on the page" || command == "nothing printed") {
                continue;
            }
            const bool shown = std::any_of(row->expects.begin(), row->expects.end(), [&](const std::string& e) {
                const std::string body = e.size() > 4 ? e.substr(e.find(' ') + 1) : std::string();
                return (e.rfind("+pjl", 0) == 0 || e.rfind("-pjl", 0) == 0 || e.rfind("+xl", 0) == 0 ||
                        e.rfind("-xl", 0) == 0) &&
                       body.rfind(command, 0) == 0;
            });
            EXPECT_TRUE(shown) << f.name << ": the job command " << command << " is not in its row";
        }
    }
    // Every installable option of the model has a row ("option.KEY").
    for (const DEVOPTIONDEF* o = options_; o->hd.szKey[0]; ++o) {
        EXPECT_TRUE(named(std::string("option.") + o->hd.szKey)) << "no row for the device option " << o->hd.szKey;
    }
}

// The rows are printed in parts (every kRowParts-th row from the part's number on), each part a test
// of its own, so that the parts run side by side.
// An application may hand CreateDC a DEVMODE of its own making that never passed through the
// printer interface's merge (which brings values back into their ranges and lists): the job from it
// is the job the merged DEVMODE makes, for every ".range" row.
TEST_F(SettingsToJob, OutOfRangeValuesPrintAsTheMergeBringsThem)
{
    const std::string tablePath = TablePath();
    const std::vector<Row> rows = ReadTable(tablePath);
    const std::vector<BYTE> defaults = PrinterDevMode();
    ASSERT_GE(defaults.size(), sizeof(DOCDMODE));
    size_t checked = 0;
    for (const Row& row : rows) {
        const std::string suffix = ".range";
        if (row.field.size() <= suffix.size() ||
            row.field.compare(row.field.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string where = tablePath + ":" + std::to_string(row.line) + ": " + row.field;
        SCOPED_TRACE(where);
        Setup s;
        Build(s, row, true, defaults, where);
        const Printed merged = Print(Merged(s.dm), false);
        const Printed direct = Print(s.dm, false);
        Undo(s);
        EXPECT_FALSE(direct.empty);
        EXPECT_EQ(direct.lines, merged.lines);
        ++checked;
    }
    EXPECT_GE(checked, 15u) << "the table's \".range\" rows";
}

// ---------------------------------------------------------------- the renderer's own check

// The fields of lists that a DEVMODE handed straight to CreateDC keeps though the printer
// interface's merge brings them back, each with the reason.
struct KeptList {
    const char* field;
    const char* why;
};
const KeptList kKeptLists[] = {
    {"nCompressMode", "the renderer reads every image coding (0 none, 2 run-length, 3 delta row, 4 JPEG, any "
                      "other value run-length), more than the sheet's list (3, 4) offers: an application's choice "
                      "is taken"},
};

const KeptList* Kept(const std::string& field)
{
    for (const KeptList& k : kKeptLists) {
        if (field == k.field) {
            return &k;
        }
    }
    return nullptr;
}

// The number a field of the private settings holds.
LONG FieldValue(const OEMDEV& s, const SettingsField& f)
{
    LONG v = 0;
    EXPECT_TRUE(ReadSettingsFieldNumber(reinterpret_cast<const BYTE*>(&s) + f.offset, f.type, &v)) << f.name;
    return v;
}

// The names of the fields in which two blocks differ.
std::string DifferentFields(const OEMDEV& a, const OEMDEV& b)
{
    std::string names;
    const auto* pa = reinterpret_cast<const BYTE*>(&a);
    const auto* pb = reinterpret_cast<const BYTE*>(&b);
    for (const SettingsField& f : SettingsFieldTable()) {
        if (std::memcmp(pa + f.offset, pb + f.offset, f.width) != 0) {
            names += std::string(" ") + (f.name[0] ? f.name : "(unnamed)");
        }
    }
    return names.empty() ? " (none)" : names;
}

class RendererListCheck : public SettingsToJob {
protected:
    void SetUp() override
    {
        SettingsToJob::SetUp();
        // This program's own copy of the settings code, on the model files beside ZUNTAR_U, names
        // the list fields and their lists.
        UiProcDllMain(modules_[0], DLL_PROCESS_ATTACH, nullptr);
        lists_ = SettingsListFields();
        ASSERT_GE(lists_.size(), 40u) << "the model's lists";
    }
    void TearDown() override
    {
        UiProcDllMain(modules_[0], DLL_PROCESS_DETACH, nullptr);
        SettingsToJob::TearDown();
    }

    // The private settings the renderer takes from `dm` (its PDEV's copy, read with ESC_GETPDEV).
    OEMDEV RendererSettings(const std::vector<BYTE>& dm)
    {
        OEMDEV s{};
        HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
        EXPECT_NE(dc, nullptr) << GetLastError();
        if (!dc) {
            return s;
        }
        std::vector<char> pdev(kPdevCopyBytes);
        EXPECT_EQ(ExtEscape(dc, static_cast<int>(ESC_GETPDEV), 0, nullptr, static_cast<int>(pdev.size()), pdev.data()),
                  1);
        std::memcpy(&s, pdev.data() + kPdevOemDev, sizeof s);
        DeleteDC(dc);
        return s;
    }

    std::vector<SettingsListField> lists_;
};

// An application may hand CreateDC a DEVMODE of its own making that never passed through the
// printer interface's merge: the renderer brings every field of a list back as the merge brings it.
// Each list field (ZUNTAR_U's own table of them: the pages' bound lists and the lists no binding
// names) gets an id its list lacks, with the settings its row of the table prints it in; the
// settings the renderer takes from that DEVMODE are, byte for byte, those it takes from the merged
// DEVMODE, the field holds an id of its list, and the two jobs are equal.
TEST_F(RendererListCheck, EveryListFieldIsBroughtBackAsTheMergeBringsIt)
{
    const std::string tablePath = TablePath();
    const std::vector<Row> rows = ReadTable(tablePath);
    const std::vector<BYTE> defaults = PrinterDevMode();
    ASSERT_GE(defaults.size(), sizeof(DOCDMODE));
    size_t kept = 0;
    for (const SettingsListField& list : lists_) {
        SCOPED_TRACE(list.field);
        const SettingsField* f = FindSettingsField(list.field.c_str());
        ASSERT_NE(f, nullptr);
        // An id the list lacks that the field's type holds.
        std::string bad;
        for (LONG candidate : {99, 250, 126, 7, 1000, -3}) {
            std::vector<BYTE> dm = defaults;
            if (std::find(list.ids.begin(), list.ids.end(), candidate) == list.ids.end() &&
                readout::SetDevModePrivateSetting(dm.data(), list.field, std::to_string(candidate)).empty()) {
                bad = std::to_string(candidate);
                break;
            }
        }
        ASSERT_FALSE(bad.empty()) << "no value outside the list fits the field";
        // The settings the field's row of the table prints it in, as the printer interface hands
        // them to the application, which then writes the id into the field.
        Row probe;
        probe.field = list.field;
        for (const Row& row : rows) {
            if (Covers(row.field, list.field)) {
                for (const std::string& set : row.sets) {
                    if (set.rfind("given ", 0) == 0) {
                        probe.sets.push_back(set);
                    }
                }
                break;
            }
        }
        const std::string where = list.field + "=" + bad;
        Setup s;
        Build(s, probe, true, defaults, where);
        const std::vector<BYTE> own = [&] {
            std::vector<BYTE> dm = Merged(s.dm);
            EXPECT_EQ(readout::SetDevModePrivateSetting(dm.data(), list.field, bad), "");
            return dm;
        }();
        const std::vector<BYTE> merged = Merged(own);
        const OEMDEV fromDirect = RendererSettings(own);
        const OEMDEV fromMerged = RendererSettings(merged);
        if (const KeptList* k = Kept(list.field)) {
            ++kept;
            EXPECT_EQ(FieldValue(fromDirect, *f), std::atol(bad.c_str())) << k->why;
            Undo(s);
            continue;
        }
        EXPECT_EQ(std::memcmp(&fromDirect, &fromMerged, sizeof(OEMDEV)), 0)
            << where << ": the renderer's settings differ in" << DifferentFields(fromDirect, fromMerged);
        const LONG taken = FieldValue(fromDirect, *f);
        EXPECT_NE(std::find(list.ids.begin(), list.ids.end(), taken), list.ids.end())
            << where << ": the renderer took " << taken;
        const Printed direct = Print(own, false);
        const Printed viaMerge = Print(merged, false);
        Undo(s);
        EXPECT_FALSE(direct.empty);
        EXPECT_EQ(direct.lines, viaMerge.lines) << where;
    }
    EXPECT_EQ(kept, std::size(kKeptLists)) << "every field kept is a list field";
}

// A DEVMODE whose list fields all hold ids of their lists (each another than its default where the
// list has one) reaches the renderer unchanged when handed straight to CreateDC; the fields the
// public part also carries are left to the private block (no dmFields bit). (The merge is not asked:
// its fix-ups make fields consistent with each other, such as the binding edge with the sheet.)
TEST_F(RendererListCheck, ValuesOfTheListsPassUnchanged)
{
    std::vector<BYTE> dm = PrinterDevMode();
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    auto& doc = *reinterpret_cast<DOCDMODE*>(dm.data());
    doc.dmPublic.dmFields &= ~static_cast<DWORD>(DM_ORIENTATION | DM_PAPERSIZE | DM_MEDIATYPE | DM_COPIES |
                                                 DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DUPLEX);
    const OEMDEV before = doc.oemDev;
    size_t changed = 0;
    for (const SettingsListField& list : lists_) {
        const SettingsField* f = FindSettingsField(list.field.c_str());
        ASSERT_NE(f, nullptr) << list.field;
        const LONG initial = FieldValue(before, *f);
        for (auto id = list.ids.rbegin(); id != list.ids.rend(); ++id) {
            if (*id != initial) {
                ASSERT_EQ(readout::SetDevModePrivateSetting(dm.data(), list.field, std::to_string(*id)), "")
                    << list.field;
                ++changed;
                break;
            }
        }
    }
    EXPECT_GE(changed, 30u);
    const OEMDEV given = doc.oemDev;
    const OEMDEV taken = RendererSettings(dm);
    for (const SettingsListField& list : lists_) {
        const SettingsField* f = FindSettingsField(list.field.c_str());
        EXPECT_EQ(FieldValue(taken, *f), FieldValue(given, *f)) << list.field;
    }
}

// The private settings an application sends with ESC_SETOEMDEV (the printer interface's escape for
// the settings after the login) are held as those of its DEVMODE: a value outside its list and one
// past its fixed limit are brought back as CreateDC brings them.
TEST_F(RendererListCheck, SettingsSentByEscapeAreHeldAsTheDevModesAre)
{
    const std::vector<BYTE> defaults = PrinterDevMode();
    ASSERT_GE(defaults.size(), sizeof(DOCDMODE));
    std::vector<BYTE> own = defaults;
    for (const auto& [field, value] : {std::pair<std::string, std::string>{"nColorMode", "3"},
                                       {"ColorAdjustMFP.MatchAll.nBrightness", "100"},
                                       {"nCopies", "0"}}) {
        ASSERT_EQ(readout::SetDevModePrivateSetting(own.data(), field, value), "") << field;
    }
    const OEMDEV& sent = reinterpret_cast<const DOCDMODE*>(own.data())->oemDev;
    ASSERT_EQ(sent.nColorMode, 3);

    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(defaults.data()));
    ASSERT_NE(dc, nullptr) << GetLastError();
    EXPECT_EQ(ExtEscape(dc, static_cast<int>(ESC_SETOEMDEV), static_cast<int>(sizeof(OEMDEV)),
                        reinterpret_cast<const char*>(&sent), 0, nullptr),
              1);
    std::vector<char> pdev(kPdevCopyBytes);
    EXPECT_EQ(ExtEscape(dc, static_cast<int>(ESC_GETPDEV), 0, nullptr, static_cast<int>(pdev.size()), pdev.data()), 1);
    DeleteDC(dc);
    OEMDEV taken{};
    std::memcpy(&taken, pdev.data() + kPdevOemDev, sizeof taken);

    const OEMDEV fromDevMode = RendererSettings(own);
    EXPECT_EQ(std::memcmp(&taken, &fromDevMode, sizeof(OEMDEV)), 0)
        << "the escape's settings differ in" << DifferentFields(taken, fromDevMode);
    EXPECT_NE(taken.nColorMode, 3);
    EXPECT_EQ(taken.ColorAdjustMFP.MatchAll.nBrightness, 9);
    EXPECT_GE(taken.nCopies, 1);
}

constexpr size_t kRowParts = 4;

class SettingsToJobRows : public SettingsToJob, public testing::WithParamInterface<size_t> {};

TEST_P(SettingsToJobRows, EveryRowReachesTheJobAsTheTableSays)
{
    const std::string tablePath = TablePath();
    const std::vector<Row> rows = ReadTable(tablePath);
    ASSERT_FALSE(rows.empty());
    const char* show = std::getenv("ZUNTAR_SETTINGS_JOB_SHOW");
    const char* only = std::getenv("ZUNTAR_SETTINGS_JOB_ROWS");

    const std::vector<BYTE> defaults = PrinterDevMode();
    ASSERT_GE(defaults.size(), sizeof(DOCDMODE));

    // The jobs without the rows' values, by the actions they were built with.
    std::map<std::string, Printed> bases;
    for (size_t at = GetParam(); at < rows.size(); at += kRowParts) {
        const Row& row = rows[at];
        if (only && row.field.find(only) == std::string::npos) {
            continue;
        }
        const std::string where = tablePath + ":" + std::to_string(row.line) + ": " + row.field;
        SCOPED_TRACE(where);
        bool render = false, same = false, nothing = false, xlAny = false;
        std::vector<std::string> plus, minus;
        for (const std::string& e : row.expects) {
            if (e.rfind("render ", 0) == 0) {
                render = true;
            } else if (e.rfind("same: ", 0) == 0 && e.size() > 6) {
                same = true;
            } else if (e.rfind("nothing: ", 0) == 0 && e.size() > 9) {
                nothing = true;
            } else if (e == "xl changes") {
                xlAny = true;
            } else if (e[0] == '+' || e[0] == '-') {
                (e[0] == '+' ? plus : minus).push_back(e.substr(1));
            } else if (!show) {
                ADD_FAILURE() << "unknown expectation " << e;
            }
        }
        EXPECT_TRUE(show ||
                    (same ? 1 : 0) + (nothing ? 1 : 0) + (!plus.empty() || !minus.empty() || xlAny ? 1 : 0) == 1)
            << "a row says why the job does not change (\"same: ...\"), why nothing is printed (\"nothing: ...\") "
               "or what the job shows";
        EXPECT_FALSE(row.sets.empty()) << "a row sets a value";

        std::string givens;
        for (const std::string& set : row.sets) {
            if (set.rfind("given ", 0) == 0) {
                givens += set + "\n";
            }
        }
        auto base = bases.find(givens);
        if (base == bases.end() || (render && base->second.pages.empty())) {
            Setup s;
            Build(s, row, false, defaults, where);
            Printed p = Print(Merged(s.dm), true);
            Undo(s);
            base = bases.insert_or_assign(givens, std::move(p)).first;
        }
        Setup s;
        Build(s, row, true, defaults, where);
        // Every job renders in pxlrender, which holds it to the protocol; pictures of the drawn rows
        // for people to look at: <build>/pictures/settings_job.
        const Printed job = Print(Merged(s.dm), true, render ? row.field : std::string());
        Undo(s);
        if (nothing || job.empty) {
            if (show) {
                std::printf("%s\n    (nothing printed)\n", where.c_str());
                continue;
            }
            EXPECT_TRUE(nothing && job.empty) << (job.empty ? "nothing was printed" : "a job was printed");
            continue;
        }
        const Diff d = Compare(base->second.lines, job.lines);
        if (show) {
            // Shown instead of checked, for whoever writes the row.
            std::printf("%s\n%s", where.c_str(), ShowDiff(d).c_str());
            if (render) {
                for (size_t i = 0; i < job.pages.size(); ++i) {
                    std::printf("    page %zu: %d x %d\n", i + 1, job.pages[i].width, job.pages[i].height);
                }
                std::printf("    pages %zu\n", job.pages.size());
            }
            continue;
        }
        const auto check = [&](const std::set<std::string>& actual, const std::vector<std::string>& expected,
                               const char* what) {
            for (const std::string& l : actual) {
                if (xlAny && l.rfind("xl ", 0) == 0) {
                    continue;
                }
                const bool listed =
                    std::any_of(expected.begin(), expected.end(), [&](const std::string& e) { return Matches(e, l); });
                EXPECT_TRUE(listed) << what << " but not in the table: " << l << "\n" << ShowDiff(d);
            }
            for (const std::string& e : expected) {
                const bool seen =
                    std::any_of(actual.begin(), actual.end(), [&](const std::string& l) { return Matches(e, l); });
                EXPECT_TRUE(seen) << "the table expects it " << what << ": " << e << "\n" << ShowDiff(d);
            }
        };
        check(d.added, plus, "added");
        check(d.removed, minus, "removed");
        for (const std::string& e : row.expects) {
            if (e.rfind("render ", 0) == 0) {
                CheckPicture(e, job, base->second, where);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, SettingsToJobRows, testing::Range<size_t>(0, kRowParts));

}  // namespace
