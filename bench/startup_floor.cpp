// The least a driver command does before any driver code runs: start with the platform library (as
// zuntar does), map and link the six driver modules that `zuntar printer caps` loads (ZUNTAR_C,
// then ZUNTAR_U and the modules it brings in) without calling their entry points, and open the
// state database and read its schema. bench_startup times it against `zuntar help` to show how much
// of a command's time is that floor.
//
// Usage: startup_floor DRIVER_DIR STATE_DIR. Exits 0 when everything was loaded and read.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "winplat/windows.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_floor DRIVER_DIR STATE_DIR\n");
        return 2;
    }
    // The platform library is linked, as it is to zuntar; one call keeps the link.
    SetLastError(0);
    sqlite3* db = nullptr;
    const std::string path = std::string(argv[2]) + "/zuntar.db";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    sqlite3_stmt* statement = nullptr;
    const bool read = sqlite3_prepare_v2(db, "SELECT count(*) FROM printers", -1, &statement, nullptr) == SQLITE_OK &&
                      sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!read) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    for (const char* module : {"ZUNTAR_C.DLL", "ZUNTAR_U.DLL", "ZUNTAR_R.DLL", "ZUNTAR_S.DLL", "ZUNTAR_F.DLL",
                               "ZUNTAR_D.DLL"}) {
        const std::string file = std::string(argv[1]) + "/" + module;
        if (!dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            std::fprintf(stderr, "cannot load %s: %s\n", file.c_str(), dlerror());
            return 1;
        }
    }
    return 0;
}
