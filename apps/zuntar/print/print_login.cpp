#include "zuntar/print/print_login.h"

#include <vector>

#include "platctl/ui_actions.h"
#include "platctl/user_control.h"
#include "readout/readout.h"
#include "zuntar/cli.h"
#include "zuntar/dialog_names.h"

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
// The middle-server login (kMiddleServerLogin, dialog_names.h): each input control holds its
// item's position (1-10) in GWLP_USERDATA, with kMsRequired added for an item that must be filled.
constexpr int kMsPublicUser = kMiddleServerPublicUser;
constexpr LONG_PTR kMsPosition = 0xFF;
constexpr LONG_PTR kMsRequired = 0x100;

// A message's first line is cut to this many bytes in a reason.
constexpr size_t kMaxShownMessage = 300;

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

// ---------------------------------------------------------------- answering

bool Usable(HWND control) { return control && IsWindowVisible(control) && IsWindowEnabled(control); }

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Chooses `button` (a radio button or check box to be checked): empty when it is checked after.
std::string Check(HWND button)
{
    if (IsChecked(button)) {
        return {};
    }
    if (!Usable(button)) {
        return "its choice is disabled";
    }
    platctl::Click(button);
    return IsChecked(button) ? std::string() : "its choice did not take the click";
}

// The controls of item `n` of the middle-server login, in the dialog's order.
std::vector<HWND> ItemControls(HWND dialog, int n)
{
    std::vector<HWND> controls;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // OK carries the tag of the item that keeps it disabled; it is no control of that item.
        if (GetDlgCtrlID(c) != IDOK && (GetWindowLongPtrW(c, GWLP_USERDATA) & kMsPosition) == n) {
            controls.push_back(c);
        }
    }
    return controls;
}

// Whether the middle-server item of these controls must be filled.
bool ItemRequired(const std::vector<HWND>& controls)
{
    return !controls.empty() && (GetWindowLongPtrW(controls[0], GWLP_USERDATA) & kMsRequired) != 0;
}

std::u16string ClassOf(HWND window)
{
    WCHAR cls[32] = {};
    GetClassNameW(window, cls, 32);
    return cls;
}

std::string ItemName(int n) { return "item." + std::to_string(n); }

}  // namespace

// Message texts come from the model or the platform's dialogs, never from a login.
std::string FirstLine(LPCWSTR text)
{
    std::u16string line;
    for (const WCHAR* c = text; c && *c && *c != u'\n' && *c != u'\r' && line.size() < kMaxShownMessage; ++c) {
        line.push_back(*c < 0x20 ? u' ' : *c);
    }
    while (!line.empty() && (line.back() == u' ' || line.back() == u'.')) {
        line.pop_back();
    }
    std::string out(line.size() * 3 + 1, '\0');
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

std::string TypeExactly(HWND edit, const std::string& value)
{
    if (!Usable(edit)) {
        return "its field is disabled";
    }
    std::u16string wide = Wide(value);
    bool typed = platctl::Type(edit, wide);
    if (typed && wide.empty()) {
        platctl::Press(VK_DELETE);
    }
    std::u16string back = WindowText(edit);
    std::string why;
    if (!typed) {
        why = "its field did not take the typing";
    } else if (back != wide) {
        why = back.size() < wide.size() && wide.compare(0, back.size(), back) == 0
                  ? "its field takes fewer characters"
                  : "its field refuses some of its characters";
    }
    WipeWide(wide);
    WipeWide(back);
    return why;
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

std::string LoginResponder::Reason() const
{
    const std::string missing = missing_.empty() ? std::string() : " (no answer for " + missing_ + ")";
    switch (failure_) {
    case Failure::NotTaken:
        return "did not take the answer " + failedAnswer_ + " of --login as given (" + failedWhy_ +
               "): the job is cancelled";
    case Failure::DialogRefused:
        return "did not accept the " + (failedAnswer_.empty() ? "login" : "answer " + failedAnswer_) +
               " that --login gave" + (failedWhy_.empty() ? std::string() : ": " + failedWhy_) +
               ": the job is cancelled";
    case Failure::OkDisabled:
        return "did not accept the login that --login gave" +
               (missing.empty() && !failedAnswer_.empty() ? " (" + failedAnswer_ + " does not pass its input rule)"
                                                          : missing) +
               ": the job is cancelled";
    case Failure::PrinterRefused:
        return "refused the login that --login gave" + (failedWhy_.empty() ? std::string() : ": " + failedWhy_) +
               ": the job is cancelled";
    case Failure::None:
        break;
    }
    if (asked_ && !answered_) {
        return "asks for a login at print time and nobody answered it" + missing + ": give --login FILE";
    }
    return {};
}

std::string LoginResponder::TakenNote() const
{
    if (takenNote_.empty()) {
        return {};
    }
    return takenNote_ + (unanswered_.empty() ? std::string() : " (no answer for " + unanswered_ + ")");
}

void LoginResponder::NotTaken(const std::string& name, const std::string& why)
{
    if (!Failing()) {
        failure_ = Failure::NotTaken;
        failedAnswer_ = name;
        failedWhy_ = why;
    }
}

void LoginResponder::OnModal(void* self, HWND dialog, UINT templateId)
{
    auto* r = static_cast<LoginResponder*>(self);
    const bool given = r->answer_ && r->answer_->given;
    const bool middleServer = DialogIdOf(dialog, templateId) == kMiddleServerLogin;
    if (templateId == kServerDialog) {
        // Opened by the answering of the login dialog's server button; nothing else answers it.
        if (r->answering_ && given && r->answer_->server > 0) {
            r->AnswerServerDialog(dialog);
        }
    } else if (templateId == kLoginDialog || middleServer) {
        r->asked_ = true;
        if (middleServer) {
            r->NoteMissingItems(dialog, false);
        }
        if (given && !r->answered_) {
            r->answered_ = true;
            r->answering_ = true;
            if (middleServer) {
                r->AnswerMiddleServer(dialog);
            } else {
                r->AnswerUserDialog(dialog);
            }
            r->answering_ = false;
            r->answer_->Wipe();
        } else if (r->answered_ && !r->Failing()) {
            // Shown again after OK: the printer refused the answers without a message. They are
            // not tried twice.
            r->failure_ = Failure::PrinterRefused;
        }
    }
    // A dialog still open is left to the platform, which cancels it.
    if (IsWindowVisible(dialog)) {
        platctl::Click(GetDlgItem(dialog, IDCANCEL));
    }
}

int LoginResponder::OnMessageBox(void* self, HWND, LPCWSTR text, LPCWSTR, UINT type)
{
    auto* r = static_cast<LoginResponder*>(self);
    if ((type & 0xF) == MB_YESNO) {
        // "Try again?" after the printer refused the login: no.
        if (!r->Failing()) {
            r->failure_ = Failure::PrinterRefused;
            r->failedWhy_ = FirstLine(text);
        }
        return IDNO;
    }
    if (r->answering_) {
        // The dialog refusing an answer (its input rules, a text it cannot keep as typed).
        r->boxText_ = FirstLine(text);
    } else {
        r->notice_ = FirstLine(text);
    }
    return 0;
}

void LoginResponder::AnswerUserDialog(HWND dialog)
{
    const LoginAnswer& a = *answer_;
    for (int n = 1; n <= kLoginItems; ++n) {
        if (a.hasItem[n - 1]) {
            NotTaken(ItemName(n), "the printer's login dialog has no middle-server items");
            return;
        }
    }
    // Who logs in: the public user, a named user, or (user authentication off) nobody in particular.
    HWND publicUser = GetDlgItem(dialog, kPublicUser);
    HWND named = GetDlgItem(dialog, kRecipientUser);
    if (a.isPublic) {
        if (std::string why = Check(publicUser); !why.empty()) {
            return NotTaken("public", why);
        }
    } else if (a.hasUser) {
        if (std::string why = Check(named); !why.empty()) {
            return NotTaken("user", why);
        }
    } else if (Usable(publicUser) || Usable(named)) {
        return NotTaken("user", "the printer asks for a user, and --login names none: give user=NAME or public=yes");
    }
    // The texts: each usable field takes its answer (nothing given: empty); a field that is not
    // usable takes no answer but an empty one.
    const struct {
        int id;
        const char* name;
        const std::string& value;
        bool given;
    } fields[] = {
        {kUserName, "user", a.user, a.hasUser},
        {kUserPassword, "password", a.password, a.hasPassword},
        {kDepartment, "department", a.department, a.hasDepartment},
        {kDepartmentPassword, "department-password", a.departmentPassword, a.hasDepartmentPassword},
    };
    for (const auto& f : fields) {
        HWND edit = GetDlgItem(dialog, f.id);
        if (!Usable(edit)) {
            if (f.given && !f.value.empty()) {
                return NotTaken(f.name, "its field is disabled");
            }
            continue;
        }
        if (std::string why = TypeExactly(edit, f.given ? f.value : std::string()); !why.empty()) {
            return NotTaken(f.name, why);
        }
    }
    if (a.server > 0) {
        HWND button = GetDlgItem(dialog, kServerButton);
        if (!Usable(button)) {
            return NotTaken("server", "the printer's login has no server to choose");
        }
        serverTaken_ = false;
        platctl::Click(button);
        if (!Failing() && !serverTaken_) {
            return NotTaken("server", "the server dialog did not take it");
        }
        if (Failing()) {
            return;
        }
    }
    PressOk(dialog, false);
}

void LoginResponder::AnswerServerDialog(HWND dialog)
{
    // Server N is the list's item whose row has option id N. The list leaves out a server the
    // device names without a name, so a place in the list says nothing of the server.
    HWND combo = GetDlgItem(dialog, kServerList);
    if (!Usable(combo)) {
        return NotTaken("server", "the server list is disabled");
    }
    auto serverAt = [combo](LRESULT i) {
        return readout::OptionRowIdOfItem(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    };
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    LRESULT index = -1;
    for (LRESULT i = 0; i < count && index < 0; ++i) {
        if (serverAt(i) == answer_->server) {
            index = i;
        }
    }
    if (index < 0) {
        return NotTaken("server", "the server list has no such server");
    }
    platctl::Choose(combo, static_cast<int>(index));
    const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR || serverAt(chosen) != answer_->server) {
        return NotTaken("server", "the server list did not take the choice");
    }
    platctl::Click(GetDlgItem(dialog, IDOK));
    serverTaken_ = !IsWindowVisible(dialog);
}

void LoginResponder::NoteMissingItems(HWND dialog, bool requiredOnly)
{
    missing_.clear();
    const bool given = answer_ && answer_->given;
    if (given && answer_->isPublic) {
        return;
    }
    for (int n = 1; n <= kLoginItems; ++n) {
        if (given && answer_->hasItem[n - 1]) {
            continue;
        }
        const std::vector<HWND> controls = ItemControls(dialog, n);
        if (requiredOnly && !ItemRequired(controls)) {
            continue;
        }
        for (HWND c : controls) {
            if (Usable(c)) {
                missing_ += (missing_.empty() ? "" : ", ") + ItemName(n);
                break;
            }
        }
    }
}

bool LoginResponder::AnswerMsItem(HWND dialog, int n)
{
    const std::string name = ItemName(n);
    const std::vector<HWND> controls = ItemControls(dialog, n);
    if (controls.empty()) {
        NotTaken(name, "the printer's login has no field for it");
        return false;
    }
    const std::string& value = answer_->items[n - 1];
    const std::u16string kind = ClassOf(controls[0]);
    std::string why;
    if (kind == u"Edit" && controls.size() == 1) {
        why = TypeExactly(controls[0], value);
    } else if (kind == u"Edit") {
        // A date: the fields it shows, in order, from the comma-separated parts; fields without a
        // part are emptied (the dialog's own default applies to them).
        std::vector<HWND> shown;
        for (HWND c : controls) {
            if (IsWindowVisible(c)) {
                shown.push_back(c);
            }
        }
        std::vector<std::string> parts;
        for (size_t from = 0;;) {
            const size_t comma = value.find(',', from);
            parts.push_back(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        size_t filled = 0;
        for (size_t i = 0; i < parts.size() && i < shown.size(); ++i) {
            filled += parts[i].empty() ? 0 : 1;
        }
        if (parts.size() > shown.size()) {
            why = "it gives " + std::to_string(parts.size()) + " date fields, the dialog shows " +
                  std::to_string(shown.size());
        } else if (ItemRequired(controls) && filled < shown.size()) {
            // A required date needs every field it shows; the dialog would keep OK disabled.
            why = "the item is required, and the answer fills " + std::to_string(filled) + " of the " +
                  std::to_string(shown.size()) + " date fields it shows";
        }
        for (size_t i = 0; i < shown.size() && why.empty(); ++i) {
            why = TypeExactly(shown[i], i < parts.size() ? parts[i] : std::string());
        }
        for (std::string& part : parts) {
            WipeString(part);
        }
    } else if (kind == u"ComboBox") {
        std::u16string wide = Wide(value);
        if (!Usable(controls[0])) {
            why = "its field is disabled";
        } else if (!platctl::ChooseText(controls[0], wide)) {
            why = "no choice has that text";
        } else {
            const LRESULT sel = SendMessageW(controls[0], CB_GETCURSEL, 0, 0);
            std::u16string chosen(static_cast<size_t>(SendMessageW(controls[0], CB_GETLBTEXTLEN, sel, 0)) + 1, u'\0');
            SendMessageW(controls[0], CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(chosen.data()));
            chosen.resize(chosen.size() - 1);
            if (sel == CB_ERR || lstrcmpiW(chosen.c_str(), wide.c_str()) != 0) {
                why = "no choice has that text";
            }
            WipeWide(chosen);
        }
        WipeWide(wide);
    } else if (kind == u"Button") {
        // A yes/no item: the radio button whose text is the value.
        std::u16string wide = Wide(value);
        HWND choice = nullptr;
        for (HWND c : controls) {
            if (WindowText(c) == wide) {
                choice = c;
            }
        }
        why = choice ? Check(choice) : "no choice has that text";
        WipeWide(wide);
    } else {
        why = "the printer's login has no field for it";
    }
    if (!why.empty()) {
        NotTaken(name, why);
        return false;
    }
    return true;
}

void LoginResponder::AnswerMiddleServer(HWND dialog)
{
    const LoginAnswer& a = *answer_;
    const struct {
        const char* name;
        bool given;
    } userAnswers[] = {
        {"user", a.hasUser && !a.user.empty()},
        {"password", a.hasPassword && !a.password.empty()},
        {"department", !a.department.empty()},
        {"department-password", !a.departmentPassword.empty()},
        {"server", a.server > 0},
    };
    for (const auto& u : userAnswers) {
        if (u.given) {
            return NotTaken(u.name, "the printer's middle-server login takes items only");
        }
    }
    HWND box = GetDlgItem(dialog, kMsPublicUser);
    if (IsChecked(box) != a.isPublic) {
        if (!Usable(box)) {
            return NotTaken("public", "its choice is disabled");
        }
        platctl::Click(box);
        if (IsChecked(box) != a.isPublic) {
            return NotTaken("public", "its choice did not take the click");
        }
    }
    if (!a.isPublic) {
        // The items no answer fills, as the named user sees them (the public user's box disables
        // every item).
        NoteMissingItems(dialog, false);
        unanswered_ = missing_;
        for (int n = 1; n <= kLoginItems; ++n) {
            if (a.hasItem[n - 1] && !AnswerMsItem(dialog, n)) {
                return;
            }
        }
    }
    // OK stays disabled while a required item lacks its answer: those are the ones named. When
    // every required item has one, OK carries the tag of the item whose answer its rule refuses.
    NoteMissingItems(dialog, true);
    HWND ok = GetDlgItem(dialog, IDOK);
    if (!IsWindowEnabled(ok)) {
        failure_ = Failure::OkDisabled;
        const LONG_PTR n = GetWindowLongPtrW(ok, GWLP_USERDATA) & kMsPosition;
        failedAnswer_ = n >= 1 && n <= kLoginItems ? ItemName(static_cast<int>(n)) : std::string();
        return;
    }
    PressOk(dialog, true);
}

void LoginResponder::PressOk(HWND dialog, bool middleServer)
{
    boxText_.clear();
    platctl::Click(GetDlgItem(dialog, IDOK));
    if (!IsWindowVisible(dialog) && !Failing()) {
        // Taken: a message shown on the way out is the dialog's notice.
        takenNote_ = boxText_;
        return;
    }
    if (Failing()) {
        return;
    }
    // The dialog stayed open: it refused an answer (its message said which rule), with the focus
    // on that answer's control.
    failure_ = Failure::DialogRefused;
    failedWhy_ = boxText_;
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != dialog) {
        return;
    }
    if (middleServer) {
        const LONG_PTR n = GetWindowLongPtrW(focus, GWLP_USERDATA) & kMsPosition;
        failedAnswer_ = n >= 1 && n <= kLoginItems ? ItemName(static_cast<int>(n)) : std::string();
        return;
    }
    switch (GetDlgCtrlID(focus)) {
    case kUserName:
        failedAnswer_ = "user";
        break;
    case kUserPassword:
        failedAnswer_ = "password";
        break;
    case kDepartment:
        failedAnswer_ = "department";
        break;
    case kDepartmentPassword:
        failedAnswer_ = "department-password";
        break;
    default:
        break;
    }
}

}  // namespace zuntar::print
