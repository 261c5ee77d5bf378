// The state's database: one SQLite file, "zuntar.db" in the state folder, owner-only.
//
// Every change runs in one transaction with synchronous commits in write-ahead-log mode, so a
// change reported as done survives a killed process (and a lost machine): its commit is synced in
// the log, and whoever opens the database next finds it there. The log stays between processes:
// a connection does not copy it into the file when it closes (two more syncs, and the next writer
// would make a new log and sync its header), unless the log holds kLogPages pages or more; then
// the closing process copies it into the file and empties it, so that the log, which every open
// reads whole to find its commits, stays short. Several processes may
// use the file at once: writers take the write lock at the start of their transaction and wait
// for each other (busy timeout). A file that is not this platform's database, or a damaged one,
// is never written: the store refuses to work on it and says why. Its integrity is checked when it
// is opened after it was not closed cleanly (a process ended with it open, or the file changed
// since the last clean close); a process closes its connection when it ends.
//
// Reads that repeat are answered from memory: the rows of a read-only statement are kept by
// statement and bound values while the database is unchanged (PRAGMA data_version, checked once
// per transaction, tells a commit of another connection; a write of this one drops them all).
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/input_file.h"
#include "outfile/output_file.h"
#include "store/sqlite_calls.h"
#include "store/store.h"

namespace zstore {
namespace {

constexpr int32_t kApplicationId = 0x5A554E54;  // "ZUNT"
constexpr int32_t kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 30000;
// The log's bound at close: a process that ends with this many pages or more in the log copies
// them into the database and empties the log. A process that runs on and commits more than
// kLogPagesRunning pages copies them without waiting (SQLite's own bound), and the log begins again
// from its start, its file cut back to kLogBytes.
constexpr int kLogPages = 32;
constexpr int kLogPagesRunning = 1000;
constexpr int kLogBytes = 32 + kLogPages * (24 + 4096);  // header, then frames of 4 KiB pages
constexpr char kFileName[] = "zuntar.db";
// Beside the database: what its file and its log looked like when a process last closed it
// cleanly. Present and matching at open, the database needs no integrity check.
constexpr char kCleanSuffix[] = "-clean";
// Bounds of the answer cache: an answer larger than the first is read from SQLite each time; the
// cache starts afresh when it would grow past the second.
constexpr size_t kMaxAnswerBytes = 256 * 1024;
constexpr size_t kMaxCachedBytes = 8 * 1024 * 1024;
// The store's change counter (ChangeCounter): a 32-bit number in "meta" that every transaction
// that writes moves on before it commits, in the same transaction, so that one number read tells
// a reader of any process whether anything in the store changed since it last read it. A new
// database starts it at a random value (as does the first write of a database made before the
// counter), so that a database made anew in the same folder does not repeat the numbers of the
// one it replaced.
constexpr char kBumpChanges[] = "INSERT INTO meta(key, value) VALUES('changes', random() & 4294967295) "
                                "ON CONFLICT(key) DO UPDATE SET value = (value + 1) & 4294967295";

const char* const kSchema[] = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value)",
    "CREATE TABLE users(sid TEXT PRIMARY KEY, name TEXT NOT NULL, fold TEXT NOT NULL UNIQUE, "
    "admin INTEGER NOT NULL)",
    "CREATE TABLE reg_keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL, "
    "fold TEXT NOT NULL, owner TEXT, written INTEGER NOT NULL, UNIQUE(parent, fold))",
    "CREATE TABLE reg_values(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL, name TEXT NOT NULL, "
    "fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold))",
    "CREATE TABLE drivers(fold TEXT PRIMARY KEY, name TEXT NOT NULL, version INTEGER NOT NULL, "
    "driver_path TEXT NOT NULL, data_file TEXT NOT NULL, config_file TEXT NOT NULL, help_file TEXT, "
    "dependent_files TEXT, monitor TEXT, default_datatype TEXT)",
    "CREATE TABLE ports(fold TEXT PRIMARY KEY, name TEXT NOT NULL, monitor TEXT NOT NULL, address TEXT)",
    "CREATE TABLE printers(id INTEGER PRIMARY KEY AUTOINCREMENT, fold TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
    "share_name TEXT, port TEXT NOT NULL, driver TEXT NOT NULL, comment TEXT, location TEXT, sep_file TEXT, "
    "print_processor TEXT NOT NULL, datatype TEXT NOT NULL, parameters TEXT, attributes INTEGER NOT NULL, "
    "priority INTEGER NOT NULL, default_priority INTEGER NOT NULL, start_time INTEGER NOT NULL, "
    "until_time INTEGER NOT NULL, status INTEGER NOT NULL, devmode BLOB, guid TEXT, key INTEGER NOT NULL)",
    "CREATE TABLE user_devmodes(printer INTEGER NOT NULL, sid TEXT NOT NULL, devmode BLOB NOT NULL, "
    "PRIMARY KEY(printer, sid))",
    "CREATE TABLE forms(id INTEGER PRIMARY KEY AUTOINCREMENT, fold TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
    "flags INTEGER NOT NULL, cx INTEGER NOT NULL, cy INTEGER NOT NULL, img_left INTEGER NOT NULL, "
    "img_top INTEGER NOT NULL, img_right INTEGER NOT NULL, img_bottom INTEGER NOT NULL)",
    "CREATE TABLE jobs(id INTEGER PRIMARY KEY AUTOINCREMENT, printer INTEGER NOT NULL, printer_name TEXT NOT NULL, "
    "document TEXT, user TEXT NOT NULL, user_sid TEXT NOT NULL, machine TEXT NOT NULL, datatype TEXT NOT NULL, "
    "status INTEGER NOT NULL, priority INTEGER NOT NULL, submitted INTEGER NOT NULL, size INTEGER NOT NULL, "
    "pages INTEGER NOT NULL, file TEXT, devmode BLOB, owner TEXT, finished INTEGER)",
    "CREATE TABLE work_paths(path TEXT PRIMARY KEY, owner TEXT NOT NULL)",
};

// What brings a database of an earlier version up to this one: the statements from the version
// before `version` to it. A job's owner is the process spooling it and work paths are what
// programs hold in the file system (leftovers.cpp); a finished job keeps no DEVMODE, and the time
// it finished orders the jobs kept (jobs.cpp).
struct Migration {
    int64_t version;
    std::vector<const char*> statements;
};
static_assert(JOB_STATUS_SPOOLING == 8);
const Migration kMigrations[] = {
    {2,
     {"ALTER TABLE jobs ADD COLUMN owner TEXT", "ALTER TABLE jobs ADD COLUMN finished INTEGER",
      "CREATE TABLE work_paths(path TEXT PRIMARY KEY, owner TEXT NOT NULL)",
      "UPDATE jobs SET devmode = NULL, finished = submitted WHERE (status & 8) = 0"}},
};

}  // namespace

// The built-in forms (forms.cpp).
void SeedBuiltinForms();

// One column of a cached row: a copy of its value, its type as SQLite gave it, and the text of a
// TEXT value as the store reads it. Reading a value another way converts the copy as SQLite
// converts a column, which leaves its other readings as they were.
struct Stmt::AnswerValue {
    sqlite3_value* value = nullptr;
    int type = SQLITE_NULL;
    std::u16string text;
};

// The rows of a read-only statement.
struct Stmt::Answer {
    int columns = 0;
    std::vector<AnswerValue> values;  // row by row
    size_t bytes = 0;                 // roughly what it takes, its key included

    Answer() = default;
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer()
    {
        for (AnswerValue& v : values) {
            Sqlite().value_free(v.value);
        }
    }
};

namespace {

struct Connection {
    sqlite3* db = nullptr;
    std::string stateDir;
    std::string path;
    pid_t pid = 0;
    struct Cached {
        sqlite3_stmt* stmt;
        bool inUse;
    };
    std::unordered_map<const char*, Cached> cache;
    DWORD checks = 0;  // integrity checks run by this process
    // A database the store refuses to use: the error and reason, until the state changes.
    DWORD brokenCode = ERROR_SUCCESS;
    std::string brokenReason;
    int logPages = 0;  // pages in the log after this connection's last commit
    // The record of the last clean close, found matching at open, is still in place: this process
    // has not written since (TakeCleanClose).
    bool cleanStands = false;
    int depth = 0;       // nesting of the open transaction
    bool batch = false;  // the open transaction is a batch's (ZPlat_StoreBeginBatch)
    // The read transaction left open for the ReadScope of a thread (depth is 0 meanwhile).
    bool sharedOpen = false;
    bool sharedWrote = false;  // a write joined the shared transaction: it commits at once
    std::thread::id sharedOwner;
    // The answer cache: the answers of read-only statements by statement and bound values, all
    // read at the database's version `version` (PRAGMA data_version, which moves whenever another
    // connection commits). A transaction checks the version before its first cached read, and
    // one that writes drops every answer and neither uses nor adds any until it ends: the cache
    // holds only what is committed and unchanged.
    std::unordered_map<std::string, std::shared_ptr<const Stmt::Answer>> answers;
    size_t answerBytes = 0;
    int64_t version = -1;
    uint64_t transaction = 0;  // transactions begun on this connection
    uint64_t checked = 0;      // the transaction that checked the version last
    uint64_t wrote = 0;        // the transaction that wrote last
    // The database's version and change counter at the last ChangeCounter of this connection
    // (version -1: none yet).
    int64_t changeVersion = -1;
    int64_t changeCounter = 0;
    // SQLite's count of rows changed by the connection when its open transaction began: a
    // transaction that changed none (a key created again that was there) commits without moving the
    // change counter, and so without writing the log or syncing it.
    int64_t changesAtBegin = 0;
};

// What ChangeCounter adds to the store's counter in this process: one for each change it could
// not see in the counter (a commit of a program that writes the file without this store, or a
// connection opened anew since the last read).
int64_t g_changeBias = 0;
bool g_changeRead = false;  // ChangeCounter answered in this process before

// This process's id, kept up to date in a child of fork, so that a transaction can tell an
// inherited connection without asking the kernel each time.
std::atomic<pid_t> g_pid{0};

void NoteForkedChild() { g_pid.store(getpid()); }

pid_t ProcessId()
{
    pid_t pid = g_pid.load();
    if (pid == 0) {
        static const bool registered = pthread_atfork(nullptr, nullptr, NoteForkedChild) == 0;
        (void)registered;
        pid = getpid();
        g_pid.store(pid);
    }
    return pid;
}

std::recursive_mutex& Lock()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

Connection& C()
{
    static Connection* c = new Connection;
    return *c;
}

thread_local std::string t_lastReason;
thread_local int t_readScopes = 0;  // ReadScopes alive on this thread

DWORD MapSqlite(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_BADDB;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_IOERR:
        return ERROR_WRITE_FAULT;
    case SQLITE_TOOBIG:
        return ERROR_INVALID_PARAMETER;
    case SQLITE_CONSTRAINT:
        return ERROR_ALREADY_EXISTS;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// The identity, size and time of change of the database file and of its log ("-" for a log that
// is missing or empty), as one line.
std::string FilesStamp(const std::string& path)
{
    std::string stamp;
    for (const std::string& file : {path, path + "-wal"}) {
        struct stat st {};
        if (lstat(file.c_str(), &st) != 0 || (file != path && st.st_size == 0)) {
            stamp += "- ";
            continue;
        }
        stamp += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
                 std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " ";
    }
    return stamp;
}

// Whether the database was closed cleanly and left unchanged since (the record of that clean close
// is there and matches the files).
bool FoundCleanClose(const std::string& path)
{
    const std::string clean = path + kCleanSuffix;
    std::string record;
    const infile::ReadResult r = infile::ReadWholeFile(clean, 255, record);
    return r.refusal == infile::Refusal::None && !record.empty() && record == FilesStamp(path);
}

// Before this process first changes the database or its log: the record of the last clean close
// is used up, so that a process that ends without closing after it wrote leaves none. A process
// that only reads leaves the record as it found it (it changes neither file).
void TakeCleanClose(Connection& c)
{
    if (c.cleanStands) {
        c.cleanStands = false;
        unlink((c.path + kCleanSuffix).c_str());
    }
}

// Records a clean close of the database (written whole, then renamed into place).
void RecordCleanClose(const std::string& path)
{
    const std::string clean = path + kCleanSuffix;
    const std::string temp = clean + "." + std::to_string(getpid());
    const std::string stamp = FilesStamp(path);
    unlink(temp.c_str());  // one this process's id left behind
    int fd = outfile::CreateNewFile(temp, 0600);
    if (fd < 0) {
        return;
    }
    const bool whole = write(fd, stamp.data(), stamp.size()) == static_cast<ssize_t>(stamp.size());
    close(fd);
    if (!whole || rename(temp.c_str(), clean.c_str()) != 0) {
        unlink(temp.c_str());
    }
}

// Empties the answer cache; `closing`: the connection goes, and its version with it.
void DropAnswers(Connection& c, bool closing = false)
{
    c.answers.clear();
    c.answerBytes = 0;
    if (closing) {
        c.version = -1;
        c.changeVersion = -1;
    }
}

// A write in the open transaction: the cache is dropped and left alone until the transaction ends.
void NoteWrite(Connection& c)
{
    TakeCleanClose(c);
    DropAnswers(c);
    c.wrote = c.transaction;
}

// Finalizes the cached statements and closes the database, recording a clean close when SQLite
// closed it (every statement finalized, nothing left open) and the database was not found damaged.
void CloseDatabase(Connection& c)
{
    DropAnswers(c, true);
    for (auto& [sql, cached] : c.cache) {
        Sqlite().finalize(cached.stmt);
    }
    c.cache.clear();
    if (c.db && c.logPages >= kLogPages && c.brokenCode == ERROR_SUCCESS) {
        // Copied into the database and emptied, unless another connection reads or writes now
        // (the log is then left for a later process).
        TakeCleanClose(c);
        Sqlite().busy_timeout(c.db, 0);
        Sqlite().wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    c.logPages = 0;
    if (c.db && Sqlite().close(c.db) == SQLITE_OK) {
        // A record found at open that still stands is left as it is: this process changed
        // nothing, and another that wrote meanwhile took it (and records its own close).
        if (c.brokenCode == ERROR_SUCCESS && !c.cleanStands) {
            RecordCleanClose(c.path);
        }
    } else if (c.db) {
        Sqlite().close_v2(c.db);
    }
    c.db = nullptr;
}

void CloseConnection(bool closeHandle)
{
    Connection& c = C();
    if (closeHandle) {
        CloseDatabase(c);
    }
    c.cache.clear();
    DropAnswers(c, true);
    // A connection inherited from a parent process is abandoned, not closed: closing it could
    // disturb the parent's locks.
    c.db = nullptr;
    c.path.clear();
    c.stateDir.clear();
    c.brokenCode = ERROR_SUCCESS;
    c.brokenReason.clear();
    c.depth = 0;
    c.logPages = 0;
    c.cleanStands = false;
    c.sharedOpen = false;
    c.sharedWrote = false;
    ForgetHandles();
}

[[noreturn]] void Broken(DWORD code, const std::string& reason)
{
    Connection& c = C();
    c.brokenCode = code;
    c.brokenReason = reason;
    t_lastReason = reason;
    Fail(code);
}

// Fails with the Windows code of an SQLite result; a damaged database (the text says how) breaks
// the connection first.
[[noreturn]] void FailSqlite(int rc, const char* damaged = "is damaged")
{
    if ((rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB) {
        Broken(ERROR_BADDB, "the database " + C().path + " " + damaged + ": " + Sqlite().errstr(rc));
    }
    if ((rc & 0xFF) == SQLITE_READONLY) {
        t_lastReason = "the state database " + C().path + " is read-only (" + Sqlite().errstr(rc) +
                       "): it, or its folder, cannot be written";
    }
    Fail(MapSqlite(rc));
}

void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    int rc = Sqlite().exec(db, sql, nullptr, nullptr, &err);
    if (err) {
        t_lastReason = err;
        Sqlite().free(err);
    }
    if (rc != SQLITE_OK) {
        FailSqlite(rc);
    }
}

// Steps a statement prepared once per connection (BEGIN, COMMIT, ROLLBACK, a PRAGMA) once: its
// SQLite result, SQLITE_OK when it ran; *first, when given, takes the first column of its row.
int StepCached(const char* sql, int64_t* first = nullptr)
{
    Connection& c = C();
    auto it = c.cache.find(sql);
    if (it == c.cache.end()) {
        sqlite3_stmt* s = nullptr;
        int rc = Sqlite().prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) {
            t_lastReason = Sqlite().errmsg(c.db);
            return rc;
        }
        it = c.cache.emplace(sql, Connection::Cached{s, false}).first;
    }
    int rc = Sqlite().step(it->second.stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        t_lastReason = Sqlite().errmsg(c.db);
    }
    if (first) {
        *first = rc == SQLITE_ROW ? Sqlite().column_int64(it->second.stmt, 0) : -1;
    }
    Sqlite().reset(it->second.stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int64_t QueryInt(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    int rc = Sqlite().prepare_v2(db, sql, -1, &s, nullptr);
    int64_t v = 0;
    if (rc == SQLITE_OK) {
        rc = Sqlite().step(s);
        if (rc == SQLITE_ROW) {
            v = Sqlite().column_int64(s, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    Sqlite().finalize(s);
    if (rc != SQLITE_OK) {
        FailSqlite(rc, "is damaged or is not a database");
    }
    return v;
}

// Creates the tables of a new database; the caller holds the write lock.
void CreateSchema(sqlite3* db)
{
    for (const char* sql : kSchema) {
        Exec(db, sql);
    }
    Exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    Exec(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    Exec(db, kBumpChanges);
}

// Brings a database of an earlier version up to this one, in one transaction (another process may
// have done it meanwhile: the version is read again under the write lock).
void Migrate(sqlite3* db)
{
    if (QueryInt(db, "PRAGMA user_version") >= kSchemaVersion) {
        return;
    }
    TakeCleanClose(C());
    Exec(db, "BEGIN IMMEDIATE");
    const int64_t version = QueryInt(db, "PRAGMA user_version");
    for (const Migration& m : kMigrations) {
        if (version < m.version) {
            for (const char* sql : m.statements) {
                Exec(db, sql);
            }
        }
    }
    Exec(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    Exec(db, kBumpChanges);
    Exec(db, "COMMIT");
}

// Seeds a new database through the connection's statements (the caller holds the write lock).
void SeedDatabase()
{
    Connection& c = C();
    c.depth = 1;
    NoteWrite(c);
    SeedRegistry();
    SeedUsers();
    SeedBuiltinForms();
    c.depth = 0;
}

// Finalizes the connection's cached statements.
void DropStatements()
{
    for (auto& [sql, cached] : C().cache) {
        Sqlite().finalize(cached.stmt);
    }
    C().cache.clear();
    DropAnswers(C(), true);
}

// A new database is made whole under a name of its own, in write-ahead-log mode from its first
// page, and then linked into place: processes that start together on a new state each find either
// no database or a complete one, and none has to switch the file's journal mode (which needs the
// only lock on the file and fails at once while another process reads). When another process
// links its database first, that one is used.
void CreateDatabase(const std::string& state, const std::string& path)
{
    std::string temp = state + "/.zuntar.db-XXXXXX";
    // opens by name: a new file of a random name, created exclusively (nothing that stands there is opened)
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        t_lastReason = "cannot create the database in " + state + ": " + strerror(errno);
        Fail(zplat::ErrnoToWin(errno));
    }
    close(fd);
    const auto removeTemp = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            unlink((temp + suffix).c_str());
        }
    };
    Connection& c = C();
    sqlite3* db = nullptr;
    // opens by name: SQLite opens the new database just made above, and its log files
    int rc = Sqlite().open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        t_lastReason = "cannot create the database " + path + ": " + (db ? Sqlite().errmsg(db) : Sqlite().errstr(rc));
        Sqlite().close_v2(db);
        removeTemp();
        Fail(MapSqlite(rc));
    }
    Sqlite().extended_result_codes(db, 1);
    c.db = db;
    try {
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=FULL");
        Exec(db, "BEGIN IMMEDIATE");
        CreateSchema(db);
        SeedDatabase();
        Exec(db, "COMMIT");
    } catch (const Failure&) {
        c.depth = 0;
        DropStatements();
        Sqlite().close_v2(db);
        c.db = nullptr;
        removeTemp();
        throw;
    }
    DropStatements();
    // Closing the only connection moves the log into the file and removes it.
    rc = Sqlite().close_v2(db);
    c.db = nullptr;
    if (rc != SQLITE_OK || (link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)) {
        t_lastReason =
            "cannot create the database " + path + ": " + (rc != SQLITE_OK ? Sqlite().errstr(rc) : strerror(errno));
        const DWORD code = rc != SQLITE_OK ? MapSqlite(rc) : zplat::ErrnoToWin(errno);
        removeTemp();
        Fail(code);
    }
    removeTemp();
    const int dir = open(state.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// After each commit of the connection: notes the pages in the log, and copies them into the
// database once they pass kLogPagesRunning (without waiting for other connections).
int NoteLogPages(void*, sqlite3* db, const char* name, int pages)
{
    C().logPages = pages;
    if (pages >= kLogPagesRunning) {
        Sqlite().wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

// For tests (ZUNTAR_TEST_REPORT_LOCK_WAIT set): instead of waiting for another connection's lock,
// say so on stderr and give up at once, so a test can tell that a command would have waited.
int ReportLockWait(void*, int tries)
{
    if (tries == 0) {
        static const char kLine[] = "zuntar store: would wait for the database lock\n";
        (void)!write(2, kLine, sizeof kLine - 1);
    }
    return 0;
}

// How the connection waits for another connection's lock: up to kBusyTimeoutMs (or, for tests,
// not at all, saying so).
void WaitForLocks(sqlite3* db)
{
    if (std::getenv("ZUNTAR_TEST_REPORT_LOCK_WAIT")) {
        Sqlite().busy_handler(db, ReportLockWait, nullptr);
    } else {
        Sqlite().busy_timeout(db, kBusyTimeoutMs);
    }
}

// Switches a database made in rollback mode to write-ahead logging. The switch needs the only lock
// on the file and fails at once while another process reads, so it is tried again for a while.
void UseWriteAheadLog(sqlite3* db)
{
    for (int waited = 0;; waited += 10) {
        const int rc = Sqlite().exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            return;
        }
        if ((rc & 0xFF) != SQLITE_BUSY || waited >= kBusyTimeoutMs) {
            t_lastReason = Sqlite().errmsg(db);
            FailSqlite(rc);
        }
        usleep(10000);
    }
}

// Checks the file header before SQLite sees the file: a non-empty file that is not an SQLite
// database is someone else's. Whether the file is in write-ahead-log mode already (its read and
// write versions 2).
bool CheckHeader(const std::string& path)
{
    struct stat st {};
    infile::ReadResult refused;
    int fd = infile::OpenFile(path, {.usersOwn = false}, st, refused);
    if (fd < 0) {
        t_lastReason = "cannot open " + path + ": " + refused.problem;
        Fail(refused.error ? zplat::ErrnoToWin(refused.error) : ERROR_BADDB);
    }
    char head[20] = {};
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    if (n != 0 && (n < 16 || std::memcmp(head, "SQLite format 3", 16) != 0)) {
        Broken(ERROR_BADDB, path + " is not a zuntar state database (not an SQLite file); it was left untouched");
    }
    return n == 20 && head[18] == 2 && head[19] == 2;
}

// A connection still open when the process ends is closed cleanly, unless another thread holds
// it or a transaction is open. Only the database is closed: other parts of the platform may be
// gone by then.
void CloseAtExit()
{
    std::unique_lock<std::recursive_mutex> g(Lock(), std::try_to_lock);
    Connection& c = C();
    if (g.owns_lock() && c.db && c.pid == ProcessId() && c.depth == 0) {
        CloseDatabase(c);
    }
}

// What processes that ended without finishing their work left (leftovers.cpp) is removed when a
// process opens the database: a read tells whether there is any, and only then is the write lock
// taken, without waiting for it. A failure (a read-only database, or another process writing)
// leaves them for the next process.
void RemoveLeftoversOnOpen(sqlite3* db)
{
    Connection& c = C();
    c.depth = 1;
    // No answer cache: these statements run outside Tx.
    DropAnswers(c);
    c.wrote = c.transaction;
    try {
        Exec(db, "BEGIN");
        const bool any = HasLeftovers();
        Exec(db, "COMMIT");
        if (any) {
            Sqlite().busy_timeout(db, 0);
            TakeCleanClose(c);
            Exec(db, "BEGIN IMMEDIATE");
            RemoveLeftovers();
            Exec(db, kBumpChanges);
            Exec(db, "COMMIT");
        }
    } catch (const Failure&) {
        Sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        t_lastReason.clear();
    }
    WaitForLocks(db);
    c.depth = 0;
}

// SQLite, loaded at the first open of the database in the process (sqlite_calls.h).
void RequireSqlite()
{
    if (!LoadSqlite()) {
        t_lastReason = "the state database cannot be used: " + SqliteError();
        Fail(ERROR_MOD_NOT_FOUND);
    }
}

void OpenDatabase()
{
    Connection& c = C();
    std::string state = zplat::StateDir();
    if (c.db && (c.pid != ProcessId() || state != c.stateDir)) {
        CloseConnection(c.pid == ProcessId());
    }
    if (c.brokenCode != ERROR_SUCCESS && state == c.stateDir) {
        t_lastReason = c.brokenReason;
        Fail(c.brokenCode);
    }
    if (c.db) {
        return;
    }
    CloseConnection(true);
    if (state.empty()) {
        t_lastReason = zplat::StateDirProblem();
        if (t_lastReason.empty()) {
            t_lastReason = "no state folder (set ZUNTAR_STATE_DIR)";
        }
        Fail(ERROR_PATH_NOT_FOUND);
    }
    const std::string path = state + "/" + kFileName;
    RequireSqlite();
    // SQLite takes paths up to its own limit, with room for the names of its log files.
    const sqlite3_vfs* vfs = Sqlite().vfs_find(nullptr);
    const size_t longest = state.size() + sizeof "/.zuntar.db-XXXXXX-journal";
    if (vfs && longest > static_cast<size_t>(vfs->mxPathname)) {
        t_lastReason = "the state folder's path is too long for the database (" + std::to_string(state.size()) +
                       " bytes; at most " + std::to_string(vfs->mxPathname - (longest - state.size())) +
                       "): set ZUNTAR_STATE_DIR to a shorter one";
        Fail(ERROR_FILENAME_EXCED_RANGE);
    }
    struct stat st {};
    bool made = false;  // made whole just now, here or by another process
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            t_lastReason = "cannot open " + path + ": " + strerror(errno);
            Fail(zplat::ErrnoToWin(errno));
        }
        c.stateDir = state;
        c.path = path;
        try {
            CreateDatabase(state, path);
            made = true;
        } catch (const Failure&) {
            CloseConnection(true);  // a passing failure: tried again next time
            throw;
        }
    }
    c.stateDir = state;
    c.path = path;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Broken(ERROR_BADDB, path + " is not a regular file; it was left untouched");
    }
    const bool inLogMode = CheckHeader(path);
    if (st.st_mode & 077) {
        chmod(path.c_str(), 0600);
    }

    // Read before SQLite opens the file: its first read makes the log when there is none.
    c.cleanStands = FoundCleanClose(path);
    bool clean = c.cleanStands || made;

    sqlite3* db = nullptr;
    // The connection is used only under Lock(), so SQLite need not lock it again on every call.
    // opens by name: SQLite opens the state database, a regular file of the state folder checked above
    int rc = Sqlite().open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        t_lastReason = "cannot open " + path + ": " + (db ? Sqlite().errmsg(db) : Sqlite().errstr(rc));
        Sqlite().close_v2(db);
        c.stateDir.clear();
        Fail(MapSqlite(rc));
    }
    c.db = db;
    c.pid = ProcessId();
    // Closing leaves the log as it is: nothing is copied into a file found damaged or foreign, and
    // the next process finds the log and its index where they were.
    Sqlite().db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    static const bool closedAtExit = std::atexit(CloseAtExit) == 0;
    (void)closedAtExit;
    WaitForLocks(db);
    Sqlite().extended_result_codes(db, 1);
    try {
        int64_t appId = QueryInt(db, "PRAGMA application_id");
        if (appId != 0 && appId != kApplicationId) {
            Broken(ERROR_BADDB, path + " belongs to another program (application id " + std::to_string(appId) +
                                    "); it was left untouched");
        }
        if (appId == 0) {
            // New (empty) file, or another program's SQLite database.
            Exec(db, "BEGIN IMMEDIATE");
            int64_t tables = QueryInt(db, "SELECT count(*) FROM sqlite_master");
            int64_t id = QueryInt(db, "PRAGMA application_id");
            if (id == 0 && tables != 0) {
                Exec(db, "ROLLBACK");
                Broken(ERROR_BADDB, path + " is an SQLite database of another program; it was left untouched");
            }
            if (id == 0) {
                // An empty file put there by someone: the database is made in it.
                clean = true;
                TakeCleanClose(c);
                CreateSchema(db);
                SeedDatabase();
            }
            Exec(db, "COMMIT");
        }
        if (QueryInt(db, "PRAGMA user_version") > kSchemaVersion) {
            Broken(ERROR_BADDB, path + " was made by a newer version of zuntar; it was left untouched");
        }
        // The integrity check runs when the database was not closed cleanly last time (a process
        // ended without closing it, or the file changed since), once.
        std::string check = "ok";
        if (!clean) {
            ++c.checks;
            sqlite3_stmt* s = nullptr;
            if (Sqlite().prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
                Sqlite().step(s) == SQLITE_ROW) {
                const unsigned char* t = Sqlite().column_text(s, 0);
                check = t ? reinterpret_cast<const char*>(t) : "";
            } else {
                check = Sqlite().errmsg(db);
            }
            Sqlite().finalize(s);
        }
        if (check != "ok") {
            Broken(ERROR_BADDB, "the database " + path + " is damaged (" + check + "); it was left untouched");
        }
        if (!inLogMode) {
            TakeCleanClose(c);
        }
        UseWriteAheadLog(db);
        Exec(db, ("PRAGMA synchronous=FULL; PRAGMA journal_size_limit=" + std::to_string(kLogBytes)).c_str());
        Sqlite().wal_hook(db, NoteLogPages, nullptr);
        Migrate(db);
    } catch (const Failure&) {
        c.depth = 0;
        Sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        DWORD code = c.brokenCode;
        std::string reason = c.brokenReason;
        std::string dir = c.stateDir;
        DropStatements();
        Sqlite().close_v2(db);
        c.db = nullptr;
        if (code == ERROR_SUCCESS) {
            // A passing failure (busy, disk): try again next time.
            c.stateDir.clear();
        } else {
            c.stateDir = dir;
            c.brokenCode = code;
            c.brokenReason = reason;
        }
        throw;
    }
    RemoveLeftoversOnOpen(db);
}

}  // namespace

[[noreturn]] void Fail(DWORD code) { throw Failure{code}; }

namespace {

// Ends the shared read transaction of a ReadScope, if one is open (the caller holds the lock);
// `always`: ends whatever transaction is still open, after a shared read that failed.
void EndSharedRead(bool always = false)
{
    Connection& c = C();
    if (c.sharedOpen || always) {
        c.sharedOpen = false;
        c.sharedWrote = false;
        if (c.db && !Sqlite().get_autocommit(c.db)) {
            StepCached("ROLLBACK");
        }
    }
}

// Commits a transaction that wrote, moving the change counter on first when it changed a row.
int CommitWrites()
{
    if (Sqlite().total_changes64(C().db) == C().changesAtBegin) {
        return StepCached("COMMIT");
    }
    const int rc = StepCached(kBumpChanges);
    return rc == SQLITE_OK ? StepCached("COMMIT") : rc;
}

}  // namespace

Tx::Tx(bool write)
{
    Lock().lock();
    Connection& c = C();
    try {
        if (c.depth > 0) {
            c.sharedWrote = c.sharedWrote || (write && c.sharedOpen);
            if (write) {
                NoteWrite(c);
            }
            if (write && c.batch) {
                if (int rc = StepCached("SAVEPOINT zuntar_batch"); rc != SQLITE_OK) {
                    FailSqlite(rc);
                }
                savepoint_ = true;
            }
            ++c.depth;
            return;
        }
        t_lastReason.clear();
        const bool share = !write && t_readScopes > 0;
        if (c.sharedOpen && (!share || c.sharedOwner != std::this_thread::get_id())) {
            EndSharedRead();
        }
        OpenDatabase();
        if (c.sharedOpen) {
            c.depth = 1;
            shared_ = true;
            return;
        }
        if (int rc = StepCached(write ? "BEGIN IMMEDIATE" : "BEGIN"); rc != SQLITE_OK) {
            FailSqlite(rc);
        }
        c.changesAtBegin = Sqlite().total_changes64(c.db);
        ++c.transaction;
        if (write) {
            NoteWrite(c);
        }
        c.depth = 1;
        if (share) {
            c.sharedOpen = true;
            c.sharedOwner = std::this_thread::get_id();
            shared_ = true;
        } else {
            outer_ = true;
        }
    } catch (...) {
        Lock().unlock();
        throw;
    }
}

Tx::~Tx()
{
    Connection& c = C();
    if (outer_) {
        if (!done_ && c.db) {
            StepCached("ROLLBACK");
        }
        c.depth = 0;
    } else if (shared_) {
        c.depth = 0;
        if (!done_) {
            EndSharedRead(true);
        }
    } else if (c.depth > 0) {
        if (savepoint_ && !done_ && c.db) {
            StepCached("ROLLBACK TO zuntar_batch");
            StepCached("RELEASE zuntar_batch");
        }
        --c.depth;
    }
    Lock().unlock();
}

void Tx::Commit()
{
    if (shared_) {
        if (C().sharedWrote) {
            // A write joined this read: it is committed now, and the next read starts afresh.
            C().sharedOpen = false;
            C().sharedWrote = false;
            if (int rc = CommitWrites(); rc != SQLITE_OK) {
                t_lastReason = Sqlite().errmsg(C().db);
                FailSqlite(rc);
            }
        }
        done_ = true;
        return;
    }
    if (savepoint_ && !done_) {
        if (int rc = StepCached("RELEASE zuntar_batch"); rc != SQLITE_OK) {
            t_lastReason = Sqlite().errmsg(C().db);
            FailSqlite(rc);
        }
        done_ = true;
        return;
    }
    if (!outer_ || done_) {
        return;
    }
    if (int rc = C().wrote == C().transaction ? CommitWrites() : StepCached("COMMIT"); rc != SQLITE_OK) {
        t_lastReason = Sqlite().errmsg(C().db);
        FailSqlite(rc);
    }
    done_ = true;
}

int64_t ChangeCounter()
{
    Connection& c = C();
    int64_t counter = 0;
    {
        Stmt s("SELECT value FROM meta WHERE key = 'changes'");
        counter = s.Row() ? s.Int(0) : 0;
    }
    // The version the answer cache checked in this transaction, else asked now (it cannot move
    // within a transaction).
    int64_t version = c.checked == c.transaction ? c.version : -1;
    if (version < 0) {
        if (int rc = StepCached("PRAGMA data_version", &version); rc != SQLITE_OK) {
            FailSqlite(rc);
        }
    }
    // Another connection committed (the version moved) without moving the counter: a program
    // that wrote the file without this store. A connection opened anew may have missed such a
    // commit too.
    if ((c.changeVersion >= 0 && version != c.changeVersion && counter == c.changeCounter) ||
        (c.changeVersion < 0 && g_changeRead)) {
        ++g_changeBias;
    }
    c.changeVersion = version;
    c.changeCounter = counter;
    g_changeRead = true;
    return counter + g_changeBias;
}

void EnterReadScope() { ++t_readScopes; }

void LeaveReadScope()
{
    if (--t_readScopes == 0) {
        std::lock_guard<std::recursive_mutex> g(Lock());
        if (C().sharedOwner == std::this_thread::get_id()) {
            EndSharedRead();
        }
    }
}

ReadScope::ReadScope() { EnterReadScope(); }

ReadScope::~ReadScope() { LeaveReadScope(); }

namespace {

// Whether the open transaction may read through the answer cache: it has written nothing. Its
// first cached read checks the database's version, and a version other than the cache's drops
// the cache.
bool AnswersUsable(Connection& c)
{
    if (c.wrote == c.transaction) {
        return false;
    }
    if (c.checked != c.transaction) {
        int64_t version = -1;
        if (int rc = StepCached("PRAGMA data_version", &version); rc != SQLITE_OK) {
            FailSqlite(rc);
        }
        if (version != c.version) {
            DropAnswers(c);
            c.version = version;
        }
        c.checked = c.transaction;
    }
    return true;
}

// The bound values in a cache key: the parameter's index, a kind letter, then the value.
template <class T>
void AppendRaw(std::string& key, const T& v)
{
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void AppendBound(std::string& key, int index, char kind, const void* data, size_t size)
{
    AppendRaw(key, index);
    key += kind;
    AppendRaw(key, size);
    key.append(static_cast<const char*>(data), size);
}

}  // namespace

Stmt::Stmt(const char* sql)
{
    Connection& c = C();
    if (!c.db || c.depth == 0) {
        Fail(ERROR_INVALID_FUNCTION);
    }
    auto it = c.cache.find(sql);
    if (it != c.cache.end() && !it->second.inUse) {
        s_ = it->second.stmt;
        it->second.inUse = true;
        sql_ = sql;
    } else {
        int rc = Sqlite().prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
        if (rc != SQLITE_OK) {
            t_lastReason = Sqlite().errmsg(c.db);
            Fail(MapSqlite(rc));
        }
        if (it == c.cache.end()) {
            c.cache.emplace(sql, Connection::Cached{s_, true});
            sql_ = sql;
        }
        // else: the cached one is in use by an outer statement; this one is our own.
    }
    if (!Sqlite().stmt_readonly(s_)) {
        NoteWrite(c);
    } else if (AnswersUsable(c)) {
        cacheable_ = true;
        key_.reserve(128);
        AppendRaw(key_, sql);
    }
}

Stmt::~Stmt()
{
    answer_.reset();
    if (!sql_) {
        Sqlite().finalize(s_);
        return;
    }
    if (touched_ || !cacheable_) {
        Sqlite().reset(s_);
        Sqlite().clear_bindings(s_);
    }
    auto it = C().cache.find(sql_);
    if (it != C().cache.end() && it->second.stmt == s_) {
        it->second.inUse = false;
    }
}

// A cacheable statement keeps what is bound in its key and binds it only when SQLite is asked.
Stmt& Stmt::Bind(int index, int64_t v)
{
    if (cacheable_) {
        AppendBound(key_, index, 'i', &v, sizeof v);
    } else {
        Sqlite().bind_int64(s_, index, v);
    }
    return *this;
}

Stmt& Stmt::Bind(int index, const std::u16string& text)
{
    if (cacheable_) {
        AppendBound(key_, index, 't', text.data(), text.size() * sizeof(char16_t));
        return *this;
    }
    std::string u8 = zplat::Utf16ToUtf8(text);
    Sqlite().bind_text(s_, index, u8.data(), static_cast<int>(u8.size()), SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::BindBlob(int index, const void* data, size_t size)
{
    static const char empty = 0;
    if (cacheable_) {
        AppendBound(key_, index, 'b', size ? data : &empty, size);
        return *this;
    }
    Sqlite().bind_blob64(s_, index, size ? data : &empty, size, SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::BindNull(int index)
{
    if (cacheable_) {
        AppendBound(key_, index, 'n', nullptr, 0);
    } else {
        Sqlite().bind_null(s_, index);
    }
    return *this;
}

std::shared_ptr<const Stmt::Answer> Stmt::Answered()
{
    Connection& c = C();
    const bool usable = c.wrote != c.transaction;  // nothing written since the statement was made
    if (auto it = c.answers.find(key_); usable && it != c.answers.end()) {
        return it->second;
    }
    // Binds what the key holds.
    touched_ = true;
    for (size_t at = sizeof(const char*); at < key_.size();) {
        int index = 0;
        size_t size = 0;
        std::memcpy(&index, key_.data() + at, sizeof index);
        const char kind = key_[at + sizeof index];
        std::memcpy(&size, key_.data() + at + sizeof index + 1, sizeof size);
        const char* data = key_.data() + at + sizeof index + 1 + sizeof size;
        at += sizeof index + 1 + sizeof size + size;
        if (kind == 'i') {
            int64_t v = 0;
            std::memcpy(&v, data, sizeof v);
            Sqlite().bind_int64(s_, index, v);
        } else if (kind == 't') {
            std::u16string text(size / sizeof(char16_t), u'\0');
            std::memcpy(text.data(), data, size);
            std::string u8 = zplat::Utf16ToUtf8(text);
            Sqlite().bind_text(s_, index, u8.data(), static_cast<int>(u8.size()), SQLITE_TRANSIENT);
        } else if (kind == 'b') {
            Sqlite().bind_blob64(s_, index, data, size, SQLITE_TRANSIENT);
        } else {
            Sqlite().bind_null(s_, index);
        }
    }
    if (!usable) {
        return nullptr;
    }
    auto answer = std::make_shared<Answer>();
    answer->columns = Sqlite().column_count(s_);
    answer->bytes = sizeof(Answer) + key_.size();
    for (;;) {
        const int rc = Sqlite().step(s_);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            t_lastReason = Sqlite().errmsg(c.db);
            FailSqlite(rc);
        }
        for (int column = 0; column < answer->columns; ++column) {
            answer->values.emplace_back();
            AnswerValue& v = answer->values.back();
            v.value = Sqlite().value_dup(Sqlite().column_value(s_, column));
            if (!v.value) {
                throw std::bad_alloc();
            }
            v.type = Sqlite().value_type(v.value);
            if (v.type == SQLITE_TEXT) {
                v.text =
                    zplat::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(Sqlite().value_text(v.value)),
                                                        static_cast<size_t>(Sqlite().value_bytes(v.value))));
            }
            answer->bytes += sizeof v + static_cast<size_t>(Sqlite().value_bytes(v.value)) + v.text.size() * 2;
        }
        if (answer->bytes > kMaxAnswerBytes) {
            // Too large to keep: the statement is read from SQLite, from its first row.
            Sqlite().reset(s_);
            return nullptr;
        }
    }
    if (c.answerBytes + answer->bytes > kMaxCachedBytes) {
        DropAnswers(c);
    }
    c.answerBytes += answer->bytes;
    c.answers.emplace(key_, answer);
    return answer;
}

const Stmt::AnswerValue* Stmt::Cached(int column) const
{
    const size_t columns = static_cast<size_t>(answer_->columns);
    if (row_ == 0 || column < 0 || static_cast<size_t>(column) >= columns || row_ * columns > answer_->values.size()) {
        return nullptr;
    }
    return &answer_->values[(row_ - 1) * columns + static_cast<size_t>(column)];
}

bool Stmt::Row()
{
    if (cacheable_ && !answer_ && !touched_) {
        answer_ = Answered();
    }
    if (answer_) {
        // Past the last row, as with SQLite, the next step starts over.
        const size_t columns = static_cast<size_t>(answer_->columns);
        const size_t rows = columns ? answer_->values.size() / columns : 0;
        row_ = row_ < rows + 1 ? row_ + 1 : 1;
        return row_ <= rows;
    }
    int rc = Sqlite().step(s_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    t_lastReason = Sqlite().errmsg(C().db);
    FailSqlite(rc);
}

void Stmt::Run()
{
    while (Row()) {}
}

int64_t Stmt::Int(int column)
{
    if (answer_) {
        const AnswerValue* v = Cached(column);
        return v ? Sqlite().value_int64(v->value) : 0;
    }
    return Sqlite().column_int64(s_, column);
}

std::u16string Stmt::Text(int column)
{
    const unsigned char* t = nullptr;
    int n = 0;
    if (answer_) {
        const AnswerValue* v = Cached(column);
        if (v && v->type == SQLITE_TEXT) {
            return v->text;
        }
        t = v ? Sqlite().value_text(v->value) : nullptr;
        n = v ? Sqlite().value_bytes(v->value) : 0;
    } else {
        t = Sqlite().column_text(s_, column);
        n = Sqlite().column_bytes(s_, column);
    }
    return t ? zplat::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(n)))
             : std::u16string();
}

std::string Stmt::Blob(int column)
{
    const void* p = nullptr;
    int n = 0;
    if (answer_) {
        const AnswerValue* v = Cached(column);
        p = v ? Sqlite().value_blob(v->value) : nullptr;
        n = v ? Sqlite().value_bytes(v->value) : 0;
    } else {
        p = Sqlite().column_blob(s_, column);
        n = Sqlite().column_bytes(s_, column);
    }
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

bool Stmt::IsNull(int column)
{
    if (answer_) {
        const AnswerValue* v = Cached(column);
        return !v || v->type == SQLITE_NULL;
    }
    return Sqlite().column_type(s_, column) == SQLITE_NULL;
}

int64_t LastInsertId() { return Sqlite().last_insert_rowid(C().db); }

std::string StateFolder() { return C().stateDir; }

[[noreturn]] void FailBecause(DWORD code, const std::string& reason)
{
    t_lastReason = reason;
    Fail(code);
}

void SetLastReason(const std::string& reason) { t_lastReason = reason; }

std::u16string Fold(const std::u16string& s)
{
    std::u16string f = s;
    // ASCII letters are mapped here; a text with any other character goes through CharUpperBuffW
    // whole (which maps ASCII the same way, and upper case to itself).
    for (char16_t& c : f) {
        if (c >= 0x80) {
            CharUpperBuffW(f.data(), static_cast<DWORD>(f.size()));
            break;
        }
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        }
    }
    return f;
}

bool IsValidUtf16(const std::u16string& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::u16string WideArg(LPCWSTR s, size_t maxChars) { return s ? zplat::WideFromPtr(s, maxChars) : std::u16string(); }

BOOL CopyToCaller(const std::u16string& text, LPWSTR buf, LPDWORD pcch)
{
    DWORD need = static_cast<DWORD>(text.size() + 1);
    bool fits = buf && *pcch >= need;
    *pcch = need;
    if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buf, text.c_str(), need * sizeof(WCHAR));
    return TRUE;
}

int64_t NowFileTime()
{
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

}  // namespace zstore

using namespace zstore;

DWORD ZPlat_StoreCheck(char* message, DWORD messageSize)
{
    t_lastReason.clear();
    DWORD err = Run(false, [] {});
    if (message && messageSize) {
        std::string text = err == ERROR_SUCCESS ? "ok" : t_lastReason;
        if (text.empty()) {
            text = "the state database cannot be used (error " + std::to_string(err) + ")";
        }
        size_t n = std::min<size_t>(text.size(), messageSize - 1);
        std::memcpy(message, text.data(), n);
        message[n] = 0;
    }
    return err;
}

DWORD ZPlat_StoreLastReason(char* message, DWORD messageSize)
{
    if (message && messageSize) {
        size_t n = std::min<size_t>(t_lastReason.size(), messageSize - 1);
        std::memcpy(message, t_lastReason.data(), n);
        message[n] = 0;
    }
    return static_cast<DWORD>(t_lastReason.size());
}

namespace {
std::unique_ptr<Tx> g_batch;  // the open batch's transaction
}  // namespace

BOOL ZPlat_StoreBeginBatch()
{
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (g_batch) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    try {
        g_batch = std::make_unique<Tx>(true);
    } catch (const Failure& f) {
        SetLastError(f.code);
        return FALSE;
    }
    C().batch = true;
    return TRUE;
}

BOOL ZPlat_StoreEndBatch(BOOL commit)
{
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!g_batch) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    BOOL ok = TRUE;
    try {
        if (commit) {
            g_batch->Commit();
        }
    } catch (const Failure& f) {
        SetLastError(f.code);
        ok = FALSE;
    }
    C().batch = false;
    g_batch.reset();  // rolls back what was not committed
    return commit ? ok : TRUE;
}

namespace {
thread_local int t_readSnapshots = 0;  // ZPlat_StoreBeginRead's still open on this thread
}  // namespace

void ZPlat_StoreBeginRead()
{
    ++t_readSnapshots;
    EnterReadScope();
}

void ZPlat_StoreEndRead()
{
    if (t_readSnapshots > 0) {
        --t_readSnapshots;
        LeaveReadScope();
    }
}

void ZPlat_StoreClose()
{
    std::lock_guard<std::recursive_mutex> g(Lock());
    CloseConnection(C().pid == ProcessId());
}

DWORD ZPlat_StoreIntegrityChecks()
{
    std::lock_guard<std::recursive_mutex> g(Lock());
    return C().checks;
}

DWORD ZPlat_StorePath(char* path, DWORD pathSize)
{
    std::string state = zplat::StateDir();
    std::string p = state.empty() ? std::string() : state + "/" + kFileName;
    if (path && pathSize) {
        size_t n = std::min<size_t>(p.size(), pathSize - 1);
        std::memcpy(path, p.data(), n);
        path[n] = 0;
    }
    return static_cast<DWORD>(p.size());
}
