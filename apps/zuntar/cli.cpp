/*
 * Helpers that the subcommands share: messages on stderr, reading and writing the files a user
 * names, finding the driver folder, and converting between UTF-8 and UTF-16. Utf8Length is the
 * base of the text checks: Shown and IsUtf8 both walk a string by its result, and Fail passes its
 * message through Shown. The file helpers return an empty string for success and one line of
 * explanation otherwise. The only state kept here is the folder given to SetDriverDir, which has
 * to be set before the first DriverDir call that should see it.
 */
#include "zuntar/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "platctl/gdi_control.h"

namespace zuntar {
namespace {
// Empty means not set: DriverDir then goes on to the environment and the program's own location.
std::string g_driverDir;
}

void ShowLogged(const char* message, void*) { std::fprintf(stderr, "zuntar: %s\n", message); }

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zuntar: %s\n", Shown(message).c_str());
    return 1;
}

// `at` must lie inside `text`: at the end the byte reads as 0 and would count as a character of
// length 1.
size_t Utf8Length(std::string_view text, size_t at)
{
    // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off by the
    // end gives 0 without bounds checks of its own.
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    const auto tail = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return tail(at + 1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = byte(at + 1);
        // After E0 a second byte below A0 would be overlong (under U+0800); after ED one from A0
        // up would be a surrogate (U+D800 to U+DFFF).
        const bool ok = (lead == 0xE0 ? second >= 0xA0 : true) && (lead == 0xED ? second < 0xA0 : true);
        return ok && tail(at + 1) && tail(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = byte(at + 1);
        // F0 needs 90 or more to reach U+10000, and F4 less than 90 to stay within U+10FFFF.
        const bool ok = (lead == 0xF0 ? second >= 0x90 : true) && (lead == 0xF4 ? second < 0x90 : true);
        return ok && tail(at + 1) && tail(at + 2) && tail(at + 3) ? 4 : 0;
    }
    return 0;
}

int ReportMissingCharacters()
{
    constexpr int kNamed = 16;  // the characters named; the rest are counted
    UINT codes[kNamed] = {};
    const int count = ZPlat_GdiTakeMissingCharacters(codes, kNamed);
    if (count <= 0) {
        return 0;
    }
    std::string list;
    for (int i = 0; i < std::min(count, kNamed); ++i) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", codes[i]);
        std::u16string one;
        // Above U+FFFF a surrogate pair is needed: U+13000 less 0x10000 is 0x3000, giving D80C and
        // DC00.
        if (codes[i] > 0xFFFF) {
            one = {static_cast<char16_t>(0xD800 + ((codes[i] - 0x10000) >> 10)),
                   static_cast<char16_t>(0xDC00 + ((codes[i] - 0x10000) & 0x3FF))};
        } else {
            one = {static_cast<char16_t>(codes[i])};
        }
        list += (i ? ", " : "") + std::string(hex) + " (" + Utf8(one) + ")";
    }
    if (count > kNamed) {
        list += " and " + std::to_string(count - kNamed) + " more";
    }
    std::fprintf(stderr, "zuntar: warning: no installed face has the character%s %s: %s\n", count == 1 ? "" : "s",
                 Shown(list).c_str(), count == 1 ? "it is drawn as an empty box" : "they are drawn as empty boxes");
    return kMissingCharacters;
}

std::string Shown(const std::string& text)
{
    std::string out;
    char hex[12];
    for (size_t at = 0; at < text.size();) {
        const size_t n = Utf8Length(text, at);
        const auto lead = static_cast<unsigned char>(text[at]);
        // A bad byte is escaped alone and the scan resumes at the next one, so E2 82 41 comes out
        // as \xE2\x82A and the valid "A" survives.
        if (n == 0 || (n == 1 && (lead < 0x20 || lead == 0x7F))) {
            std::snprintf(hex, sizeof hex, "\\x%02X", lead);
            out += hex;
            ++at;
            continue;
        }
        if (n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            std::snprintf(hex, sizeof hex, "\\u00%02X", static_cast<unsigned char>(text[at + 1]));
            out += hex;
        } else {
            out.append(text, at, n);
        }
        at += n;
    }
    return out;
}

bool IsUtf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t n = Utf8Length(text, at);
        if (n == 0) {
            return false;
        }
        at += n;
    }
    return true;
}

std::string ReadRegularFile(const std::string& path, unsigned long long maxBytes, const std::string& limit,
                            std::string& out)
{
    // The reader of every file a user names: not waiting (opening a FIFO would wait for a writer
    // before it could be refused), regular files of the user's or root's, read once.
    const infile::ReadResult r = infile::ReadWholeFile(path, maxBytes, out);
    switch (r.refusal) {
    case infile::Refusal::None:
        return {};
    case infile::Refusal::NotRegular:
    case infile::Refusal::Folder:
        return path + " is not a regular file";
    case infile::Refusal::TooLarge:
        return path + " holds " + std::to_string(r.size) + " bytes; " + limit;
    case infile::Refusal::Changed:
        return path + " changed while read";
    default:
        return "cannot read " + path + ": " + r.problem;
    }
}

std::string CheckOutput(const std::string& path, bool force, const std::string& option)
{
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link counts as existing too. When lstat
    // fails for whatever reason, the decision is left to TargetProblem.
    if (!force && lstat(path.c_str(), &st) == 0) {
        return (option.empty() ? "" : option + " ") + path + " exists (--force replaces it)";
    }
    const std::string problem = outfile::TargetProblem(path, outfile::Ownership::User);
    return problem.empty() ? std::string() : "cannot write " + path + ": " + problem;
}

bool TakeFlag(Args& args, const std::string& flag)
{
    // std::remove keeps the order of the other arguments. `found` is worked out before the erase,
    // which invalidates `end`.
    const auto end = std::remove(args.begin(), args.end(), flag);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

std::string WriteUserFile(const std::string& path, std::string_view bytes, mode_t mode, bool force)
{
    outfile::OutputFile file;
    std::string error = file.Open(path, mode, outfile::Ownership::User);
    if (error.empty()) {
        error = file.Write(bytes.data(), bytes.size());
    }
    // Nothing is committed after a failed open or write. This function does not look for an
    // existing file itself, so without `force` it relies on CommitNew to keep one.
    if (error.empty()) {
        error = force ? file.Commit() : file.CommitNew();
    }
    return error;
}

// Written by length, so percent signs and null bytes in the report have no special effect.
void Print(const std::string& report) { std::fwrite(report.data(), 1, report.size(), stdout); }

void SetDriverDir(const std::string& dir) { g_driverDir = dir; }

std::string DriverDir()
{
    if (!g_driverDir.empty()) {
        return g_driverDir;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ZUNTAR_DRIVER_DIR"); env && *env) {
        return env;
    }
    char self[4096];
    // readlink adds no terminator, so the string below is built from the length it returns.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return "driver";
    }
    std::string exe(self, static_cast<size_t>(n));
    // <build>/apps/zuntar/zuntar -> <build>/driver
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    // Two levels up from the program's folder: /b/apps/zuntar, /b/apps, /b. The slash test stops
    // early for a program near the root, where `dir` may already be empty.
    for (int i = 0; i < 2 && dir.find('/') != std::string::npos; ++i) {
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return dir + "/driver";
}

std::u16string Wide(const std::string& utf8)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // in `n`; empty or failing input gives an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    }
    return out;
}

std::string Utf8(const std::u16string& utf16)
{
    // Measured first and then converted, as in Wide.
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    }
    return out;
}

std::u16string WindowsPath(const std::string& posixPath)
{
    WCHAR buf[4096];
    DWORD n = ZPlat_ToWindowsPath(posixPath.c_str(), buf, 4096);
    return std::u16string(buf, n);
}

}  // namespace zuntar
