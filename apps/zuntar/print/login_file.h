// The answers of zuntar print --login FILE|-: the file (or standard input) read and checked before
// anything prints. The file is outside input: bounded, UTF-8, its values never repeated in a reason,
// and every copy of a value wiped once used.
#pragma once

#include <string>

namespace zuntar::print {

constexpr int kLoginItems = 10;

// The values of a login answer. Wiped when destroyed.
struct LoginAnswer {
    bool given = false;
    bool isPublic = false;
    int server = 0;  // 1-20; 0: not given
    std::string user, password, department, departmentPassword;
    // Which of the four texts a line gave (an empty value counts as given).
    bool hasUser = false, hasPassword = false, hasDepartment = false, hasDepartmentPassword = false;
    // The middle-server login's items by position (1-10): texts and numbers as typed, a choice or
    // a yes/no item by its text, a date as its shown fields separated by commas.
    std::string items[kLoginItems];
    bool hasItem[kLoginItems] = {};
    ~LoginAnswer();
    void Wipe();
};

// Reads the answers: "-" standard input (a password manager's pipe), else a regular file owned by
// the calling user and unreadable by group and others (the command never writes one). Lines
// `user=`, `password=`, `department=`, `department-password=`, `server=N` (1-20), `public=yes|no`;
// `item.N=` (N 1-10, the middle-server login's items); empty lines and lines starting with '#' are
// skipped; values are UTF-8. The answers must name who logs in: a user with a name, the public user
// (public=yes, then with no user, password or item), a department (or its password) or an item; a
// password without a user is refused. Empty when read; else the reason, which never repeats a
// value.
std::string ReadLoginAnswer(const std::string& source, LoginAnswer& out);

// The same over the text of such a file (what ReadLoginAnswer reads): empty when it holds a login,
// else the reason ("line N: ..."), `out` then wiped.
std::string ParseLoginAnswer(const std::string& text, LoginAnswer& out);

// Overwrites a text's bytes before releasing them.
void WipeString(std::string& s);

}  // namespace zuntar::print
