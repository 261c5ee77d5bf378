#include "zuntar/print/print_form.h"

#include "platctl/comctl_control.h"
#include "platctl/control.h"
#include "platctl/ui_actions.h"
#include "platctl/user_control.h"
#include "zuntar/print/print_login.h"

namespace zuntar::print {

namespace {

// The form-name field of the driver's form-file dialog (its child template adds it beside the
// system dialog's own controls: IDC_FORM_FILE_NAME, driver/dproc/dialogs/overlay/form_file_ids.h).
constexpr int kFormNameField = 1281;

std::u16string Wide(const std::string& utf8)
{
    std::u16string out(utf8.size() + 1, u'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

std::u16string WindowText(HWND window)
{
    const int n = GetWindowTextLengthW(window);
    std::u16string text(static_cast<size_t>(n > 0 ? n : 0) + 1, u'\0');
    const int got = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// The form-name field in the dialog's child (the driver's template) window.
HWND FormNameField(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND field = GetDlgItem(child, kFormNameField)) {
            return field;
        }
    }
    return nullptr;
}

// Types `text` into `edit` and reads it back: empty when the edit holds exactly it, else why not.
std::string TypeExactly(HWND edit, const std::u16string& text)
{
    if (!edit || !IsWindowVisible(edit) || !IsWindowEnabled(edit)) {
        return "the dialog has no field for it";
    }
    if (!platctl::Type(edit, text)) {
        return "its field did not take the typing";
    }
    if (text.empty()) {
        platctl::Press(VK_DELETE);
    }
    return WindowText(edit) == text ? std::string() : "its field did not take it as given";
}

}  // namespace

std::string FormFilePath(const std::string& path)
{
    const size_t name = path.find_last_of('/');
    const size_t dot = path.find('.', name == std::string::npos ? 0 : name + 1);
    return dot == std::string::npos ? path + ".VFO" : path;
}

std::string FormNameProblem(const std::string& name)
{
    const std::u16string wide = Wide(name);
    if (wide.size() > kFormNameChars) {
        return "it is longer than the " + std::to_string(kFormNameChars) + " characters a form's name takes";
    }
    for (char16_t c : wide) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            return "it holds a control character";
        }
    }
    BOOL lacking = FALSE;
    char ansi[4 * kFormNameChars + 1] = {};
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof ansi, nullptr, &lacking);
    return lacking ? "it holds characters the system's code page lacks" : std::string();
}

FormFileResponder::FormFileResponder(const std::string& path, const std::string& name, bool replace)
    : name_(Wide(name)), replace_(replace)
{
    WCHAR windows[1024] = {};
    const DWORD n = ZPlat_ToWindowsPath(path.c_str(), windows, 1024);
    path_.assign(windows, n < 1024 ? n : 0);
    ZPlat_UserSetModalHandler(&FormFileResponder::OnModal, this);
    ZPlat_UserSetMessageBoxHandler(&FormFileResponder::OnMessageBox, this);
}

FormFileResponder::~FormFileResponder()
{
    ZPlat_UserSetModalHandler(nullptr, nullptr);
    ZPlat_UserSetMessageBoxHandler(nullptr, nullptr);
}

void FormFileResponder::OnModal(void* self, HWND dialog, UINT templateId)
{
    auto* r = static_cast<FormFileResponder*>(self);
    if (templateId != ZPLAT_MODAL_SAVEFILE || r->asked_) {
        return;  // not the form's dialog: the platform cancels it
    }
    r->asked_ = true;
    if (r->path_.empty()) {
        r->reason_ = "the path cannot be given to the driver";
        return;
    }
    if (std::string why = TypeExactly(FormNameField(dialog), r->name_); !why.empty()) {
        r->reason_ = "the form name of --form-name was not taken: " + why;
        return;
    }
    if (std::string why = TypeExactly(GetDlgItem(dialog, ZPLAT_FILEDLG_NAME), r->path_); !why.empty()) {
        r->reason_ = "the file of --form-file was not taken: " + why;
        return;
    }
    platctl::Click(GetDlgItem(dialog, IDOK));
    r->answered_ = !IsWindow(dialog) || !IsWindowVisible(dialog);
    if (!r->answered_ && r->reason_.empty()) {
        r->reason_ = "the dialog did not take the file";
    }
}

int FormFileResponder::OnMessageBox(void* self, HWND, LPCWSTR text, LPCWSTR, UINT type)
{
    auto* r = static_cast<FormFileResponder*>(self);
    if (!r->asked_ || r->answered_) {
        return 0;
    }
    // The one question of the dialog: whether to replace the file that is there.
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        if (!r->replace_) {
            r->reason_ = "the file exists (give --force to replace it)";
        }
        return r->replace_ ? IDYES : IDNO;
    }
    // Any other message of the dialog says why it keeps the file it was given (a text of the
    // platform's dialog, which may name the path).
    r->reason_ = "the dialog did not take the file: " + FirstLine(text);
    return 0;
}

}  // namespace zuntar::print
