// A job that makes an overlay form (the private setting bCreateForm on) prints nothing: at its end
// the driver asks for the form's file and name in its file dialog and keeps the job's first page
// there. Without a user at a screen, --form-file and --form-name answer that dialog.
#pragma once

#include <string>

#include "winplat/windows.h"

namespace zuntar::print {

// While it lives, answers the driver's form-file dialog: the Windows form of `path` typed into its
// file name, `name` into its form-name field (each read back: a text not taken as given is not
// taken), OK pressed; the question whether to replace an existing file answered Yes only with
// `replace`. Any other dialog or question is left to its default (the platform cancels dialogs).
class FormFileResponder {
public:
    FormFileResponder(const std::string& path, const std::string& name, bool replace);
    ~FormFileResponder();
    FormFileResponder(const FormFileResponder&) = delete;
    FormFileResponder& operator=(const FormFileResponder&) = delete;

    // Whether the driver showed the dialog, and whether it ended with OK as answered.
    bool Asked() const { return asked_; }
    bool Answered() const { return answered_; }
    // Why the dialog was not answered as given; empty when it was.
    const std::string& Reason() const { return reason_; }

private:
    static void OnModal(void* self, HWND dialog, UINT templateId);
    static int OnMessageBox(void* self, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

    std::string path_;  // UTF-8, the Windows form
    std::string name_;
    bool replace_;
    bool asked_ = false;
    bool answered_ = false;
    std::string reason_;
};

}  // namespace zuntar::print
