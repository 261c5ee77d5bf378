#include "store/sqlite_calls.h"

#include "kernel/system_library.h"

namespace zstore {
namespace {

constexpr char kSqliteLibrary[] = "libsqlite3.so.0";

#define ZSTORE_SQLITE_ENTRY(name) ZPLAT_SYSTEM_FUNCTION(SqliteCalls, "sqlite3_", name)
constexpr zplat::SystemFunction<SqliteCalls> kFunctions[] = {ZSTORE_SQLITE_FUNCTIONS(ZSTORE_SQLITE_ENTRY)};
#undef ZSTORE_SQLITE_ENTRY

const zplat::LoadedTable<SqliteCalls>& Load()
{
    return zplat::LoadSystemLibraryOnce(kSqliteLibrary, kFunctions, [](const zplat::LoadedTable<SqliteCalls>& l) {
        if (l.ok) {
            // The page cache takes room for a page when it reads one, instead of setting aside room
            // for a batch of pages at a connection's first read (most processes read a few pages,
            // and the rest of that room would be fresh memory touched for nothing). Where SQLite is
            // in use in the process already, its settings stay as they are.
            l.calls.config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
            // No count of SQLite's memory is kept (nothing here asks for it): every allocation would
            // take a process-wide lock to keep it.
            l.calls.config(SQLITE_CONFIG_MEMSTATUS, 0);
        }
    });
}

}  // namespace

const SqliteCalls* LoadSqlite() { return Load().Calls(); }

const std::string& SqliteError() { return Load().error; }

}  // namespace zstore
