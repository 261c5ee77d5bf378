#include "zuntar/print/login_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "readout/readout.h"
#include "zuntar/cli.h"

namespace zuntar::print {

namespace {

constexpr size_t kMaxAnswerBytes = 4096;
constexpr size_t kMaxValueBytes = 256;
// All of `fd`, at most kMaxAnswerBytes; false when more or unreadable.
bool ReadAll(int fd, std::string& out)
{
    char buf[512];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            std::memset(buf, 0, sizeof buf);
            return false;
        }
        if (n == 0) {
            break;
        }
        if (out.size() + static_cast<size_t>(n) > kMaxAnswerBytes) {
            std::memset(buf, 0, sizeof buf);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    std::memset(buf, 0, sizeof buf);
    return true;
}

// Whether the answers name who logs in; empty when they do, else what is wrong.
std::string CheckWhoLogsIn(const LoginAnswer& a)
{
    bool anyItem = false;
    for (bool has : a.hasItem) {
        anyItem = anyItem || has;
    }
    if (a.hasUser && a.user.empty()) {
        return "user= gives no name: give the user's name, or public=yes";
    }
    if (a.isPublic && (a.hasUser || a.hasPassword || anyItem)) {
        return "public=yes logs in as the public user: it takes no user, password or item.N";
    }
    if (a.hasPassword && !a.hasUser) {
        return "password= without user=: give the user whose password it is";
    }
    if (!a.isPublic && !a.hasUser && !anyItem && a.department.empty() && a.departmentPassword.empty()) {
        return "no login given: give user=NAME (with password=), public=yes, department=NAME or item.N=VALUE";
    }
    return {};
}

// Why the text of answer `index` (as AnswerIndex numbers them) cannot be taken as given, never
// repeating it; empty when it can. The names go into the job between the quotes of its PJL lines
// and, through the ANSI code page, into the device's login; the middle-server items go to the
// device as they are. Passwords are enciphered on both ways: any text.
std::string RefusedAnswer(int index, const std::string& value)
{
    const bool name = index == 0 || index == 2;
    if (!name && index < 6) {
        return {};
    }
    std::u16string wide = Wide(value);
    std::string why;
    if (const std::string character =
            readout::RefusedTextCharacter(wide, name ? readout::TextWay::PjlString : readout::TextWay::Device);
        !character.empty()) {
        why = "holds " + character + ", which the printer cannot take";
    } else if (name && !readout::FitsAnsiCodePage(wide)) {
        why = "holds characters that the system's code page (" + std::to_string(GetACP()) +
              ") lacks, which the printer's login cannot take";
    }
    // A middle-server value may be a secret.
    volatile char16_t* p = wide.data();
    for (size_t i = 0; i < wide.size(); ++i) {
        p[i] = 0;
    }
    return why;
}

// The number that `digits` is when it is 1 to 3 decimal digits and nothing else; else -1.
int SmallNumber(const std::string& digits)
{
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::atoi(digits.c_str());
}

// Which answer `key` names: 0-4 the texts and the server, 5 public, 6 + N - 1 item.N; -1 for an
// item.N whose N is not 1-10, -2 for no known name.
int AnswerIndex(const std::string& key)
{
    static const char* const kNames[] = {"user", "password", "department", "department-password", "server", "public"};
    for (int i = 0; i < 6; ++i) {
        if (key == kNames[i]) {
            return i;
        }
    }
    if (key.rfind("item.", 0) == 0) {
        const int n = SmallNumber(key.substr(5));
        return n >= 1 && n <= kLoginItems ? 6 + n - 1 : -1;
    }
    return -2;
}

std::string Parse(const std::string& text, LoginAnswer& out)
{
    bool seen[6 + kLoginItems] = {};
    // A byte-order mark (as some editors save UTF-8) begins the text; it is no part of the first line.
    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    size_t from = text.compare(0, sizeof kByteOrderMark - 1, kByteOrderMark) == 0 ? sizeof kByteOrderMark - 1 : 0;
    int line = 0;
    while (from <= text.size()) {
        size_t nl = text.find('\n', from);
        if (nl == std::string::npos) {
            nl = text.size();
        }
        std::string l = text.substr(from, nl - from);
        from = nl + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        if (l.empty() || l[0] == '#') {
            WipeString(l);
            if (nl == text.size()) {
                break;
            }
            continue;
        }
        const size_t eq = l.find('=');
        std::string key = eq == std::string::npos ? std::string() : l.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : l.substr(eq + 1);
        WipeString(l);
        const int index = AnswerIndex(key);
        // Only a known name is repeated in a reason: anything else on the line may be a secret.
        const std::string at = "line " + std::to_string(line);
        std::string error;
        if (eq == std::string::npos) {
            error = at + " is not NAME=VALUE";
        } else if (index == -2) {
            error = at + ": unknown name (user, password, department, department-password, server, public, item.N)";
        } else if (index == -1) {
            error = at + ": item.N takes a number N from 1 to 10";
        } else if (seen[index]) {
            error = at + ": " + key + " is given a second time";
        } else if (value.size() > kMaxValueBytes || value.find('\0') != std::string::npos) {
            error =
                at + ": the value of " + key + " is not a text of at most " + std::to_string(kMaxValueBytes) + " bytes";
        } else if (!IsUtf8(value)) {
            error = at + ": the value of " + key + " is not UTF-8 text";
        } else if (std::string refused = RefusedAnswer(index, value); !refused.empty()) {
            error = at + ": " + key + " " + refused;
        } else if (index == 4) {
            const int n = SmallNumber(value);
            if (n < 1 || n > 20) {
                error = at + ": server takes a number from 1 to 20";
            } else {
                out.server = n;
            }
        } else if (index == 5) {
            if (value != "yes" && value != "no") {
                error = at + ": public takes yes or no";
            } else {
                out.isPublic = value == "yes";
            }
        } else {
            std::string* const texts[] = {&out.user, &out.password, &out.department, &out.departmentPassword};
            bool* const given[] = {&out.hasUser, &out.hasPassword, &out.hasDepartment, &out.hasDepartmentPassword};
            *(index < 4 ? texts[index] : &out.items[index - 6]) = value;
            *(index < 4 ? given[index] : &out.hasItem[index - 6]) = true;
        }
        if (index >= 0) {
            seen[index] = true;
        }
        WipeString(key);
        WipeString(value);
        if (!error.empty()) {
            return error;
        }
        if (nl == text.size()) {
            break;
        }
    }
    if (std::string error = CheckWhoLogsIn(out); !error.empty()) {
        return error;
    }
    out.given = true;
    return {};
}

}  // namespace

void WipeString(std::string& s)
{
    if (!s.empty()) {
        volatile char* p = s.data();
        for (size_t i = 0; i < s.size(); ++i) {
            p[i] = 0;
        }
    }
    s.clear();
    s.shrink_to_fit();
}

LoginAnswer::~LoginAnswer() { Wipe(); }

void LoginAnswer::Wipe()
{
    WipeString(user);
    WipeString(password);
    WipeString(department);
    WipeString(departmentPassword);
    for (std::string& item : items) {
        WipeString(item);
    }
}

std::string ReadLoginAnswer(const std::string& source, LoginAnswer& out)
{
    const std::string what = source == "-" ? "--login -" : "--login " + source;
    int fd = STDIN_FILENO;
    if (source != "-") {
        // Decided on before it is opened: no link, FIFO or device is ever opened.
        struct stat st {};
        infile::ReadResult refused;
        fd = infile::OpenFile(source, {.maxBytes = kMaxAnswerBytes, .followLinks = false}, st, refused);
        if (refused.refusal == infile::Refusal::Missing || refused.refusal == infile::Refusal::NoAccess) {
            return what + ": " + std::strerror(refused.error);
        }
        if (refused.refusal == infile::Refusal::TooLarge) {
            return what + ": cannot be read, or holds more than " + std::to_string(kMaxAnswerBytes) + " bytes";
        }
        if (fd < 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            return what + ": the file must be a regular file of yours that group and others cannot read or "
                          "write (chmod 600)";
        }
    }
    std::string text;
    const bool read = ReadAll(fd, text);
    if (fd != STDIN_FILENO) {
        close(fd);
    }
    std::string error =
        read ? Parse(text, out)
             : what + ": cannot be read, or holds more than " + std::to_string(kMaxAnswerBytes) + " bytes";
    WipeString(text);
    if (!error.empty() && read) {
        error = what + ": " + error;
    }
    if (!error.empty()) {
        out.Wipe();
        out.given = false;
    }
    return error;
}

std::string ParseLoginAnswer(const std::string& text, LoginAnswer& out)
{
    std::string error = Parse(text, out);
    if (!error.empty()) {
        out.Wipe();
        out.given = false;
    }
    return error;
}

}  // namespace zuntar::print
