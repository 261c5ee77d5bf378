// zuntar user: the state's current user (name, SID, administrator or not).
//
//   zuntar user show
//   zuntar user set NAME [--admin | --plain]   makes NAME the current user, adding it when new
//                                              (a plain user unless --admin)
#include <cstdio>

#include "zuntar/cli.h"
#include "zuntar/store_cli.h"

namespace zuntar {

namespace {

int ShowUser()
{
    WCHAR name[64] = {}, sid[192] = {};
    BOOL admin = FALSE;
    if (!ZPlat_GetCurrentUser(name, 64, sid, 192, &admin)) {
        return Fail("cannot read the current user: " + ErrorText(GetLastError()));
    }
    std::printf("user: %s\nSID: %s\nadministrator: %s\n", Shown(Utf8(name)).c_str(), Shown(Utf8(sid)).c_str(),
                admin ? "yes" : "no");
    return 0;
}

}  // namespace

int RunUser(const Args& args)
{
    if (int rc = CheckStore(); rc != 0) {
        return rc;
    }
    if (args.size() == 1 && args[0] == "show") {
        return ShowUser();
    }
    if (args.size() >= 2 && args.size() <= 3 && args[0] == "set") {
        if (args[1].rfind("-", 0) == 0) {
            // "user set --admin" names no user: an option is never taken for a name.
            return Fail("user names cannot start with '-' (options do): zuntar user set NAME [--admin | --plain]");
        }
        std::u16string name = Wide(args[1]);
        int admin = -1;
        if (args.size() == 3) {
            if (args[2] != "--admin" && args[2] != "--plain") {
                return Fail("unknown option " + args[2] + " (--admin or --plain)");
            }
            admin = args[2] == "--admin";
        }
        HANDLE token = ZPlat_OpenUserToken(name.c_str());
        bool exists = token != nullptr;
        if (token) {
            CloseHandle(token);
        }
        if ((!exists || admin >= 0) && !ZPlat_AddUser(name.c_str(), admin == 1)) {
            return Fail("cannot add user " + args[1] + ": " + ErrorText(GetLastError()) +
                        " (1 to 20 characters, none of \" / \\ [ ] : ; | = , + * ? < > @)");
        }
        if (!ZPlat_SetCurrentUser(name.c_str())) {
            return Fail("cannot switch to user " + args[1] + ": " + ErrorText(GetLastError()));
        }
        return ShowUser();
    }
    return Fail("usage: zuntar user show | zuntar user set NAME [--admin | --plain]");
}

}  // namespace zuntar
