// The SQLite functions that the store uses, from the system's SQLite library loaded when the store
// first opens its database (see kernel/system_library.h): the store calls them through Sqlite()
// instead of by their names, so a process that never opens the database never loads the library.
#pragma once

#include <sqlite3.h>

#include <string>

namespace zstore {

// The SQLite functions in use, each named without its "sqlite3_".
#define ZSTORE_SQLITE_FUNCTIONS(X)                                                                                     \
    X(bind_blob64)                                                                                                     \
    X(bind_int64)                                                                                                      \
    X(bind_null)                                                                                                       \
    X(bind_text)                                                                                                       \
    X(busy_handler)                                                                                                    \
    X(busy_timeout)                                                                                                    \
    X(clear_bindings)                                                                                                  \
    X(close)                                                                                                           \
    X(close_v2)                                                                                                        \
    X(column_blob)                                                                                                     \
    X(column_bytes)                                                                                                    \
    X(column_count)                                                                                                    \
    X(column_int64)                                                                                                    \
    X(column_text)                                                                                                     \
    X(column_type)                                                                                                     \
    X(column_value)                                                                                                    \
    X(config)                                                                                                          \
    X(db_config)                                                                                                       \
    X(errmsg)                                                                                                          \
    X(errstr)                                                                                                          \
    X(exec)                                                                                                            \
    X(extended_result_codes)                                                                                           \
    X(finalize)                                                                                                        \
    X(free)                                                                                                            \
    X(get_autocommit)                                                                                                  \
    X(last_insert_rowid)                                                                                               \
    X(open_v2)                                                                                                         \
    X(prepare_v2)                                                                                                      \
    X(prepare_v3)                                                                                                      \
    X(reset)                                                                                                           \
    X(step)                                                                                                            \
    X(stmt_readonly)                                                                                                   \
    X(total_changes64)                                                                                                 \
    X(value_blob)                                                                                                      \
    X(value_bytes)                                                                                                     \
    X(value_dup)                                                                                                       \
    X(value_free)                                                                                                      \
    X(value_int64)                                                                                                     \
    X(value_text)                                                                                                      \
    X(value_type)                                                                                                      \
    X(vfs_find)                                                                                                        \
    X(wal_checkpoint_v2)                                                                                               \
    X(wal_hook)

struct SqliteCalls {
#define ZSTORE_SQLITE_SLOT(name) decltype(&::sqlite3_##name) name = nullptr;
    ZSTORE_SQLITE_FUNCTIONS(ZSTORE_SQLITE_SLOT)
#undef ZSTORE_SQLITE_SLOT
};

// SQLite's functions, loaded once per process at the first call (safe from any thread), with the
// process's SQLite settings made before anything else uses it. nullptr when the library or one of
// its functions is missing; SqliteError() then says which.
const SqliteCalls* LoadSqlite();
const std::string& SqliteError();

// The loaded functions: only for code that runs on an open database, which LoadSqlite() opened.
inline const SqliteCalls& Sqlite() { return *LoadSqlite(); }

}  // namespace zstore
