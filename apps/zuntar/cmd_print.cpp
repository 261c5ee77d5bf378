// zuntar print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH] FILE...: prints files
// the way an application does. The options go into a copy of the printer's DEVMODE and through the
// printer interface's merge (DocumentPropertiesW), a printer DC is made with the result (CreateDCW),
// and each file's pages are drawn with GDI between StartDocW and EndDoc, so the driver set turns
// them into the PJL + PCL XL job that lands where the printer's port sends it, or in --output. A job
// that makes an overlay form (bCreateForm on) prints nothing: its first page goes into the form file
// that --form-file names (print/print_form.h), and exit status 3 says when no form was made.
//
// Exit status: 0 printed; 1 bad arguments or options (nothing printed); 2 an input file cannot be
// read or is of a type this command does not print (nothing printed); 3 the driver or the spooler
// failed the job, or the printer asked for a login at print time that --login did not answer, that
// the login dialog did not take as given or that the printer refused, the message saying which step
// (no job file left where a complete one is expected). A picture found damaged while
// it is drawn ends the job with status 2 and no job file. Text files are read as a stream
// (a chunk at a time, pages drawn as they are laid out, so the memory held does not grow with the
// file) and laid out in print/text_layout.h; pictures are decoded in bands by
// print/picture.h.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "platctl/control.h"
#include "platctl/gdi_control.h"
#include "readout/readout.h"
#include "winplat/devmode.h"
#include "winplat/gdi.h"
#include "winplat/spooler.h"
#include "zuntar/cli.h"
#include "zuntar/print/job_sheets.h"
#include "zuntar/print/picture.h"
#include "zuntar/print/picture_spill.h"
#include "zuntar/print/print_form.h"
#include "zuntar/print/print_login.h"
#include "zuntar/print/print_options.h"
#include "zuntar/print/text_layout.h"
#include "zuntar/store_cli.h"

namespace zuntar {
namespace {

constexpr int kBadArguments = 1;
constexpr int kBadInput = 2;
constexpr int kJobFailed = 3;

// Files are read whole (pictures) or as a stream of chunks (text); a larger one is refused.
constexpr size_t kMaxInputBytes = 256u << 20;
constexpr size_t kTextChunkBytes = 64u << 10;
// Pictures are decoded and drawn in bands of rows of about this many bytes (at least a row each).
constexpr size_t kBandBytes = 4u << 20;
// Blocks up to this size come from the heap and stay there when freed (RunPrint).
constexpr int kKeptBlockBytes = 32 << 20;
// A job of more pages than this shows its progress on a terminal.
constexpr int kQuietPages = 3;
// The default face of text files.
constexpr const char16_t* kDefaultFace = u"Courier New";
constexpr DWORD kNotSupported = 0xFFFFFFFF;

int FailWith(int status, const std::string& message)
{
    Fail(message);
    return status;
}

// ---------------------------------------------------------------- the DEVMODE

// The paper codes and names the printer offers (DeviceCapabilitiesW).
struct Paper {
    WORD code;
    std::string name;
};

std::vector<Paper> PrinterPapers(const std::u16string& printer)
{
    const DWORD count = static_cast<DWORD>(DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, nullptr, nullptr));
    if (count == kNotSupported || count == 0) {
        return {};
    }
    std::vector<WORD> codes(count);
    std::vector<WCHAR> names(size_t(count) * 64);
    if (static_cast<DWORD>(DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS,
                                               reinterpret_cast<LPWSTR>(codes.data()), nullptr)) != count ||
        static_cast<DWORD>(DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERNAMES, names.data(), nullptr)) !=
            count) {
        return {};
    }
    std::vector<Paper> papers;
    for (DWORD i = 0; i < count; ++i) {
        const WCHAR* name = names.data() + size_t(i) * 64;
        papers.push_back({codes[i], Utf8(std::u16string(name, std::find(name, name + 64, u'\0')))});
    }
    return papers;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The N-up code of the settings block for a number of pages a side (1: none).
int NupCode(int pages)
{
    static constexpr int kPages[] = {0, 2, 4, 6, 9, 16};
    for (int code = 1; code < 6; ++code) {
        if (kPages[code] == pages) {
            return code;
        }
    }
    return 0;
}

// The settings the options changed, their values judged before the merge (JobDevMode) and made
// consistent by it, go through the model's rules between settings as changes of their controls on
// the printer's sheet would (its questions answered Yes, the printer's device settings), as zuntar
// printer settings --set does: a combination the rules refuse prints nothing; values the rules
// change go into the job, so that it never carries a combination they forbid, and each is said on
// stderr, as is a setting asked for by name that the job does not get as asked (the merge keeps the
// settings consistent too: a staple position follows the binding). `requested` is the block the
// options were written into, `merged` the printer interface's result, which holds the judged
// settings afterwards.
int JudgeJobOptions(HANDLE printer, const std::u16string& name, const std::vector<BYTE>& defaults,
                    const std::vector<BYTE>& requested, std::vector<BYTE>& merged)
{
    const std::vector<std::string> changed = readout::ChangedPrivateSettings(defaults.data(), merged.data());
    if (changed.empty()) {
        return 0;
    }
    std::vector<BYTE> judged = merged;
    const readout::RulesCheck rules = readout::CheckSettingsAgainstRules(
        WindowsPath(DriverDir() + "/ZUNTAR_U.DLL").c_str(), printer, defaults.data(), judged.data(), changed, true);
    if (!rules.opened) {
        return FailWith(kJobFailed, "ZUNTAR_U.DLL of the driver folder " + DriverDir() +
                                        " cannot be used to check the options against the model's rules");
    }
    std::string because;
    if (rules.refused) {
        return FailWith(kBadArguments,
                        "the model's rules refuse the options: " + rules.warning + ": nothing is printed");
    }
    std::vector<std::string> questions;
    for (const std::string& q : rules.questions) {
        if (std::find(questions.begin(), questions.end(), q) == questions.end()) {
            questions.push_back(q);
            because += (because.empty() ? "" : "; ") + q;
        }
    }
    if (!rules.forced.empty()) {
        // The public fields are made again from the judged private settings.
        reinterpret_cast<DEVMODEW*>(judged.data())->dmFields = 0;
        if (FetchDevMode(printer, name, judged.data(), merged) != 0) {
            return kJobFailed;
        }
    }
    const std::string why = because.empty() ? "the driver keeps the settings consistent" : because;
    const std::vector<std::string> named = readout::ChangedPrivateSettings(defaults.data(), requested.data());
    for (const std::string& field : named) {
        const std::string asked = readout::GetDevModePrivateSetting(requested.data(), field);
        const std::string got = readout::GetDevModePrivateSetting(merged.data(), field);
        if (asked != got) {
            std::fprintf(stderr, "zuntar: note: the job has %s %s, not %s as asked: %s\n", field.c_str(), got.c_str(),
                         asked.c_str(), why.c_str());
        }
    }
    for (const std::string& forced : rules.forced) {
        const std::string field = forced.substr(0, forced.find(' '));
        if (std::find(named.begin(), named.end(), field) == named.end()) {
            std::fprintf(stderr, "zuntar: note: the job has %s %s: %s\n", field.c_str(),
                         forced.substr(std::min(forced.size(), field.size() + 1)).c_str(), why.c_str());
        }
    }
    return 0;
}

// The printer's defaults with the options applied, merged and normalised by the printer interface
// as an application's DEVMODE is, then judged by the model's rules (JudgeJobOptions). 0, or the
// failing exit status (the reason printed).
int JobDevMode(HANDLE printer, const std::u16string& name, const print::PrintOptions& o, std::vector<BYTE>& merged)
{
    std::vector<BYTE> dm;
    if (FetchDevMode(printer, name, nullptr, dm) != 0) {
        return kJobFailed;
    }
    if (dm.size() < kDriverDevModeSize) {
        return FailWith(kJobFailed, "the printer interface of \"" + Utf8(name) + "\" gives no private settings");
    }
    const std::vector<BYTE> defaults = dm;
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    // Only the public fields given here are merged; the others come from the private settings.
    pub->dmFields = 0;
    if (o.copies) {
        const DWORD max = static_cast<DWORD>(DeviceCapabilitiesW(name.c_str(), nullptr, DC_COPIES, nullptr, nullptr));
        if (max != kNotSupported && static_cast<DWORD>(o.copies) > max) {
            return FailWith(kBadArguments, "option -n takes 1 to " + std::to_string(max) + " copies on \"" +
                                               Utf8(name) + "\", not " + std::to_string(o.copies));
        }
        pub->dmCopies = static_cast<SHORT>(o.copies);
        pub->dmFields |= DM_COPIES;
    }
    if (o.duplex) {
        if (o.duplex != DMDUP_SIMPLEX && DeviceCapabilitiesW(name.c_str(), nullptr, DC_DUPLEX, nullptr, nullptr) != 1) {
            return FailWith(kBadArguments, "option sides takes one-sided only on \"" + Utf8(name) + "\"");
        }
        pub->dmDuplex = static_cast<SHORT>(o.duplex);
        pub->dmFields |= DM_DUPLEX;
    }
    if (o.orientation) {
        pub->dmOrientation = static_cast<SHORT>(o.orientation);
        pub->dmFields |= DM_ORIENTATION;
    }
    if (!o.media.empty()) {
        const std::vector<Paper> papers = PrinterPapers(name);
        const auto it =
            std::find_if(papers.begin(), papers.end(), [&](const Paper& p) { return SameName(p.name, o.media); });
        if (it == papers.end()) {
            std::string names;
            for (const Paper& p : papers) {
                names += (names.empty() ? "" : ", ") + p.name;
            }
            return FailWith(kBadArguments, "option media takes one of the papers of \"" + Utf8(name) + "\" (" + names +
                                               "), not \"" + o.media + "\"");
        }
        pub->dmPaperSize = static_cast<SHORT>(it->code);
        pub->dmFields |= DM_PAPERSIZE;
    }
    // Options that only the private settings carry, then the private settings named by hand.
    std::vector<std::pair<std::string, std::string>> settings;
    if (o.numberUp) {
        settings.emplace_back("bNup", o.numberUp > 1 ? "1" : "0");
        if (o.numberUp > 1) {
            settings.emplace_back("nNup", std::to_string(NupCode(o.numberUp)));
        }
    }
    if (o.colorMode >= 0) {
        settings.emplace_back("nColorMode", std::to_string(o.colorMode));
    }
    if (o.collate >= 0) {
        settings.emplace_back("bCollate", std::to_string(o.collate));
    }
    // The custom size: its size, given by -o sizPaper.cx and sizPaper.cy, is judged with it.
    if ((pub->dmFields & DM_PAPERSIZE) && pub->dmPaperSize == DMPAPER_USER) {
        settings.emplace_back("nPaperSize", std::to_string(DMPAPER_USER));
    }
    settings.insert(settings.end(), o.privateSettings.begin(), o.privateSettings.end());
    std::vector<std::string> changed;
    for (const auto& [field, value] : settings) {
        const std::string error = readout::SetDevModePrivateSetting(dm.data(), field, value);
        if (error.rfind("no private setting", 0) == 0) {
            return FailWith(kBadArguments, "unknown option " + field +
                                               ": -o takes the options of zuntar print --help, or a private "
                                               "setting by the name zuntar printer defaults --all shows");
        }
        if (!error.empty()) {
            return FailWith(kBadArguments, "option " + error);
        }
        changed.push_back(field);
    }
    // Each value within what the sheet offers for its field, the fields that only mean something
    // with it brought along, as `printer settings --set` judges them.
    if (!changed.empty()) {
        const std::vector<std::string> asked = changed;
        const readout::SettingsJudgement judged = readout::JudgeChangedSettings(
            WindowsPath(DriverDir() + "/ZUNTAR_U.DLL").c_str(), printer, dm.data(), changed);
        if (!judged.opened) {
            return FailWith(kJobFailed, "ZUNTAR_U.DLL of the driver folder " + DriverDir() +
                                            " cannot be used to check the settings");
        }
        if (!judged.refused.empty()) {
            std::string text;
            for (const std::string& line : judged.refused) {
                text += (text.empty() ? "" : "; ") + line;
            }
            return FailWith(kBadArguments, "option " + text + "; nothing is printed");
        }
        changed = asked;
    }
    // The custom size is the one the settings hold for it (the public part carries the size).
    if ((pub->dmFields & DM_PAPERSIZE) && pub->dmPaperSize == DMPAPER_USER) {
        const bool sized = std::find(changed.begin(), changed.end(), "sizPaper.cx") != changed.end() ||
                           std::find(changed.begin(), changed.end(), "sizPaper.cy") != changed.end();
        const auto size = [&](const char* field) {
            return static_cast<SHORT>(std::atoi(readout::GetDevModePrivateSetting(dm.data(), field).c_str()));
        };
        pub->dmPaperWidth = size(sized ? "sizPaper.cx" : "sizInUserDefPaperMM.cx");
        pub->dmPaperLength = size(sized ? "sizPaper.cy" : "sizInUserDefPaperMM.cy");
    }
    if (FetchDevMode(printer, name, dm.data(), merged) != 0) {
        return kJobFailed;
    }
    // The combination judged by the model's rules; a value asked for by name that the rules or the
    // printer interface's merge (its consistency rules and fix-ups) changed is named with what prints.
    return JudgeJobOptions(printer, name, defaults, dm, merged);
}

// ---------------------------------------------------------------- inputs

// An open file descriptor, closed with its owner.
class FileHold {
public:
    FileHold() = default;
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    FileHold(FileHold&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~FileHold()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    void Reset(int fd)
    {
        FileHold old(std::move(*this));
        fd_ = fd;
    }
    int Get() const { return fd_; }

private:
    int fd_ = -1;
};

// A file of the job: a text, read as a stream from the file held open since it was checked (once
// to see that it is text, once to count its pages where the count is needed, once to print them),
// or one picture.
struct Input {
    std::string path;
    FileHold fd;        // a text's file
    int textPages = 0;  // counted once the face is known
    bool isPicture = false;
    std::vector<std::uint8_t> file;          // a picture's file, which its reader reads
    std::unique_ptr<PictureReader> picture;  // opened, its pixels decoded as it is drawn
};

// Reads up to `size` bytes; the count (0 at the end of the file), or -1 with errno set.
ssize_t ReadSome(int fd, void* into, size_t size)
{
    for (;;) {
        const ssize_t n = read(fd, into, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

// Opens a regular file of at most kMaxInputBytes, decided on before it is opened (the one reader's
// rules, any owner's file: printing a file another user shares is normal use). Empty when done;
// else why not.
std::string OpenInput(const std::string& path, FileHold& file)
{
    struct stat st {};
    infile::ReadResult refused;
    file.Reset(infile::OpenFile(path, {.maxBytes = kMaxInputBytes, .usersOwn = false}, st, refused));
    switch (refused.refusal) {
    case infile::Refusal::None:
        return {};
    case infile::Refusal::Folder:
        return "it is a folder";
    case infile::Refusal::NotRegular:
        return "it is not a regular file";
    case infile::Refusal::TooLarge:
        return "larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
    default:
        return refused.error ? std::strerror(refused.error) : refused.problem;
    }
}

// Appends the rest of an open file to `bytes`, up to kMaxInputBytes in all. Empty when done; else
// why not.
std::string ReadRest(int fd, std::vector<std::uint8_t>& bytes)
{
    // Room for the file as it is now, so that the bytes are not moved as they grow.
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) <= kMaxInputBytes) {
        bytes.reserve(static_cast<size_t>(st.st_size));
    }
    std::uint8_t chunk[kTextChunkBytes];
    for (;;) {
        const ssize_t n = ReadSome(fd, chunk, sizeof chunk);
        if (n < 0) {
            return std::strerror(errno);
        }
        if (n == 0) {
            return {};
        }
        if (bytes.size() + static_cast<size_t>(n) > kMaxInputBytes) {
            return "larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

// A text file from its start, decoded and laid out as it is read, a chunk at a time, into `pager`.
// Empty when done (also when the pager stopped); else why the file could not be read.
std::string StreamText(int fd, print::TextPager& pager)
{
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return std::strerror(errno);
    }
    const auto chunk = std::make_unique_for_overwrite<char[]>(kTextChunkBytes);  // filled by each read
    print::TextDecoder decoder;
    std::u16string text;
    for (;;) {
        const ssize_t n = ReadSome(fd, chunk.get(), kTextChunkBytes);
        if (n < 0) {
            return std::strerror(errno);
        }
        text.clear();
        decoder.Feed(std::string_view(chunk.get(), static_cast<size_t>(n)), n == 0, text);
        if (!pager.Feed(text)) {
            return {};
        }
        if (n == 0) {
            pager.Finish();
            return {};
        }
    }
}

// The user's private temporary folder as a POSIX path; empty when the platform has none.
std::string UserTempFolder()
{
    WCHAR folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    char posix[4096];
    if (length == 0 || length >= MAX_PATH || ZPlat_ToPosixPath(folder, posix, sizeof posix) == 0) {
        return {};
    }
    return posix;
}

// Every input opened and recognised: pictures read and their headers checked, text files read
// through once to see that they are text. 0, or the failing exit status. A picture is known by its
// signature, whatever its name.
int ReadInputs(const std::vector<std::string>& paths, std::vector<Input>& inputs)
{
    const auto cannotRead = [](const std::string& path, const std::string& error) {
        return FailWith(kBadInput, "cannot read " + path + ": " + error);
    };
    bool spillSet = false;
    for (const std::string& path : paths) {
        Input input;
        input.path = path;
        if (std::string error = OpenInput(path, input.fd); !error.empty()) {
            return cannotRead(path, error);
        }
        // Filled by each read: only what a read gave is looked at.
        const auto chunk = std::make_unique_for_overwrite<char[]>(kTextChunkBytes);
        const ssize_t n = ReadSome(input.fd.Get(), chunk.get(), kTextChunkBytes);
        if (n < 0) {
            return cannotRead(path, std::strerror(errno));
        }
        if (n == 0) {
            return FailWith(kBadInput, path + ": the file is empty");
        }
        const auto* start = reinterpret_cast<const std::uint8_t*>(chunk.get());
        if (SniffPicture(start, static_cast<size_t>(n)) != PictureKind::Unknown) {
            input.file.assign(start, start + n);
            if (std::string error = ReadRest(input.fd.Get(), input.file); !error.empty()) {
                return cannotRead(path, error);
            }
            input.fd.Reset(-1);
            if (!spillSet) {
                // What a picture's decoder needs whole past a little memory (a progressive JPEG's
                // coefficients, an interlaced PNG's passes) goes to a file of the user's private
                // temporary folder.
                SetPictureSpill(UserTempFolder());
                spillSet = true;
            }
            std::string reason;
            input.picture = OpenPicture(input.file.data(), input.file.size(), reason);
            if (!input.picture) {
                return FailWith(kBadInput, path + ": " + reason);
            }
            input.isPicture = true;
        } else {
            // Checked a chunk at a time: a text is never held whole.
            bool text = print::LooksLikeText(std::string_view(chunk.get(), static_cast<size_t>(n)));
            for (ssize_t more = 1; text && more > 0;) {
                more = ReadSome(input.fd.Get(), chunk.get(), kTextChunkBytes);
                if (more < 0) {
                    return cannotRead(path, std::strerror(errno));
                }
                text = print::LooksLikeText(std::string_view(chunk.get(), static_cast<size_t>(more)));
            }
            if (!text) {
                return FailWith(kBadInput, path + ": not a file zuntar print reads (it reads text files and PNG, JPEG "
                                                  "and PNM pictures)");
            }
        }
        inputs.push_back(std::move(input));
    }
    return 0;
}

// ---------------------------------------------------------------- drawing

// The text face of a printer DC: its size from the characters per inch, its line pitch from the
// lines per inch.
struct TextFace {
    HFONT font = nullptr;
    int pitch = 1;
    ~TextFace()
    {
        if (font) {
            DeleteObject(font);
        }
    }
};

bool MakeTextFace(HDC dc, const print::PrintOptions& o, TextFace& face)
{
    LOGFONTW lf{};
    // A monospaced face's advance is some 0.6 of its em: 10 characters an inch is a 12-point face.
    lf.lfHeight = -std::max(1, GetDeviceCaps(dc, LOGPIXELSX) * 10 / (6 * o.cpi));
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const std::u16string faceName = o.font.empty() ? std::u16string(kDefaultFace) : Wide(o.font);
    std::copy_n(faceName.begin(), std::min<size_t>(faceName.size(), LF_FACESIZE - 1), lf.lfFaceName);
    face.font = CreateFontIndirectW(&lf);
    face.pitch = std::max(1, GetDeviceCaps(dc, LOGPIXELSY) / o.lpi);
    return face.font != nullptr;
}

// The measures of the face selected into a printer DC.
print::TextMeasure MeasureOn(HDC dc)
{
    print::TextMeasure m;
    m.lineWidth = GetDeviceCaps(dc, HORZRES);
    m.width = [dc](std::u16string_view text) {
        SIZE size{};
        return GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &size)
                   ? static_cast<int>(size.cx)
                   : 0;
    };
    m.fit = [dc](std::u16string_view text, int room) -> size_t {
        INT fits = 0;
        SIZE size{};
        if (!GetTextExtentExPointW(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                                   std::max(room, 0), &fits, nullptr, &size)) {
            return text.size();
        }
        return static_cast<size_t>(std::max(fits, 0));
    };
    return m;
}

// The lines of a page of the face.
size_t LinesPerPage(HDC dc, const TextFace& face)
{
    return static_cast<size_t>(std::max(1, GetDeviceCaps(dc, VERTRES) / face.pitch));
}

// Counts the pages of every text input, read through once more and laid out (the pages are not
// kept). 0, or the failing exit
// status.
int CountTextPages(HDC dc, const TextFace& face, std::vector<Input>& inputs)
{
    const HGDIOBJ old = SelectObject(dc, face.font);
    const print::TextMeasure measure = MeasureOn(dc);
    int status = 0;
    for (Input& input : inputs) {
        if (input.isPicture) {
            continue;
        }
        print::TextPager pager(LinesPerPage(dc, face), measure, [&](print::TextPage&&) {
            ++input.textPages;
            return true;
        });
        if (std::string error = StreamText(input.fd.Get(), pager); !error.empty()) {
            status = FailWith(kBadInput, "cannot read " + input.path + ": " + error);
            break;
        }
    }
    SelectObject(dc, old);
    return status;
}

// The face a printer DC takes for the text face's name: empty when it is the name asked for (in any
// case), else the face it stands in with.
std::string FaceUsedInstead(HDC dc, const TextFace& face, const std::u16string& asked)
{
    const HGDIOBJ old = SelectObject(dc, face.font);
    WCHAR used[LF_FACESIZE] = {};
    const int n = GetTextFaceW(dc, LF_FACESIZE, used);
    SelectObject(dc, old);
    const std::u16string got(used, static_cast<size_t>(std::max(n, 0)));
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    const bool same =
        got.size() == asked.size() &&
        std::equal(got.begin(), got.end(), asked.begin(), [&](char16_t a, char16_t b) { return fold(a) == fold(b); });
    return same || got.empty() ? std::string() : Utf8(got);
}

bool DrawTextPage(HDC dc, const TextFace& face, const print::TextPage& page)
{
    const HGDIOBJ old = SelectObject(dc, face.font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    const print::TextMeasure measure = MeasureOn(dc);
    bool ok = true;
    for (size_t i = 0; i < page.size(); ++i) {
        for (const print::TextRun& run : print::PlaceLine(page[i], measure)) {
            ok = TextOutW(dc, run.x, static_cast<int>(i) * face.pitch, run.text.c_str(),
                          static_cast<int>(run.text.size())) &&
                 ok;
        }
    }
    SelectObject(dc, old);
    return ok;
}

// The memory pictures' bands are decoded into, kept from one picture page to the next. Every page
// of it is written by a picture's first band. It is mapped on 2 MiB boundaries, asked for as huge
// pages and made at once: on a virtual machine that fills a process's page tables as the process
// first touches each page, a 4 KiB page costs a trip to the host at its first write (about 5 us,
// even made beforehand), a huge page one trip for 512 of them. Small pages where the kernel gives no
// huge ones (each made at its first write where it cannot make them at once); from the heap when
// no mapping is had.
class BandMemory {
public:
    BandMemory() = default;
    ~BandMemory() { Release(); }
    BandMemory(const BandMemory&) = delete;
    BandMemory& operator=(const BandMemory&) = delete;
    // At least `bytes` bytes, their contents undefined.
    std::uint8_t* Get(size_t bytes)
    {
        if (bytes > bytes_) {
            Release();
            if (!Map(bytes)) {
                heap_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
            }
            bytes_ = bytes;
        }
        return mapped_ ? mapped_ : heap_.get();
    }

private:
    static constexpr size_t kHugePage = size_t(2) << 20;

    // `bytes` rounded up to whole huge pages, mapped on a huge page's boundary; false when the
    // kernel gives no mapping.
    bool Map(size_t bytes)
    {
        const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) {
            return false;
        }
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        // The slack before and after the aligned block goes back at once.
        if (aligned > start) {
            munmap(raw, aligned - start);
        }
        const std::uintptr_t end = start + size + kHugePage;
        if (end > aligned + size) {
            munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        }
        // Both are wishes: a kernel without huge pages, or without making pages at once, refuses
        // them and the mapping serves as it is.
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
        mapped_ = reinterpret_cast<std::uint8_t*>(aligned);
        mappedBytes_ = size;
        return true;
    }
    void Release()
    {
        if (mapped_) {
            munmap(mapped_, mappedBytes_);
        }
        mapped_ = nullptr;
        mappedBytes_ = 0;
        heap_.reset();
        bytes_ = 0;
    }
    size_t bytes_ = 0;
    std::uint8_t* mapped_ = nullptr;
    size_t mappedBytes_ = 0;
    std::unique_ptr<std::uint8_t[]> heap_;
};

// A picture on its own page, centred on the printable area: at the size its resolution gives it
// (made smaller to fit when it is too large), or without a resolution or with fit-to-page as large
// as the printable area takes, keeping its aspect ratio either way. It is decoded a band of rows at
// a time, each band a 24-bit bottom-up DIB drawn with its own StretchDIBits into its share of the
// picture's rectangle (source rows r0..r1 onto the rows from y + r0 x h / height on), so that the
// memory held is a band's whatever the picture's size; the driver may send each band as JPEG. A
// picture of one band is drawn as it always was. false with `damage` set when the picture turns out
// truncated or damaged, with it empty when the driver failed.
bool DrawPicturePage(HDC dc, PictureReader& p, bool fitToPage, BandMemory& memory, std::string& damage)
{
    const int areaWidth = GetDeviceCaps(dc, HORZRES), areaHeight = GetDeviceCaps(dc, VERTRES);
    const bool ownSize = !fitToPage && p.dpiX > 0 && p.dpiY > 0;
    const double width = ownSize ? p.width * GetDeviceCaps(dc, LOGPIXELSX) / p.dpiX : p.width;
    const double height = ownSize ? p.height * GetDeviceCaps(dc, LOGPIXELSY) / p.dpiY : p.height;
    double scale = std::min(areaWidth / width, areaHeight / height);
    if (ownSize) {
        scale = std::min(scale, 1.0);
    }
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    const int left = (areaWidth - w) / 2, top = (areaHeight - h) / 2;
    const size_t rowBytes = PictureRowBytes(p.width);
    const std::uint32_t bandRows = static_cast<std::uint32_t>(std::clamp<size_t>(kBandBytes / rowBytes, 1, p.height));
    // Written whole by each band before it is drawn.
    std::uint8_t* const band = memory.Get(rowBytes * bandRows);
    const auto rowAt = [&](std::uint32_t r) { return static_cast<int>(std::int64_t(r) * h / p.height); };
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(p.width);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    for (std::uint32_t r0 = 0; r0 < p.height; r0 += bandRows) {
        const std::uint32_t rows = std::min(bandRows, p.height - r0);
        if (!p.ReadBand(rows, band, damage)) {
            return false;
        }
        const int y0 = rowAt(r0), y1 = rowAt(r0 + rows);
        if (y1 == y0) {
            continue;  // a band that a reduction leaves no row of
        }
        info.bmiHeader.biHeight = static_cast<LONG>(rows);  // bottom-up
        if (StretchDIBits(dc, left, top + y0, w, y1 - y0, 0, 0, static_cast<int>(p.width), static_cast<int>(rows), band,
                          &info, DIB_RGB_COLORS, SRCCOPY) <= 0) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- output

// A folder only the owner may enter, beside --output, that the spooler delivers the job into (its
// file then renamed or linked into place as the output); removed with what it holds. It is held in
// the state (ZPlat_HoldWorkPath) before it is made, so that should the command be killed, the next
// command that opens the state removes it.
class JobFolder {
public:
    ~JobFolder()
    {
        if (!path_.empty()) {
            unlink(JobPath().c_str());
            rmdir(path_.c_str());
        }
        if (!held_.empty()) {
            ZPlat_ReleaseWorkPath(held_.c_str());
        }
    }
    std::string Make(const std::string& output)
    {
        const size_t slash = output.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash ? slash : 1);
        char* absolute = realpath(folder.c_str(), nullptr);
        if (!absolute) {
            return "cannot write " + output + ": " + std::strerror(errno);
        }
        const std::string base = std::string(absolute) + (std::strcmp(absolute, "/") == 0 ? "" : "/");
        std::free(absolute);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string random = outfile::RandomName();
            if (random.empty()) {
                return "cannot write " + output + ": no random name for the job's folder: " + std::strerror(errno);
            }
            const std::string name = base + ".zuntar-print-" + random;
            if (!ZPlat_HoldWorkPath(name.c_str())) {
                return "cannot write " + output +
                       ": the state cannot record the job's folder: " + ErrorText(GetLastError());
            }
            held_ = name;
            if (mkdir(name.c_str(), 0700) == 0) {
                path_ = name;
                return {};
            }
            if (errno != EEXIST) {
                return "cannot write " + output + ": cannot make a folder for the job in " + folder + ": " +
                       std::strerror(errno);
            }
            ZPlat_ReleaseWorkPath(name.c_str());
            held_.clear();
        }
        return "cannot write " + output + ": no free name for the job's folder in " + folder;
    }
    const std::string& Path() const { return path_; }
    // The job's file in the folder, where the spooler delivers it.
    static constexpr const char* kJobFile = "job.prn";
    std::string JobPath() const { return path_ + "/" + kJobFile; }

private:
    std::string path_;  // made
    std::string held_;  // held in the state
};

unsigned long long FileSize(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

std::string Plural(unsigned long long n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The progress line on a terminal: the page being drawn.
class Progress {
public:
    explicit Progress(int pages) : pages_(pages), shown_(pages > kQuietPages && isatty(STDERR_FILENO)) {}
    ~Progress()
    {
        if (shown_) {
            std::fprintf(stderr, "\r\033[K");
        }
    }
    void Page(int at)
    {
        if (shown_) {
            std::fprintf(stderr, "\rzuntar: printing page %d of %d", at, pages_);
            std::fflush(stderr);
        }
    }

private:
    int pages_;
    bool shown_;
};

// A printer DC, deleted at the end (a document still open is aborted then).
struct DcHold {
    HDC dc;
    ~DcHold() { DeleteDC(dc); }
};

// The start of the job reads one snapshot of the store: the printer, its settings, the driver's
// modules and the document events' questions at StartDoc (the user's login, credentials and the
// device's address, asked by several of them) share one read transaction instead of opening one
// each. A write (the job's own record, a default printer made) ends the shared transaction first,
// and the reads after it see the write. Ended once the job has started, before anything the job's
// pages or another process may change is looked at.
class StartSnapshot {
public:
    StartSnapshot() { ZPlat_StoreBeginRead(); }
    ~StartSnapshot() { End(); }
    StartSnapshot(const StartSnapshot&) = delete;
    StartSnapshot& operator=(const StartSnapshot&) = delete;
    void End()
    {
        if (open_) {
            open_ = false;
            ZPlat_StoreEndRead();
        }
    }

private:
    bool open_ = true;
};

// An open printer, closed at the end.
struct PrinterHandle {
    HANDLE h = nullptr;
    ~PrinterHandle()
    {
        if (h) {
            ClosePrinter(h);
        }
    }
};

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the spooler holds job `jobId` as cancelled (the driver cancels a refused job at its start).
bool JobCancelled(HANDLE printer, DWORD jobId)
{
    // Room for the record and its texts as a job has them, so that one call answers; asked again
    // with the size the spooler names when they are longer.
    std::vector<BYTE> info(4096);
    DWORD needed = 0;
    bool got = GetJobW(printer, jobId, 1, info.data(), static_cast<DWORD>(info.size()), &needed);
    if (!got && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > info.size()) {
        info.resize(needed);
        got = GetJobW(printer, jobId, 1, info.data(), needed, &needed);
    }
    return got && (reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status &
                   (JOB_STATUS_DELETED | JOB_STATUS_DELETING)) != 0;
}

// What stands at `path`: the file and its state (none when there is nothing).
struct FileState {
    bool there = false;
    ino_t inode = 0;
    struct timespec changed {};
    bool operator==(const FileState& o) const
    {
        return there == o.there && inode == o.inode && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};
FileState StateOf(const std::string& path)
{
    FileState f;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        f = {true, st.st_ino, st.st_ctim};
    }
    return f;
}

// Ends a job that makes an overlay form: the driver's form-file dialog answered from --form-file and
// --form-name, and the form written there (the job itself prints nothing). 0 when the form was
// written; else why not (exit status 3; the driver's log line, shown above, says more).
int EndFormJob(HDC dc, const std::u16string& name, const std::string& path, const print::PrintOptions& o, int pages)
{
    const FileState before = StateOf(path);
    bool asked = false;
    bool answered = false;
    std::string why;
    {
        const print::FormFileResponder responder(path, o.formName, o.force);
        EndDoc(dc);
        asked = responder.Asked();
        answered = responder.Answered();
        why = responder.Reason();
    }
    const std::string printer = "printer \"" + Utf8(name) + "\"";
    if (!asked) {
        return FailWith(kJobFailed, printer + " did not ask for the overlay form's file: no form was made");
    }
    if (!answered) {
        return FailWith(kJobFailed, printer + " did not take --form-file as given (" + why + "): no form was made");
    }
    const FileState after = StateOf(path);
    if (!after.there || after == before) {
        return FailWith(kJobFailed, printer + " did not write the overlay form to " + path);
    }
    std::printf("\"%s\": overlay form \"%s\" made of page 1 of %s: %s\n", Shown(Utf8(name)).c_str(),
                Shown(o.formName).c_str(), Plural(pages, "page").c_str(), Shown(path).c_str());
    return 0;
}

// The reason in the last line the driver logged at a job's login ("MODULE: PRINTER: TEXT", with
// "the job is cancelled at its login: " before the reason in ZUNTAR_C's lines); empty without one.
std::string LoggedReason(const std::vector<std::string>& lines, const std::string& printer)
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const size_t at = it->find(": " + printer + ": ");
        if (it->rfind("ZUNTAR_", 0) != 0 || at == std::string::npos) {
            continue;
        }
        std::string why = it->substr(at + printer.size() + 4);
        static const std::string kCancelled = "the job is cancelled at its login: ";
        if (why.rfind(kCancelled, 0) == 0) {
            why.erase(0, kCancelled.size());
        }
        return why;
    }
    return {};
}

void ShowHelp()
{
    std::printf("usage: zuntar print [-P PRINTER] [-n COPIES] [-o NAME=VALUE]... [--output PATH [--force]]\n"
                "                   [--form-file PATH [--form-name NAME] [--force]] [--login FILE|-] FILE...\n\n"
                "Prints text files (UTF-8; form feeds break pages, tabs every 8 columns of the text's measured\n"
                "width) and PNG, JPEG and PNM pictures (one a page, fitted to the printable area) through the\n"
                "printer's driver into one job where the printer's port sends it, or into PATH.\n\noptions:\n%s\n"
                "exit status: 0 printed, 1 bad arguments or options, 2 a file cannot be read or printed,\n"
                "3 the driver or the spooler failed the job\n",
                print::PrintOptionTable().c_str());
}

}  // namespace

int RunPrint(const Args& args)
{
    // Every band of a picture has buffers of its own all the way to the job (the band's DIB as the
    // engine takes it, the driver's reduction and image rows), freed after the band and asked for
    // again by the next. Kept in the heap, not handed back to the system, they are the same memory
    // band after band; as a mapping of their own each, every page of them would be faulted in anew
    // for every band, which costs more than the rest of the work on a large photo. What is kept is
    // bounded by the trim threshold.
    mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kKeptBlockBytes);
    print::PrintOptions o;
    if (std::string error = print::ParsePrintArgs(args, o); !error.empty()) {
        return FailWith(kBadArguments, error);
    }
    if (o.help) {
        ShowHelp();
        return 0;
    }
    // Without -o job-name the first file's name names the job, and goes into it as it is or not at all.
    if (o.jobName.empty() && !o.files.empty()) {
        if (std::string refused = print::RefusedJobName(BaseName(o.files.front())); !refused.empty()) {
            return FailWith(kBadArguments, "the job's name, the first file's name, " + refused +
                                               ": name the job with -o job-name=NAME");
        }
    }
    // --output: the target is checked before anything else, and the folder the spooler delivers the
    // job into made once the state can hold it.
    if (!o.output.empty()) {
        if (std::string error = CheckOutput(o.output, o.force, "--output"); !error.empty()) {
            return FailWith(kBadArguments, error);
        }
    }
    // --login: read and checked before anything prints.
    print::LoginAnswer login;
    if (!o.login.empty()) {
        if (std::string error = print::ReadLoginAnswer(o.login, login); !error.empty()) {
            return FailWith(kBadArguments, error);
        }
    }
    if (int rc = CheckStore(); rc != 0) {
        return rc;
    }
    StartSnapshot snapshot;
    if (int rc = EnsurePrinter(); rc != 0) {
        return kJobFailed;
    }
    JobFolder jobFolder;
    if (!o.output.empty()) {
        if (std::string error = jobFolder.Make(o.output); !error.empty()) {
            return FailWith(kJobFailed, error);
        }
    }
    std::u16string name = o.printer.empty() ? DefaultPrinter() : Wide(o.printer);
    if (name.empty()) {
        return FailWith(kBadArguments, "no default printer; name one with -P (zuntar printer list)");
    }
    PrinterHandle printer;
    if (!OpenPrinterW(name.data(), &printer.h, nullptr)) {
        PrinterFail("printer \"" + Utf8(name) + "\"", GetLastError());
        return kBadArguments;
    }
    const ConfigDllHold hold(printer.h);
    std::vector<BYTE> devmode;
    if (int rc = JobDevMode(printer.h, name, o, devmode); rc != 0) {
        return rc;
    }
    // A job that makes an overlay form prints nothing: at its end the driver asks for the form's
    // file, and --form-file answers. Either both or neither.
    const bool makesForm = readout::GetDevModePrivateSetting(devmode.data(), "bCreateForm") == "1";
    const std::string formPath = o.formFile.empty() ? std::string() : print::FormFilePath(o.formFile);
    if (makesForm && formPath.empty()) {
        return FailWith(kBadArguments, "printer \"" + Utf8(name) +
                                           "\" makes an overlay form of this job (bCreateForm is on) and asks for "
                                           "the form's file at the job's end: give --form-file PATH");
    }
    if (!makesForm && !formPath.empty()) {
        return FailWith(kBadArguments, "--form-file answers a job that makes an overlay form: give -o bCreateForm=1");
    }
    if (!formPath.empty()) {
        if (std::string error = CheckOutput(formPath, o.force, "--form-file"); !error.empty()) {
            return FailWith(kBadArguments, error);
        }
    }
    std::vector<Input> inputs;
    if (int rc = ReadInputs(o.files, inputs); rc != 0) {
        return rc;
    }

    const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
    HDC dc = CreateDCW(nullptr, name.c_str(), nullptr, dm);
    if (!dc) {
        return FailWith(kJobFailed,
                        "the driver made no printer DC for \"" + Utf8(name) + "\": " + ErrorText(GetLastError()));
    }
    const DcHold dcHold{dc};
    TextFace face;
    if (!MakeTextFace(dc, o, face)) {
        return FailWith(kJobFailed, "no font for the face " + (o.font.empty() ? Utf8(kDefaultFace) : o.font));
    }
    const bool anyText = std::any_of(inputs.begin(), inputs.end(), [](const Input& i) { return !i.isPicture; });
    if (!o.font.empty() && anyText) {
        // A face the system does not have is stood in for by another: the text prints all the same,
        // and the command says in which face.
        if (const std::string used = FaceUsedInstead(dc, face, Wide(o.font)); !used.empty()) {
            std::fprintf(stderr, "zuntar: note: the system has no face \"%s\": text is printed in \"%s\"\n",
                         Shown(o.font).c_str(), Shown(used).c_str());
        }
    }
    // The pages are counted first only where the count is needed before the job: for page ranges,
    // which must select a page, and for the progress line on a terminal. Otherwise a job that turns
    // out to have no page is abandoned at its end.
    const bool counted = !o.pageRanges.empty() || isatty(STDERR_FILENO);
    int number = 0, selected = 0;
    if (counted) {
        if (int rc = CountTextPages(dc, face, inputs); rc != 0) {
            return rc;
        }
        for (const Input& input : inputs) {
            for (int page = 0; page < (input.isPicture ? 1 : input.textPages); ++page) {
                selected += print::IsPageSelected(o.pageRanges, ++number) ? 1 : 0;
            }
        }
        if (selected == 0) {
            return FailWith(kBadArguments, "option page-ranges selects none of the job's " + Plural(number, "page"));
        }
    }

    const std::u16string docName = Wide(o.jobName.empty() ? BaseName(o.files.front()) : o.jobName);
    const std::u16string outputPath = o.output.empty() ? std::u16string() : WindowsPath(jobFolder.JobPath());
    DOCINFOW doc{sizeof(DOCINFOW), docName.c_str(), outputPath.empty() ? nullptr : outputPath.c_str(), nullptr, 0};
    // The printer's login at the start of the job is answered from --login, or by nobody.
    std::string loginRefused;
    std::string loginNotice;
    std::string loginNote;
    bool loginAsked = false;
    int jobId = 0;
    ZPlat_GdiTakeMissingCharacters(nullptr, 0);  // only the job's text counts
    // What the driver logs while it starts the job (its login) is held back: a job cancelled there
    // is said in one line, with the driver's reason.
    std::vector<std::string> loginLog;
    {
        const print::LoginResponder responder(login.given ? &login : nullptr);
        ZPlat_SetLogSink(
            [](const char* message, void* lines) { static_cast<std::vector<std::string>*>(lines)->push_back(message); },
            &loginLog);
        jobId = StartDocW(dc, &doc);
        ZPlat_SetLogSink(ShowLogged, nullptr);
        loginRefused = responder.Failed() ? responder.Reason() : std::string();
        loginNotice = responder.Notice();
        loginNote = responder.TakenNote();
        loginAsked = responder.Asked();
    }
    snapshot.End();
    login.Wipe();
    // A job the driver cancelled at its start was cancelled at its login, or for a stored setting
    // it does not take (a per-page list), which its lines in the log name. At the login, without a
    // dialog, the driver's message says why, or else its last line in the log.
    const bool cancelledAtStart = jobId > 0 && JobCancelled(printer.h, static_cast<DWORD>(jobId));
    if (loginRefused.empty() && cancelledAtStart) {
        const std::string why = !loginNotice.empty() ? loginNotice : LoggedReason(loginLog, Utf8(name));
        if (why.empty() && !loginLog.empty()) {
            for (const std::string& line : loginLog) {
                ShowLogged(line.c_str(), nullptr);
            }
            loginRefused = "cancelled the job at its start";
        } else {
            loginRefused = why.empty() ? "cancelled the job at its login" : "cancelled the job at its login: " + why;
        }
    }
    if (loginRefused.empty()) {
        for (const std::string& line : loginLog) {
            ShowLogged(line.c_str(), nullptr);
        }
    }
    if (login.given && !loginAsked && loginRefused.empty()) {
        // The printer logs in with what is stored for the user: the answers were not used.
        std::fprintf(stderr, "zuntar: note: printer \"%s\" asks for no login at print time: --login was not used\n",
                     Shown(Utf8(name)).c_str());
    }
    if (!loginRefused.empty()) {
        // The driver has cancelled the job: nothing is drawn and nothing is left of it.
        if (jobId > 0) {
            AbortDoc(dc);
        }
        return FailWith(kJobFailed, "printer " + Utf8(name) + " " + loginRefused);
    }
    if (jobId <= 0) {
        // The store says which file or folder refused the job, when one did.
        const DWORD error = GetLastError();
        char reason[1024];
        const bool named = ZPlat_StoreLastReason(reason, sizeof reason) != 0;
        return FailWith(kJobFailed,
                        "the job did not start: " + ErrorText(error) + (named ? ": " + std::string(reason) : ""));
    }
    if (!loginNote.empty()) {
        // The login dialog took the answers and said something of them (defaults standing in for
        // items left empty): relayed as the dialog said it.
        std::fprintf(stderr, "zuntar: note: printer \"%s\" took the login of --login: %s\n", Shown(Utf8(name)).c_str(),
                     Shown(loginNote).c_str());
    }
    // The pages in order, each text laid out again as it is read and its pages drawn as they come;
    // the first failure abandons the job.
    int pages = 0;
    {
        Progress progress(selected);
        number = 0;
        // The face stays selected while the pages are drawn, so that the layout between them
        // measures in it (DrawTextPage selects it again and leaves it so).
        SelectObject(dc, face.font);
        const print::TextMeasure measure = MeasureOn(dc);
        BandMemory bands;
        int failed = 0;
        // Draws one page of the job; false (with `failed` set and the reason printed) to stop.
        const auto drawPage = [&](const Input& input, const print::TextPage* text) {
            if (!print::IsPageSelected(o.pageRanges, ++number)) {
                return true;
            }
            progress.Page(++pages);
            std::string damage;
            const bool ok = StartPage(dc) > 0 &&
                            (input.isPicture ? DrawPicturePage(dc, *input.picture, o.fitToPage, bands, damage)
                                             : DrawTextPage(dc, face, *text)) &&
                            EndPage(dc) > 0;
            if (!damage.empty()) {
                // A picture damaged past what was drawn of it: the job is abandoned, as it would
                // have been had the damage been found before it started.
                AbortDoc(dc);
                failed = FailWith(kBadInput, input.path + ": " + damage);
                return false;
            }
            if (ok && input.isPicture && !input.picture->warning.empty()) {
                std::fprintf(stderr, "zuntar: warning: %s: %s; printed as far as it decodes\n",
                             Shown(input.path).c_str(), Shown(input.picture->warning).c_str());
            }
            if (!ok) {
                const DWORD error = GetLastError();
                AbortDoc(dc);
                failed =
                    FailWith(kJobFailed, "the driver failed page " + std::to_string(number) + ": " + ErrorText(error));
                return false;
            }
            return true;
        };
        for (const Input& input : inputs) {
            if (input.isPicture) {
                if (!drawPage(input, nullptr)) {
                    return failed;
                }
                continue;
            }
            print::TextPager pager(LinesPerPage(dc, face), measure,
                                   [&](print::TextPage&& page) { return drawPage(input, &page); });
            if (std::string error = StreamText(input.fd.Get(), pager); !error.empty()) {
                AbortDoc(dc);
                return FailWith(kBadInput, "cannot read " + input.path + ": " + error);
            }
            if (failed) {
                return failed;
            }
        }
    }
    if (pages == 0) {
        AbortDoc(dc);
        return FailWith(kBadArguments, "option page-ranges selects none of the job's " + Plural(number, "page"));
    }
    if (makesForm) {
        return EndFormJob(dc, name, formPath, o, pages);
    }
    if (EndDoc(dc) <= 0) {
        return FailWith(kJobFailed, "the job did not end: " + ErrorText(GetLastError()));
    }
    char jobFile[4096] = {};
    const DWORD length = ZPlat_GetJobFile(printer.h, static_cast<DWORD>(jobId), jobFile, sizeof jobFile);
    if (length == 0 || length >= sizeof jobFile) {
        return FailWith(kJobFailed, "the spooler tells no file of the job");
    }
    std::string path = jobFile;
    const unsigned long long bytes = FileSize(path);
    if (!o.output.empty()) {
        // The spooler delivered the job whole and synced into the job's folder: that file becomes
        // the output, renamed (or linked) into place, without a copy.
        outfile::OutputFile output;
        std::string error = path == jobFolder.JobPath()
                                ? output.Adopt(o.output, outfile::kPrivateMode, outfile::Ownership::User,
                                               jobFolder.Path(), JobFolder::kJobFile)
                                : "the spooler delivered the job to " + path + ", not to " + jobFolder.JobPath();
        if (error.empty()) {
            error = o.force ? output.Commit() : output.CommitNew();
        }
        if (!error.empty()) {
            return FailWith(kJobFailed, error);
        }
        path = o.output;
    }

    // The sheets the job takes out of the printer, as the job itself holds them.
    unsigned long long sheets = 0;
    if (std::string error; !print::CountJobSheets(path, sheets, error)) {
        return FailWith(kJobFailed, "the job the driver made cannot be read back: " + error);
    }
    std::printf("\"%s\": %s, %s, %s: %s\n", Shown(Utf8(name)).c_str(), Plural(pages, "page").c_str(),
                Plural(sheets, "sheet").c_str(), Plural(bytes, "byte").c_str(), Shown(path).c_str());
    // The job is whole; characters of its text (the files', the watermark's, the tabs') that no
    // installed face has were printed as empty boxes, and the command names them.
    return ReportMissingCharacters();
}

}  // namespace zuntar
