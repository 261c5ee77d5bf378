// Child process of the store tests: one store operation per run, on the state folder it is
// given, reporting on stdout.
//
//   store_helper STATE reg-set SUBKEY NAME TEXT [hang]   HKEY_CURRENT_USER value (REG_SZ); prints
//                                                         "written" and, with hang, waits to be killed
//   store_helper STATE reg-get SUBKEY NAME               prints the value; exit 3 when missing
//   store_helper STATE reg-loop SUBKEY PREFIX COUNT      writes PREFIX0 .. as REG_DWORD 0 ..
//   store_helper STATE pdata-set PRINTER NAME TEXT       printer data (REG_BINARY, the text's bytes)
//   store_helper STATE pdata-get PRINTER NAME            prints the printer data; exit 3 when missing
//   store_helper STATE change-id PRINTER                 prints the printer's "ChangeID" as a number
//   store_helper STATE spool PRINTER [FOLDER]            starts a job on the printer and writes to it,
//                                                         holds FOLDER (made) as a work path, prints
//                                                         "spooling <job id>" and waits to be killed
//   store_helper STATE deliver PRINTER                  spools a job for the printer's port, prints
//                                                         "spooled <job id>", waits for a byte on its
//                                                         stdin, then ends the job (the copy to the
//                                                         port) and prints "delivered"
//   store_helper STATE first-use NAME                    waits for the end of its stdin, then checks the
//                                                         database and writes the value NAME of
//                                                         HKEY_CURRENT_USER\Software\FirstUse; prints the
//                                                         reason of a failure
//   store_helper ROOT first-use-trials NAME COUNT        COUNT times: waits for a byte on its stdin, then
//                                                         does first-use on the state ROOT/trialN (N from
//                                                         0), closes the database and prints "ok" or the
//                                                         reason of the failure on a line of its own; exit
//                                                         2 when stdin ends early
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace {

std::u16string W(const char* s)
{
    std::u16string out;
    for (; *s; ++s) {
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    }
    return out;
}

int Fail(const char* what, long code)
{
    std::fprintf(stderr, "store_helper: %s failed: %ld\n", what, code);
    return 2;
}

// Creates (or opens) a key below HKEY_CURRENT_USER with all access.
LONG CreateUserKey(const char* subkey, HKEY* key)
{
    return RegCreateKeyExW(HKEY_CURRENT_USER, W(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key, nullptr);
}

HANDLE OpenAdmin(const char* name)
{
    std::u16string n = W(name);
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    return OpenPrinterW(n.data(), &h, &d) ? h : nullptr;
}

// Opens the printer, starts a job on it and writes `bytes`: the job's id, 0 when a step failed.
DWORD StartJob(const char* printer, std::u16string doc, std::string bytes, HANDLE* h)
{
    std::u16string name = W(printer);
    if (!OpenPrinterW(name.data(), h, nullptr)) {
        return 0;
    }
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    const DWORD id = StartDocPrinterW(*h, 1, reinterpret_cast<BYTE*>(&info));
    DWORD written = 0;
    if (id == 0 || !WritePrinter(*h, bytes.data(), static_cast<DWORD>(bytes.size()), &written)) {
        return 0;
    }
    return id;
}

// Checks the database of the current state and writes the value `name` of
// HKEY_CURRENT_USER\Software\FirstUse; the reason of a failure in `reason`.
bool FirstUse(const char* name, std::string* reason)
{
    char text[512] = {};
    if (DWORD rc = ZPlat_StoreCheck(text, sizeof text); rc != ERROR_SUCCESS) {
        *reason = "ZPlat_StoreCheck failed (" + std::to_string(rc) + "): " + text;
        return false;
    }
    HKEY key = nullptr;
    LONG rc = CreateUserKey("Software\\FirstUse", &key);
    if (rc == ERROR_SUCCESS) {
        std::u16string value = W(name);
        rc = RegSetValueExW(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * 2));
        RegCloseKey(key);
    }
    if (rc != ERROR_SUCCESS) {
        ZPlat_StoreLastReason(text, sizeof text);
        *reason = "registry write failed (" + std::to_string(rc) + "): " + text;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        return Fail("usage", 0);
    }
    ZPlat_SetStateDir(argv[1]);
    std::string cmd = argv[2];
    if (cmd == "reg-set" && argc >= 6) {
        HKEY key = nullptr;
        LONG rc = CreateUserKey(argv[3], &key);
        if (rc != ERROR_SUCCESS) {
            return Fail("RegCreateKeyExW", rc);
        }
        std::u16string text = W(argv[5]);
        rc = RegSetValueExW(key, W(argv[4]).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * 2));
        if (rc != ERROR_SUCCESS) {
            return Fail("RegSetValueExW", rc);
        }
        std::printf("written\n");
        std::fflush(stdout);
        while (argc >= 7 && std::strcmp(argv[6], "hang") == 0) {
            pause();
        }
        RegCloseKey(key);
        return 0;
    }
    if (cmd == "reg-get" && argc >= 5) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, W(argv[3]).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return 3;
        }
        WCHAR buf[512] = {};
        DWORD size = sizeof buf - 2;
        LONG rc = RegQueryValueExW(key, W(argv[4]).c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) {
            return 3;
        }
        for (WCHAR* p = buf; *p; ++p) {
            std::putchar(static_cast<char>(*p));
        }
        std::putchar('\n');
        return 0;
    }
    if (cmd == "reg-loop" && argc >= 6) {
        HKEY key = nullptr;
        LONG rc = CreateUserKey(argv[3], &key);
        if (rc != ERROR_SUCCESS) {
            return Fail("RegCreateKeyExW", rc);
        }
        int count = std::atoi(argv[5]);
        for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
            std::u16string name = W((std::string(argv[4]) + std::to_string(i)).c_str());
            rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i);
            if (rc != ERROR_SUCCESS) {
                return Fail("RegSetValueExW", rc);
            }
        }
        RegCloseKey(key);
        return 0;
    }
    if (cmd == "first-use" && argc >= 4) {
        char byte;
        while (read(0, &byte, 1) > 0) {}
        std::string reason;
        if (!FirstUse(argv[3], &reason)) {
            std::printf("%s\n", reason.c_str());
            return Fail("first use", 0);
        }
        return 0;
    }
    if (cmd == "first-use-trials" && argc >= 5) {
        // One process for every trial: a new state folder is a first use for the store as much
        // as a new process is; the test lets all the processes go at once each time.
        const int count = std::atoi(argv[4]);
        for (int trial = 0; trial < count; ++trial) {
            char byte;
            if (read(0, &byte, 1) != 1) {
                return Fail("gate", trial);
            }
            const std::string state = std::string(argv[1]) + "/trial" + std::to_string(trial);
            ZPlat_SetStateDir(state.c_str());
            std::string reason;
            const bool ok = FirstUse(argv[3], &reason);
            // Closed as at the end of a process, before the test looks at the database.
            ZPlat_StoreClose();
            std::printf("%s\n", ok ? "ok" : reason.c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    if (cmd == "spool" && argc >= 4) {
        HANDLE h = nullptr;
        const DWORD id = StartJob(argv[3], u"killed while it spooled", "\x1B%-12345X@PJL\r\n", &h);
        if (id == 0) {
            return Fail("OpenPrinterW/StartDocPrinterW/WritePrinter", static_cast<long>(GetLastError()));
        }
        if (argc >= 5 && (mkdir(argv[4], 0700) != 0 || !ZPlat_HoldWorkPath(argv[4]))) {
            return Fail("ZPlat_HoldWorkPath", static_cast<long>(GetLastError()));
        }
        std::printf("spooling %u\n", id);
        std::fflush(stdout);
        for (;;) {
            pause();
        }
    }
    if (cmd == "deliver" && argc >= 4) {
        HANDLE h = nullptr;
        const DWORD id = StartJob(argv[3], u"killed while it was copied", "a job for the port", &h);
        if (id == 0) {
            return Fail("OpenPrinterW/StartDocPrinterW/WritePrinter", static_cast<long>(GetLastError()));
        }
        std::printf("spooled %u\n", id);
        std::fflush(stdout);
        char byte;
        if (read(0, &byte, 1) != 1) {
            return Fail("gate", 0);
        }
        if (!EndDocPrinter(h)) {
            return Fail("EndDocPrinter", static_cast<long>(GetLastError()));
        }
        ClosePrinter(h);
        std::printf("delivered\n");
        return 0;
    }
    if (cmd == "pdata-set" && argc >= 6) {
        HANDLE h = OpenAdmin(argv[3]);
        if (!h) {
            return Fail("OpenPrinterW", static_cast<long>(GetLastError()));
        }
        std::u16string name = W(argv[4]);
        DWORD rc = SetPrinterDataW(h, name.data(), REG_BINARY, reinterpret_cast<BYTE*>(argv[5]),
                                   static_cast<DWORD>(std::strlen(argv[5])));
        ClosePrinter(h);
        return rc == ERROR_SUCCESS ? 0 : Fail("SetPrinterDataW", static_cast<long>(rc));
    }
    if (cmd == "pdata-get" && argc >= 5) {
        HANDLE h = OpenAdmin(argv[3]);
        if (!h) {
            return Fail("OpenPrinterW", static_cast<long>(GetLastError()));
        }
        std::u16string name = W(argv[4]);
        char buf[1024] = {};
        DWORD needed = 0, type = 0;
        DWORD rc = GetPrinterDataW(h, name.data(), &type, reinterpret_cast<BYTE*>(buf), sizeof buf - 1, &needed);
        ClosePrinter(h);
        if (rc != ERROR_SUCCESS) {
            return 3;
        }
        std::printf("%.*s\n", static_cast<int>(needed), buf);
        return 0;
    }
    if (cmd == "change-id" && argc >= 4) {
        HANDLE h = OpenAdmin(argv[3]);
        if (!h) {
            return Fail("OpenPrinterW", static_cast<long>(GetLastError()));
        }
        DWORD id = 0, needed = 0, type = 0;
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(u"ChangeID"), &type, reinterpret_cast<BYTE*>(&id), sizeof id,
                                   &needed);
        ClosePrinter(h);
        if (rc != ERROR_SUCCESS || type != REG_DWORD || needed != sizeof id) {
            return Fail("GetPrinterDataW", static_cast<long>(rc));
        }
        std::printf("%lu\n", static_cast<unsigned long>(id));
        return 0;
    }
    return Fail("usage", 0);
}
