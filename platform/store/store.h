// Internal interfaces of the platform's persistent store: the database connection and its
// transactions, users, the registry core, and the spooler's buffer packing. Not seen by driver
// code.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/internal.h"
#include "platctl/store_control.h"
#include "winplat/registry.h"
#include "winplat/security.h"
#include "winplat/spooler.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace zstore {

// A failed store operation: the Windows error code the caller reports. Thrown inside a
// transaction, which then rolls back.
struct Failure {
    DWORD code;
};
[[noreturn]] void Fail(DWORD code);
// Fail with the reason ZPlat_StoreLastReason gives (a file named, say); SetLastReason sets it
// outside a transaction, after the one that failed.
[[noreturn]] void FailBecause(DWORD code, const std::string& reason);
void SetLastReason(const std::string& reason);

// ---- database (database.cpp)

// One transaction on the state's database, holding the store's process-wide lock. Opens (and
// when missing creates) the database first. A write transaction takes the write lock at once,
// so concurrent writers queue instead of failing. Transactions nest: an inner one joins the
// outer. Without Commit the transaction rolls back; inside a batch (ZPlat_StoreBeginBatch) an
// inner write transaction is a savepoint of the batch's, so that without Commit only its own
// changes roll back.
class Tx {
public:
    explicit Tx(bool write);
    ~Tx();
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    void Commit();

private:
    bool outer_ = false;
    bool shared_ = false;     // a read joining the thread's shared read transaction (ReadScope)
    bool savepoint_ = false;  // a write inside a batch: a savepoint of the batch's transaction
    bool done_ = false;
};

// While one lives on a thread, the read transactions of that thread share one SQLite read
// transaction (one snapshot of the database), so that the many reads of one spooler call cost one
// transaction. The shared transaction ends with the outermost scope, before any write transaction
// (of any thread) begins, when another thread reads, and when a read fails. A call's own writes
// are therefore seen by its later reads, and every change committed before a call began is seen
// by that call.
class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};
// What a ReadScope does when it begins and when it ends, for a scope that is not a C++ block
// (ZPlat_StoreBeginRead/ZPlat_StoreEndRead).
void EnterReadScope();
void LeaveReadScope();

// Runs f inside a transaction, f answering a code of its own where failing is common (a value or
// key that is missing): ERROR_SUCCESS commits, another code ends the transaction as a Failure
// does, without the cost of throwing one. Returns f's code, or that of the Failure that ended it.
template <class F>
DWORD RunAnswer(bool write, F&& f)
{
    try {
        Tx tx(write);
        const DWORD code = f();
        if (code == ERROR_SUCCESS) {
            tx.Commit();
        }
        return code;
    } catch (const Failure& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// Runs f inside a transaction; returns ERROR_SUCCESS, or the code of the Failure that ended it.
template <class F>
DWORD Run(bool write, F&& f)
{
    return RunAnswer(write, [&] {
        f();
        return static_cast<DWORD>(ERROR_SUCCESS);
    });
}

// Run for a call that answers BOOL: TRUE, or FALSE with the failure's code as the last error.
template <class F>
BOOL RunBool(bool write, F&& f)
{
    DWORD err = Run(write, std::forward<F>(f));
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

// A prepared statement of the open transaction (cached per connection). A read-only statement of
// a transaction that has written nothing is answered from the connection's answer cache when it
// read the same values before (database.cpp): its rows are then those SQLite gave, read back
// through SQLite's own conversions.
class Stmt {
public:
    explicit Stmt(const char* sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int index, int64_t v);
    Stmt& Bind(int index, const std::u16string& text);
    Stmt& BindBlob(int index, const void* data, size_t size);
    Stmt& BindNull(int index);
    // Steps once: true with a row, false when done.
    bool Row();
    // Steps to the end.
    void Run();

    int64_t Int(int column);
    std::u16string Text(int column);
    std::string Blob(int column);
    bool IsNull(int column);
    // Reads the row's columns, from the first on, into the fields given, each by its type: a
    // whole number, a text, or an optional blob or text (empty for NULL).
    template <class... T>
    void Columns(T&... fields)
    {
        int column = 0;
        (Column(column++, fields), ...);
    }

private:
    template <class T>
    void Column(int column, T& field)
    {
        if constexpr (std::is_same_v<T, std::u16string>) {
            field = Text(column);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            field = IsNull(column) ? std::nullopt : std::optional<std::string>(Blob(column));
        } else if constexpr (std::is_same_v<T, std::optional<std::u16string>>) {
            field = IsNull(column) ? std::nullopt : std::optional<std::u16string>(Text(column));
        } else {
            static_assert(std::is_integral_v<T>, "a column reads into a number, a text or an optional blob or text");
            field = static_cast<T>(Int(column));
        }
    }

public:
    struct Answer;
    struct AnswerValue;

private:
    // The answer of a cacheable statement: the cached one, or the one SQLite gives now (then
    // cached); null when it is too large to keep, and the statement is then read from SQLite.
    std::shared_ptr<const Answer> Answered();
    // A column of the current row of answer_; null for no row or no such column.
    const AnswerValue* Cached(int column) const;

    std::shared_ptr<const Answer> answer_;
    size_t row_ = 0;          // rows of answer_ stepped to (the current one is row_ - 1)
    bool cacheable_ = false;  // answered through the cache: key_ holds what was bound
    bool touched_ = false;    // s_ was bound or stepped, and needs a reset
    std::string key_;

    sqlite3_stmt* s_ = nullptr;
    const char* sql_ = nullptr;  // the cache entry it came from; null: owned by this object
};

// The store's change counter, read in the open transaction: it moves with every transaction that
// writes (any process's), in that transaction, and stays put otherwise; 0 in a database never
// written since it had one. A commit that another program made to the file without the store, and
// a connection opened anew, move it for this process. Read before what it guards, in the same
// transaction or an earlier one.
int64_t ChangeCounter();
// The row id of the last insert of this connection.
int64_t LastInsertId();
// The state folder of the open database (POSIX).
std::string StateFolder();
// Called when the connection closes (state folder changed, or ZPlat_StoreClose): handles of
// keys, printers and the thread's impersonation no longer mean anything.
void ForgetHandles();

// Text helpers.
std::u16string Fold(const std::u16string& s);
bool IsValidUtf16(const std::u16string& s);
std::u16string WideArg(LPCWSTR s, size_t maxChars = 32767);
// Copies text and its terminator into a caller's buffer of *pcch characters and sets *pcch to the
// characters that takes; FALSE with ERROR_INSUFFICIENT_BUFFER (and *pcch set) when the buffer is
// missing or too small.
BOOL CopyToCaller(const std::u16string& text, LPWSTR buf, LPDWORD pcch);
// FILETIME of now as one number.
int64_t NowFileTime();

// ---- what processes leave (leftovers.cpp)

// This process as the owner of a spooling job or a work path: its id, the time it started and the
// boot it runs in, so that a later process with the same id is not taken for it.
std::u16string ThisProcessOwner();
// Whether the process an owner names has ended (a zombie included); true for no owner (a row of a
// version that recorded none).
bool OwnerIsGone(const std::u16string& owner);
// Whether the database holds jobs never finished (spooling, or cancelled while they spooled) or
// work paths of processes that have ended (reads only).
bool HasLeftovers();
// Removes those jobs (their rows and their files in "jobs/") and work paths (the files or the
// folders with the files they hold, and their rows).
void RemoveLeftovers();
// Removes the files a job has in "jobs/" (its spool file and its own output file).
void RemoveJobFiles(int64_t id);
// Records the absolute `path` as held by this process, so that a process that finds it held by a
// process that has ended removes what is there (a regular file, or a folder with its files); and
// forgets it again. Inside a write transaction.
void HoldWorkPath(const std::string& path);
void ReleaseWorkPath(const std::string& path);

// ---- users (users.cpp)

struct User {
    std::u16string name;
    std::u16string sid;
    bool admin = false;
};
// The state's current user (the process's user).
User CurrentUser();
// The user whose rights apply on this thread: the impersonated user, else the current user.
User EffectiveUser();
std::optional<User> FindUserByName(const std::u16string& name);
std::optional<User> FindUserBySid(const std::u16string& sid);
// This machine's name (upper case).
std::u16string MachineName();
// Sets up the users of a new database (inside its creating transaction).
void SeedUsers();
// Forgets the thread's impersonation.
void ResetImpersonation();

// ---- registry core (registry.cpp)

constexpr int64_t kMachineRoot = 1;  // HKEY_LOCAL_MACHINE
constexpr int64_t kUsersRoot = 2;    // HKEY_USERS

struct RegValue {
    std::u16string name;
    DWORD type = 0;
    std::string data;
};

// Sets up the root keys of a new database.
void SeedRegistry();
// Splits "a\b\c" into components; Fail(ERROR_BAD_PATHNAME) for a leading or doubled backslash.
std::vector<std::u16string> SplitKeyPath(const std::u16string& path);
std::optional<int64_t> FindKey(int64_t base, const std::vector<std::u16string>& path);
// Creates what is missing (owner inherited from the parent). created: whether the last key
// was new.
int64_t CreateKey(int64_t base, const std::vector<std::u16string>& path, bool* created = nullptr);
bool KeyExists(int64_t id);
void RenameKey(int64_t id, const std::u16string& newName);
void DeleteKeyTree(int64_t id);
std::optional<RegValue> GetValue(int64_t key, const std::u16string& name);
void SetValue(int64_t key, const std::u16string& name, DWORD type, const void* data, size_t size);
bool DeleteValue(int64_t key, const std::u16string& name);
std::vector<RegValue> ListValues(int64_t key);
// The hive of a user (HKEY_USERS\<sid>), made when missing.
int64_t UserHive(const std::u16string& sid);

// ---- spooler (spooler.cpp and neighbours)

// The key of the printers below HKEY_LOCAL_MACHINE, and of the monitors.
extern const char16_t kPrintersKeyPath[];
extern const char16_t kMonitorsKeyPath[];
// Ends this process's jobs and forgets its printer handles (connection closing).
void ForgetPrinterHandles();

// Packs a record with the texts and blobs it points to into a caller's buffer: measured first,
// then written when it fits.
class Packer {
public:
    Packer(BYTE* base, size_t fixed) : base_(base), used_(fixed) {}
    LPWSTR Str(const std::u16string& s);
    LPWSTR StrOrNull(const std::optional<std::u16string>& s) { return s ? Str(*s) : nullptr; }
    LPWSTR MultiStr(const std::vector<std::u16string>& list);
    void* Bytes(const std::string& b);
    size_t Used() const { return used_; }

private:
    BYTE* base_;
    size_t used_;
};

// fill(Packer&, BYTE* record) writes the record; run once to measure and once to write.
// FALSE with ERROR_INSUFFICIENT_BUFFER (and *pcbNeeded) when cbBuf is too small.
template <class F>
BOOL PackInto(LPBYTE buf, DWORD cbBuf, LPDWORD pcbNeeded, size_t fixed, F&& fill)
{
    std::vector<BYTE> scratch(fixed ? fixed : 1);
    Packer measure(nullptr, fixed);
    fill(measure, scratch.data());
    size_t need = measure.Used();
    if (pcbNeeded) {
        *pcbNeeded = static_cast<DWORD>(need > 0xFFFFFFFFu ? 0xFFFFFFFFu : need);
    }
    if (!buf || cbBuf < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(buf, 0, fixed);
    Packer real(buf, fixed);
    fill(real, buf);
    return TRUE;
}

// False, with ERROR_INVALID_PARAMETER, when a call's arguments are not valid.
inline bool ValidArgs(bool valid)
{
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return valid;
}

// ValidArgs for a call that fills a caller's buffer: pcbNeeded present, a buffer for any size, and
// `others` (the call's other arguments) valid.
inline bool ValidBufferArgs(LPCVOID buf, DWORD cbBuf, LPDWORD pcbNeeded, bool others = true)
{
    return ValidArgs(pcbNeeded && (buf || !cbBuf) && others);
}

// False, with ERROR_INVALID_LEVEL, for a level a call has no records of.
inline bool KnownLevel(bool known)
{
    if (!known) {
        SetLastError(ERROR_INVALID_LEVEL);
    }
    return known;
}

// PackInto for an enumeration: count records of recordSize bytes, fill(Packer&, BYTE* record,
// index) writing each; *pcReturned is count when they fit.
template <class F>
BOOL PackArray(LPBYTE buf, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned, size_t count, size_t recordSize,
               F&& fill)
{
    BOOL ok = PackInto(buf, cbBuf, pcbNeeded, count * recordSize, [&](Packer& k, BYTE* base) {
        for (size_t i = 0; i < count; ++i) {
            fill(k, base + i * recordSize, i);
        }
    });
    if (ok) {
        *pcReturned = static_cast<DWORD>(count);
    }
    return ok;
}

// The size of a DEVMODE (dmSize + dmDriverExtra); 0 when it is not a plausible one.
size_t DevModeSize(const void* dm);
// A DEVMODE as read back from the database: kept when its header's size (DevModeSize) is the size
// of the stored bytes; a damaged one reads as none, with the reason logged. `owner` names the
// record in the log ("printer \"NAME\"").
std::optional<std::string> StoredDevMode(std::optional<std::string> blob, const std::u16string& owner);

}  // namespace zstore
