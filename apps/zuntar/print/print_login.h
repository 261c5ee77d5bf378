// The print-time login of zuntar print (--login FILE|-): the answers to the printer's user
// authentication dialog, read before anything prints, and the answering itself. The answers are
// typed into the real dialog and OK is pressed through the platform's modal answer hook, so the
// dialog's own input rules and enciphering apply; nothing else answers it. A login dialog that is
// shown without answers, a second time after the printer refused them, or that stays open after
// OK is left to the platform, which cancels it, and the job is cancelled. A "try again?" question
// after a refused login is answered No.
#pragma once

#include <string>

#include "winplat/windows.h"

namespace zuntar::print {

// The values of a login answer. Wiped when destroyed.
struct LoginAnswer {
    bool given = false;
    bool isPublic = false;
    int server = 0;  // 1-20; 0: not given
    std::string user, password, department, departmentPassword;
    // The middle-server login's items by position (1-10): texts and numbers as typed, a choice or
    // a yes/no item by its text, a date as its shown fields separated by commas.
    std::string items[10];
    ~LoginAnswer();
    void Wipe();
};

// Reads the answers: "-" standard input (a password manager's pipe), else a regular file owned by
// the calling user and unreadable by group and others (the command never writes one). Lines
// `user=`, `password=`, `department=`, `department-password=`, `server=N` (1-20), `public=yes|no`;
// `item.N=` (N 1-10, the middle-server login's items); empty lines and lines starting with '#' are
// skipped. Empty when read; else the reason, which
// never repeats a value.
std::string ReadLoginAnswer(const std::string& source, LoginAnswer& out);

// While it lives, the printer's login dialog is answered from `answer` (null: by nobody).
class LoginResponder {
public:
    explicit LoginResponder(LoginAnswer* answer);
    ~LoginResponder();
    LoginResponder(const LoginResponder&) = delete;
    LoginResponder& operator=(const LoginResponder&) = delete;

    // Whether the printer asked for a login, whether an answer was given to it, and whether the
    // login ended without being taken: nobody answered, the dialog refused the answers, or the
    // printer refused them.
    bool Asked() const { return asked_; }
    bool Answered() const { return answered_; }
    bool Failed() const { return asked_ && (!answered_ || refused_); }

private:
    static void OnModal(void* self, HWND dialog, UINT templateId);
    static int OnMessageBox(void* self, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
    void Answer(HWND dialog);
    void AnswerMiddleServer(HWND dialog);

    LoginAnswer* answer_;
    bool asked_ = false;
    bool answered_ = false;
    bool refused_ = false;
    bool answering_ = false;
};

}  // namespace zuntar::print
