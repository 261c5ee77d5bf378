#include "zuntar/print/print_login.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platctl/ui_actions.h"
#include "platctl/user_control.h"

namespace zuntar::print {

namespace {

// The printer's login dialogs as the driver's template library has them: the user authentication
// dialog (template 2171) and its server dialog (2178), with the controls the answers go into.
constexpr UINT kLoginDialog = 2171;
constexpr int kPublicUser = 1871;
constexpr int kRecipientUser = 1872;
constexpr int kUserName = 1874;
constexpr int kUserPassword = 2028;
constexpr int kServerButton = 2174;
constexpr int kDepartment = 1870;
constexpr int kDepartmentPassword = 2029;
constexpr UINT kServerDialog = 2178;
constexpr int kServerList = 2180;
// The middle-server login has no template: it is known by its public-user box, and each input
// control holds its item's position (1-10) in GWLP_USERDATA.
constexpr int kMsPublicUser = 999;
constexpr int kMsItems = 10;

constexpr size_t kMaxAnswerBytes = 4096;
constexpr size_t kMaxValueBytes = 256;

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

std::u16string Wide(const std::string& utf8)
{
    std::u16string out(utf8.size() + 1, u'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

void WipeWide(std::u16string& s)
{
    volatile char16_t* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) {
        p[i] = 0;
    }
    s.clear();
}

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

std::string ParseAnswer(const std::string& text, LoginAnswer& out)
{
    size_t from = 0;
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
            continue;
        }
        const size_t eq = l.find('=');
        const std::string key = eq == std::string::npos ? l : l.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : l.substr(eq + 1);
        WipeString(l);
        std::string error;
        if (eq == std::string::npos) {
            error = "line " + std::to_string(line) + " is not NAME=VALUE";
        } else if (value.size() > kMaxValueBytes || value.find('\0') != std::string::npos) {
            error = "line " + std::to_string(line) + ": the value of " + key + " is not a text of at most " +
                    std::to_string(kMaxValueBytes) + " bytes";
        } else if (key == "user") {
            out.user = value;
        } else if (key == "password") {
            out.password = value;
        } else if (key == "department") {
            out.department = value;
        } else if (key == "department-password") {
            out.departmentPassword = value;
        } else if (key == "server") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 1 || n > 20) {
                error = "line " + std::to_string(line) + ": server takes a number from 1 to 20";
            } else {
                out.server = static_cast<int>(n);
            }
        } else if (key.rfind("item.", 0) == 0) {
            char* end = nullptr;
            const long n = std::strtol(key.c_str() + 5, &end, 10);
            if (key.size() == 5 || *end != '\0' || n < 1 || n > kMsItems) {
                error = "line " + std::to_string(line) + ": item.N takes a number N from 1 to 10";
            } else {
                out.items[n - 1] = value;
            }
        } else if (key == "public") {
            if (value != "yes" && value != "no") {
                error = "line " + std::to_string(line) + ": public takes yes or no";
            } else {
                out.isPublic = value == "yes";
            }
        } else {
            error = "line " + std::to_string(line) +
                    ": unknown name (user, password, department, department-password, server, public, item.N)";
        }
        WipeString(value);
        if (!error.empty()) {
            return error;
        }
        if (nl == text.size()) {
            break;
        }
    }
    out.given = true;
    return {};
}

}  // namespace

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
        fd = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return what + ": " + std::strerror(errno);
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
            close(fd);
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
        read ? ParseAnswer(text, out)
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

LoginResponder::LoginResponder(LoginAnswer* answer) : answer_(answer)
{
    ZPlat_UserSetModalHandler(&LoginResponder::OnModal, this);
    ZPlat_UserSetMessageBoxHandler(&LoginResponder::OnMessageBox, this);
}

LoginResponder::~LoginResponder()
{
    ZPlat_UserSetModalHandler(nullptr, nullptr);
    ZPlat_UserSetMessageBoxHandler(nullptr, nullptr);
}

void LoginResponder::OnModal(void* self, HWND dialog, UINT templateId)
{
    auto* r = static_cast<LoginResponder*>(self);
    if (templateId == kLoginDialog) {
        r->asked_ = true;
        // The answers are given once: a login the printer refused is not tried again.
        if (r->answer_ && r->answer_->given && !r->answered_) {
            r->answered_ = true;
            r->Answer(dialog);
        }
    } else if (templateId == 0 && GetDlgItem(dialog, kMsPublicUser)) {
        r->asked_ = true;
        if (r->answer_ && r->answer_->given && !r->answered_) {
            r->answered_ = true;
            r->AnswerMiddleServer(dialog);
        }
    } else if (templateId == kServerDialog && r->answer_ && r->answer_->server > 0) {
        // Server N is the list's item N (the twenty servers, in order).
        HWND combo = GetDlgItem(dialog, kServerList);
        if (r->answer_->server <= SendMessageW(combo, CB_GETCOUNT, 0, 0)) {
            platctl::Choose(combo, r->answer_->server - 1);
        }
        platctl::Click(GetDlgItem(dialog, IDOK));
    }
    // Anything else is left to the platform, which cancels it.
}

int LoginResponder::OnMessageBox(void* self, HWND, LPCWSTR, LPCWSTR, UINT type)
{
    // "Try again?" after a refused login: no. Other notices: their default button.
    auto* r = static_cast<LoginResponder*>(self);
    if ((type & 0xF) == MB_YESNO) {
        r->refused_ = true;
        return IDNO;
    }
    r->refused_ = r->refused_ || r->answering_;
    return 0;
}

void LoginResponder::Answer(HWND dialog)
{
    auto type = [&](int id, const std::string& value) {
        std::u16string wide = Wide(value);
        platctl::Type(GetDlgItem(dialog, id), wide);
        WipeWide(wide);
    };
    answering_ = true;
    platctl::Click(GetDlgItem(dialog, answer_->isPublic ? kPublicUser : kRecipientUser));
    if (!answer_->isPublic) {
        type(kUserName, answer_->user);
        type(kUserPassword, answer_->password);
    }
    type(kDepartment, answer_->department);
    type(kDepartmentPassword, answer_->departmentPassword);
    if (answer_->server > 0 && IsWindowEnabled(GetDlgItem(dialog, kServerButton))) {
        platctl::Click(GetDlgItem(dialog, kServerButton));
    }
    // A message while the answers are typed and OK is pressed is the dialog refusing one of them
    // (its input rules, a password it cannot protect): it stays open and the platform cancels it.
    platctl::Click(GetDlgItem(dialog, IDOK));
    answering_ = false;
    answer_->Wipe();
}

void LoginResponder::AnswerMiddleServer(HWND dialog)
{
    answering_ = true;
    HWND box = GetDlgItem(dialog, kMsPublicUser);
    if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != answer_->isPublic) {
        platctl::Click(box);
    }
    if (!answer_->isPublic) {
        // The item's controls in the dialog's order.
        for (int n = 1; n <= kMsItems; ++n) {
            std::u16string value = Wide(answer_->items[n - 1]);
            size_t field = 0;
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (GetWindowLongPtrW(c, GWLP_USERDATA) != n) {
                    continue;
                }
                WCHAR cls[32] = {};
                GetClassNameW(c, cls, 32);
                const std::u16string kind = cls;
                if (kind == u"Edit") {
                    // A date: its fields in order, separated by commas.
                    std::u16string part = value;
                    size_t from = 0;
                    for (size_t i = 0; i < field && from != std::u16string::npos; ++i) {
                        from = value.find(u',', from);
                        from = from == std::u16string::npos ? from : from + 1;
                    }
                    part = from == std::u16string::npos ? std::u16string() : value.substr(from);
                    part = part.substr(0, part.find(u','));
                    platctl::Type(c, part);
                    WipeWide(part);
                    ++field;
                } else if (kind == u"ComboBox") {
                    platctl::ChooseText(c, value);
                } else if (kind == u"Button") {
                    WCHAR text[64] = {};
                    GetWindowTextW(c, text, 64);
                    if (value == text) {
                        platctl::Click(c);
                    }
                }
            }
            WipeWide(value);
        }
    }
    // The dialog ends at OK only when it took every value; a value it refused, or an OK it keeps
    // disabled, leaves it open, and the platform cancels it.
    answering_ = false;
    platctl::Click(GetDlgItem(dialog, IDOK));
    refused_ = refused_ || IsWindowVisible(dialog);
    answer_->Wipe();
}

}  // namespace zuntar::print
