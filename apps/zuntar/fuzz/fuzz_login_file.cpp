// The answers file of zuntar print --login is outside input that holds secrets: the reader must
// take only what it describes and never repeat what a line holds. An accepted file names who logs
// in (a user with a name, the public user alone, a department or an item), a password only with a
// user, a server from 1 to 20, values of at most 256 bytes of UTF-8 without line breaks or NULs. A
// refused file leaves no value behind, and its reason is a short line of printable ASCII: the
// known names and the line number only.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zuntar/cli.h"
#include "zuntar/print/login_file.h"

namespace {

bool FitsValue(const std::string& v)
{
    return v.size() <= 256 && v.find_first_of(std::string("\n\0", 2)) == std::string::npos && zuntar::IsUtf8(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zuntar::print::LoginAnswer a;
    const std::string error = zuntar::print::ParseLoginAnswer(text, a);
    if (!error.empty()) {
        if (a.given || error.size() > 160) {
            std::abort();
        }
        for (char c : error) {
            if (c < 0x20 || c > 0x7E) {
                std::abort();
            }
        }
        bool anything =
            !a.user.empty() || !a.password.empty() || !a.department.empty() || !a.departmentPassword.empty();
        for (const std::string& item : a.items) {
            anything = anything || !item.empty();
        }
        if (anything) {
            std::abort();
        }
        return 0;
    }
    bool anyItem = false;
    for (int n = 0; n < zuntar::print::kLoginItems; ++n) {
        if (!FitsValue(a.items[n]) || (!a.hasItem[n] && !a.items[n].empty())) {
            std::abort();
        }
        anyItem = anyItem || a.hasItem[n];
    }
    const bool names = (a.hasUser && !a.user.empty()) || a.isPublic || !a.department.empty() ||
                       !a.departmentPassword.empty() || anyItem;
    if (!a.given || !names || (a.hasUser && a.user.empty()) || (a.hasPassword && !a.hasUser) ||
        (a.isPublic && (a.hasUser || a.hasPassword || anyItem)) || a.server < 0 || a.server > 20) {
        std::abort();
    }
    for (const std::string* v : {&a.user, &a.password, &a.department, &a.departmentPassword}) {
        if (!FitsValue(*v)) {
            std::abort();
        }
    }
    return 0;
}
