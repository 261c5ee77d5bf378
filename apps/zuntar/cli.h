// Shared pieces of the zuntar command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platctl/control.h"
#include "winplat/windows.h"

namespace zuntar {

// Arguments of one subcommand, after its name.
using Args = std::vector<std::string>;

// A subcommand: name, one line of help, and the function that runs it (exit status).
struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Args& args);
};

// Prints "zuntar: MESSAGE" on stderr (control characters escaped, see Shown) and returns the
// failing exit status.
int Fail(const std::string& message);

// The exit status of a command that did its work but drew text with characters that no face of
// the machine has (each drawn as an empty box), where it would otherwise exit with 0.
constexpr int kMissingCharacters = 4;

// Names on stderr the characters that the text drawn since the last call (printed, or painted into
// a picture) held and that no face of the machine has, each as U+XXXX with the character itself
// ("zuntar: warning: no installed face has the characters U+13000 (...): they are drawn as empty
// boxes"), and forgets them: kMissingCharacters when there were any, else 0.
int ReportMissingCharacters();

// UTF-8 text safe to show on a terminal: control characters (C0, DEL and C1) written as \xHH or
// \u00HH, bytes that are not UTF-8 as \xHH.
std::string Shown(const std::string& text);
// The length of the well-formed UTF-8 sequence at text[at], 0 when none starts there.
size_t Utf8Length(std::string_view text, size_t at);
// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool IsUtf8(const std::string& text);

// The whole of a regular file of the user's (or root's) of at most `maxBytes`, read through the
// reader of every file a user names (outfile/input_file.h: never waiting on a FIFO, never reading a
// device): empty, or what is wrong ("PATH is not a regular file", "PATH holds N bytes; " + `limit`
// for a file too large, "cannot read PATH: it belongs to user id N, ...").
std::string ReadRegularFile(const std::string& path, unsigned long long maxBytes, const std::string& limit,
                            std::string& out);

// Why the command may not write the file `path` that the user named with `option` ("--output", or
// empty for a plain argument): one line, empty when it may. An existing file is replaced only with
// `force`; what stands there, and its folder, must be what the output-file writer takes for a
// user's own file (outfile/output_file.h): a regular file of the user's, or none, in a folder
// nobody else can write.
std::string CheckOutput(const std::string& path, bool force, const std::string& option = {});

// Takes every `flag` ("--force") out of `args`: whether there was one.
bool TakeFlag(Args& args, const std::string& flag);

// Writes a file the user named, whole (outfile/output_file.h, the user's own file): over an existing
// one only with `force`. Empty when written, else one line saying why not.
std::string WriteUserFile(const std::string& path, std::string_view bytes, mode_t mode, bool force);

// The log sink of the command: what the driver and the platform log (a damaged model file, say) is
// shown on stderr as it happens, "zuntar: MESSAGE".
void ShowLogged(const char* message, void* context);

// Writes a report (readout/readout.h) to stdout as it is.
void Print(const std::string& report);

// The driver output folder (POSIX path): --driver-dir, else ZUNTAR_DRIVER_DIR, else the
// "driver" folder beside this program's build folder.
std::string DriverDir();
void SetDriverDir(const std::string& dir);

std::u16string Wide(const std::string& utf8);
std::string Utf8(const std::u16string& utf16);
std::u16string WindowsPath(const std::string& posixPath);

// The whole text of a window or control (an edit's text, a caption).
inline std::u16string WindowText(HWND window)
{
    const int n = GetWindowTextLengthW(window);
    std::u16string text(static_cast<size_t>(n > 0 ? n : 0) + 1, u'\0');
    const int got = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

}  // namespace zuntar
