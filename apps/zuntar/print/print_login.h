// The print-time login of zuntar print (--login FILE|-): the answers to the printer's login dialog,
// read before anything prints, and the answering itself. The answers are typed into the real
// dialog and OK is pressed through the platform's modal answer hook, so the dialog's own input
// rules and enciphering apply; nothing else answers it.
//
// The login takes exactly what it is given, or the job is cancelled: every control an answer goes
// into must be shown and enabled, an edit must read back exactly the text typed (not cut by its
// limit, no character taken out by its filter), a choice must be made, and the dialog must end at
// OK. An answer the dialog has no place for, or that it did not take as given, cancels the dialog
// and so the job; the failure names the answer, never its value. A login dialog shown without
// answers, or a second time after the printer refused them, is cancelled too. The "try again?"
// question after a refused login is answered No: the answers are never tried twice.
#pragma once

#include <string>

#include "winplat/windows.h"
#include "zuntar/print/login_file.h"

namespace zuntar::print {

// While it lives, the printer's login dialog is answered from `answer` (null: by nobody).
class LoginResponder {
public:
    explicit LoginResponder(LoginAnswer* answer);
    ~LoginResponder();
    LoginResponder(const LoginResponder&) = delete;
    LoginResponder& operator=(const LoginResponder&) = delete;

    // Whether a login dialog was shown.
    bool Asked() const { return asked_; }
    // Whether the login ended without being taken: nobody answered, the dialog did not take an
    // answer as given or refused it, or the printer refused the login.
    bool Failed() const { return failure_ != Failure::None || (asked_ && !answered_); }
    // Why, as the end of a sentence that starts with "printer NAME " (which step refused, the
    // answer concerned by its name, the printer's or dialog's message); empty when not Failed.
    std::string Reason() const;
    // The first line of the last message that the driver showed outside the dialog (a refused
    // stored login, login items not known): why a job it cancelled without a dialog was cancelled.
    const std::string& Notice() const { return notice_; }
    // What the login dialog said as it took the answers (its notice that defaults stood in for
    // items left empty), with the items no answer filled: empty when it said nothing.
    std::string TakenNote() const;

private:
    enum class Failure { None, NotTaken, DialogRefused, OkDisabled, PrinterRefused };

    static void OnModal(void* self, HWND dialog, UINT templateId);
    static int OnMessageBox(void* self, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
    void AnswerUserDialog(HWND dialog);
    void AnswerServerDialog(HWND dialog);
    void AnswerMiddleServer(HWND dialog);
    bool AnswerMsItem(HWND dialog, int n);
    // The items no answer fills whose fields are usable (`requiredOnly`: of required items only).
    void NoteMissingItems(HWND dialog, bool requiredOnly);
    // Presses OK and checks that the dialog ended; when it did not, the answer whose control has
    // the focus is the one the dialog refused.
    void PressOk(HWND dialog, bool middleServer);
    void NotTaken(const std::string& name, const std::string& why);
    bool Failing() const { return failure_ != Failure::None; }

    LoginAnswer* answer_;
    bool asked_ = false;
    bool answered_ = false;
    bool answering_ = false;
    bool serverTaken_ = false;
    Failure failure_ = Failure::None;
    std::string failedAnswer_;  // the answer's name
    std::string failedWhy_;     // why it was not taken, or the message that refused it
    std::string boxText_;       // the first line of a message shown while answering
    std::string notice_;
    std::string missing_;
    std::string unanswered_;  // the items of the login shown that no answer fills
    std::string takenNote_;   // the first line of a message shown by the OK that took the answers
};

}  // namespace zuntar::print
