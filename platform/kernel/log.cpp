// The log: OutputDebugStringW's messages, one line each, in the state folder's zuntar.log and to the
// program's sink (platctl/control.h).
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/internal.h"
#include "outfile/input_file.h"
#include "outfile/output_file.h"

namespace zplat {
namespace {

constexpr char kLogFileName[] = "zuntar.log";

struct LogState {
    std::mutex lock;
    ZPLAT_LOG_SINK sink = nullptr;
    void* context = nullptr;
    bool toFile = true;
};

LogState& L()
{
    static LogState* s = new LogState;
    return *s;
}

// The message on one line: control characters as \xHH.
std::string OneLine(const std::string& message)
{
    std::string out;
    for (unsigned char c : message) {
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void AppendToFile(const std::string& message)
{
    const std::string dir = StateDir();
    if (dir.empty()) {
        return;
    }
    const std::string path = dir + "/" + kLogFileName;
    // The log as it stands, decided on before it is opened (a regular file of the user's, no link),
    // else made new: nothing put in its place (a FIFO would hold every command up) is opened.
    struct stat st {};
    infile::ReadResult refused;
    int fd = infile::OpenFile(path, {.followLinks = false, .access = O_WRONLY | O_APPEND}, st, refused);
    if (fd < 0 && refused.refusal == infile::Refusal::Missing) {
        fd = outfile::CreateNewFile(path, 0600, O_WRONLY | O_APPEND);
    }
    if (fd < 0) {
        return;
    }
    char stamp[32] = {};
    const time_t now = time(nullptr);
    struct tm utc {};
    gmtime_r(&now, &utc);
    strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string line = std::string(stamp) + " " + std::to_string(getpid()) + " " + program_invocation_short_name +
                             ": " + message + "\n";
    // One write per line, so that lines of several processes do not mix.
    const ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

}  // namespace

void Log(const std::string& message)
{
    const std::string line = OneLine(message);
    const int savedErrno = errno;
    std::lock_guard<std::mutex> g(L().lock);
    if (L().toFile) {
        AppendToFile(line);
    }
    if (L().sink) {
        L().sink(line.c_str(), L().context);
    }
    errno = savedErrno;
}

}  // namespace zplat

using namespace zplat;

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (lpOutputString) {
        const DWORD saved = GetLastError();
        Log(Utf16ToUtf8(WideFromPtr(lpOutputString, 32767)));
        SetLastError(saved);
    }
}

void ZPlat_SetLogSink(ZPLAT_LOG_SINK sink, void* context)
{
    std::lock_guard<std::mutex> g(L().lock);
    L().sink = sink;
    L().context = context;
}

void ZPlat_SetLogFile(BOOL on)
{
    std::lock_guard<std::mutex> g(L().lock);
    L().toFile = on != FALSE;
}
