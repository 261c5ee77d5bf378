#include "zuntar/print/print_form.h"

#include "platctl/comctl_control.h"
#include "platctl/control.h"
#include "platctl/ui_actions.h"
#include "platctl/user_control.h"
#include "zuntar/cli.h"
#include "zuntar/print/print_login.h"

namespace zuntar::print {

namespace {

// The form-name field of the driver's form-file dialog (its child template adds it beside the
// system dialog's own controls: IDC_FORM_FILE_NAME, driver/dproc/dialogs/overlay/form_file_ids.h).
constexpr int kFormNameField = 1281;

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

}  // namespace

FormFileResponder::FormFileResponder(const std::string& path, const std::string& name, bool replace)
    : name_(name), replace_(replace)
{
    WCHAR windows[1024] = {};
    const DWORD n = ZPlat_ToWindowsPath(path.c_str(), windows, 1024);
    path_ = n > 0 && n < 1024 ? Utf8(std::u16string(windows, n)) : std::string();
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
