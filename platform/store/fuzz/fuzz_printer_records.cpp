// Printer records come back from the state database, which other processes, other versions and
// other programs can write: whatever a stored printer row and its per-user DEVMODE hold, the calls
// that read them must stay inside the stored bytes and the caller's buffers, and a record read must
// go back through SetPrinterW without harm.
//
// Input: a flags byte, then the stored values, each a 16-bit length (low byte first) and its bytes
// (printer DEVMODE, per-user DEVMODE, name, port, comment, datatype), then four 32-bit numbers
// (attributes, priority, status, start time). Flag bit i (0-5) set stores value i as NULL; bits 6-7
// choose the calls made.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace {

// A state folder of this process (in memory where the machine has /dev/shm), the printer "Fuzz" on
// the sample driver, an administrator's handle to it, and a connection of our own that writes rows.
struct Fixture {
    std::string root, state;
    sqlite3* db = nullptr;
    HANDLE printer = nullptr;
    std::u16string sid;
};

void Check(bool ok, const char* what = "a check")
{
    if (!ok) {
        char reason[512] = {};
        const unsigned long error = GetLastError();
        ZPlat_StoreLastReason(reason, sizeof reason);
        std::fprintf(stderr, "failed: %s (last error %lu) %s\n", what, error, reason);
        std::abort();
    }
}

Fixture& F()
{
    static Fixture* f = [] {
        auto* fx = new Fixture;
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/zuntar_fuzz_store_XXXXXX";
        Check(mkdtemp(tmpl.data()) != nullptr);
        fx->root = tmpl;
        fx->state = fx->root + "/state";
        std::atexit([] { std::system(("rm -rf '" + F().root + "'").c_str()); });
        // The driver's record names its two modules, which must exist; nothing loads them here.
        const std::string drivers = fx->root + "/drivers";
        Check(mkdir(drivers.c_str(), 0700) == 0);
        for (const char* module : {"/ZUNTAR_X.DLL", "/ZUNTAR_C.DLL"}) {
            const int fd = open((drivers + module).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            Check(fd >= 0);
            close(fd);
        }
        WCHAR driverDir[1024];
        Check(ZPlat_ToWindowsPath(drivers.c_str(), driverDir, 1024) != 0);
        ZPlat_SetLogFile(FALSE);
        ZPlat_SetStateDir(fx->state.c_str());
        Check(ZPlat_AddSamplePrinter(u"Fuzz", driverDir, u"C:\\dev\\null"), "the printer");
        std::u16string name = u"Fuzz";
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        Check(OpenPrinterW(name.data(), &fx->printer, &all), "opening the printer");
        WCHAR sid[192] = {};
        Check(ZPlat_GetCurrentUser(nullptr, 0, sid, 192, nullptr), "the current user");
        fx->sid = sid;
        Check(sqlite3_open_v2((fx->state + "/zuntar.db").c_str(), &fx->db, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK);
        sqlite3_busy_timeout(fx->db, 10000);
        sqlite3_exec(fx->db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        return fx;
    }();
    return *f;
}

struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() { return Take(1) ? p[-1] : 0; }
    uint32_t Number()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t(Byte()) << (8 * i);
        }
        return v;
    }
    std::string Value()
    {
        const size_t len = Byte() | size_t(Byte()) << 8;
        const size_t take = len < n ? len : n;
        std::string v(reinterpret_cast<const char*>(p), take);
        Take(take);
        return v;
    }
    bool Take(size_t k)
    {
        if (k > n) {
            return false;
        }
        p += k;
        n -= k;
        return true;
    }
};

void Bind(sqlite3_stmt* s, int index, const std::string& v, bool null, bool text)
{
    if (null) {
        sqlite3_bind_null(s, index);
    } else if (text) {
        sqlite3_bind_text(s, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_blob(s, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
}

// A statement of the fixture's connection, prepared once.
sqlite3_stmt* Prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(F().db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
    return s;
}

void Store(Input in)
{
    Fixture& f = F();
    const uint8_t nulls = in.Byte();
    const std::string devmode = in.Value(), userDevmode = in.Value(), name = in.Value(), port = in.Value(),
                      comment = in.Value(), datatype = in.Value();
    static sqlite3_stmt* const update =
        Prepare("UPDATE printers SET devmode = ?, name = coalesce(?, name), "
                "fold = upper(coalesce(?, name)), port = coalesce(?, port), comment = ?, "
                "datatype = coalesce(?, datatype), attributes = ?, priority = ?, status = ?, "
                "start_time = ? WHERE id = (SELECT min(id) FROM printers)");
    sqlite3_stmt* s = update;
    Bind(s, 1, devmode, nulls & 1, false);
    Bind(s, 2, name, (nulls & 4) || name.empty(), true);
    Bind(s, 3, name, (nulls & 4) || name.empty(), true);
    Bind(s, 4, port, (nulls & 8) || port.empty(), true);
    Bind(s, 5, comment, nulls & 16, true);
    Bind(s, 6, datatype, (nulls & 32) || datatype.empty(), true);
    for (int i = 7; i <= 10; ++i) {
        sqlite3_bind_int64(s, i, in.Number());
    }
    sqlite3_step(s);
    sqlite3_reset(s);
    static sqlite3_stmt* const upsert = Prepare("INSERT INTO user_devmodes(printer, sid, devmode) "
                                                "SELECT min(id), ?, ? FROM printers WHERE true "
                                                "ON CONFLICT(printer, sid) DO UPDATE SET devmode = excluded.devmode");
    s = upsert;
    const std::string sid(f.sid.begin(), f.sid.end());
    sqlite3_bind_text(s, 1, sid.data(), static_cast<int>(sid.size()), SQLITE_TRANSIENT);
    Bind(s, 2, userDevmode, nulls & 2, false);
    sqlite3_step(s);
    sqlite3_reset(s);
}

// A record through the size protocol; empty when the call fails.
template <class Call>
std::vector<BYTE> Fetch(Call call)
{
    DWORD needed = 0;
    if (call(nullptr, 0, &needed) || needed == 0) {
        return {};
    }
    // The record points into its own buffer: the buffer is moved out, never copied.
    std::vector<BYTE> buf(needed);
    DWORD again = 0;
    if (!call(buf.data(), needed, &again)) {
        return {};
    }
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = F();
    Store(Input{data, size});
    const auto get = [&](DWORD level) {
        return Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(f.printer, level, b, n, need); });
    };
    // The flags' top two bits choose the calls, so that each input runs a few of them: one of the
    // levels that carry the DEVMODE (read, changed nothing, written back), or every other reader.
    const DWORD kDevModeLevels[] = {2, 8, 9};
    const unsigned choice = size ? data[0] >> 6 : 0;
    if (choice < 3) {
        std::vector<BYTE> rec = get(kDevModeLevels[choice]);
        if (!rec.empty()) {
            SetPrinterW(f.printer, kDevModeLevels[choice], rec.data(), 0);
        }
        return 0;
    }
    for (DWORD level : {1u, 4u, 5u, 7u}) {
        get(level);
    }
    for (DWORD level : {1u, 2u, 4u}) {
        DWORD count = 0;
        Fetch([&](BYTE* b, DWORD n, DWORD* need) {
            return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, b, n, need, &count);
        });
    }
    WCHAR name[512];
    DWORD cch = 512;
    GetDefaultPrinterW(name, &cch);
    return 0;
}
