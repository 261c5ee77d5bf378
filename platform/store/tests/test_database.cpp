// The state database across processes: persistence, writers at once, a killed writer, and
// files that are not ours.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platctl/store_control.h"
#include "testkit/recdrv.h"
#include "testkit/testkit.h"

extern char** environ;

namespace {

using testkit::W;

// A running store_helper with its stdout.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// A store_helper with its stdout on a pipe, and its stdin from `input` when one is given.
Child Spawn(const std::vector<std::string>& args, int input = -1)
{
    std::vector<std::string> all{STORE_HELPER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    }
    Child c;
    if (posix_spawn(&c.pid, STORE_HELPER, &actions, nullptr, argv.data(), environ) != 0) {
        c.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

std::string ReadLine(int fd)
{
    std::string line;
    char ch;
    while (read(fd, &ch, 1) == 1 && ch != '\n') {
        line += ch;
    }
    return line;
}

// Waits for the child; its exit status and everything it printed.
std::pair<int, std::string> Finish(Child c)
{
    std::string all;
    char buf[256];
    ssize_t n;
    while ((n = read(c.out, buf, sizeof buf)) > 0) {
        all.append(buf, static_cast<size_t>(n));
    }
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, all};
}

std::pair<int, std::string> RunHelper(const std::vector<std::string>& args) { return Finish(Spawn(args)); }

// A store_helper that writes HKEY_CURRENT_USER\Software\VORANTHEX's value `name` and is killed
// once it says it has written (the database still open).
void WriteThenKill(const std::string& state, const char* name, const char* text)
{
    Child c = Spawn({state, "reg-set", "Software\\VORANTHEX", name, text, "hang"});
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(ReadLine(c.out), "written");
    kill(c.pid, SIGKILL);
    Finish(c);
}

class DatabaseTest : public testkit::PlatformTest {
protected:
    std::string DbPath() const { return StateDir() + "/zuntar.db"; }
    // Runs SQL through a connection of its own on the state's database, as another program would;
    // `blob`, when given, is bound to its one parameter.
    void ExecElsewhere(const std::string& sql, const std::string* blob = nullptr)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 30000);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        if (blob) {
            sqlite3_bind_blob(s, 1, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sql;
        EXPECT_GT(sqlite3_changes(db), 0) << sql;
        sqlite3_finalize(s);
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    }
    // A change another connection makes, and what a read answers after it.
    struct ChangeElsewhere {
        const char* what;
        std::string sql;
        std::string after;
    };
    // For each change: reads, makes the change through another connection, then expects `read` to
    // answer what the change says, twice (the second time from memory).
    void ExpectEachChangeSeen(const std::vector<ChangeElsewhere>& changes, const std::function<std::string()>& read)
    {
        for (const ChangeElsewhere& c : changes) {
            read();
            ExecElsewhere(c.sql);
            EXPECT_EQ(read(), c.after) << c.what;
            EXPECT_EQ(read(), c.after) << c.what << ", read again";
        }
    }
    std::u16string ReadUserValue(const char16_t* key, const char16_t* name)
    {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) {
            return u"<no key>";
        }
        WCHAR buf[256] = {};
        DWORD size = sizeof buf - 2;
        LONG rc = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(k);
        return rc == ERROR_SUCCESS ? std::u16string(buf) : u"<no value>";
    }
};

TEST_F(DatabaseTest, ChangesPersistAcrossProcesses)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    // This process writes, another reads...
    HANDLE h = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY,
                              reinterpret_cast<BYTE*>(const_cast<char*>("from the parent")), 15),
              ERROR_SUCCESS);
    ClosePrinter(h);
    auto [rc, out] = RunHelper({StateDir(), "pdata-get", "VORANTHEX QLM720_2ND", "CustomPaperData"});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "from the parent\n");

    // ... and the other way round, through a connection opened before the child wrote.
    EXPECT_EQ(RunHelper({StateDir(), "pdata-set", "VORANTHEX QLM720_2ND", "EasySetDataCnt", "from the child"}).first,
              0);
    EXPECT_EQ(RunHelper({StateDir(), "reg-set", "Software\\VORANTHEX", "Preset", "child value"}).first, 0);
    h = testkit::OpenTestPrinter();
    char buf[64] = {};
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"EasySetDataCnt"), nullptr, reinterpret_cast<BYTE*>(buf),
                              sizeof buf, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(buf, needed), "from the child");
    ClosePrinter(h);
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"Preset"), u"child value");
}

// A batch is one transaction: what its calls store reaches another process when it is committed,
// all of it, and a rolled back batch stores nothing; a call that fails inside it (here a write
// through a key opened for reading) undoes only itself. Batches do not nest.
TEST_F(DatabaseTest, ABatchStoresAllOrNothing)
{
    auto setValue = [](HKEY key, const char16_t* name, const char* text) {
        const std::u16string value = W(text);
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    };
    auto seenElsewhere = [this](const char* name) {
        auto [rc, out] = RunHelper({StateDir(), "reg-get", "Software\\Batch", name});
        return rc == 0 ? out : std::string("<none>\n");
    };
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Batch", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Batch", 0, KEY_READ, &readOnly), ERROR_SUCCESS);

    for (const BOOL commit : {TRUE, FALSE}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        const std::string first = commit ? "one" : "three", second = commit ? "two" : "four";
        ASSERT_TRUE(ZPlat_StoreBeginBatch());
        EXPECT_FALSE(ZPlat_StoreBeginBatch());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
        EXPECT_EQ(setValue(key, u"First", first.c_str()), ERROR_SUCCESS);
        EXPECT_EQ(setValue(readOnly, u"Refused", "no"), ERROR_ACCESS_DENIED);
        EXPECT_EQ(setValue(key, u"Second", second.c_str()), ERROR_SUCCESS);
        EXPECT_EQ(ReadUserValue(u"Software\\Batch", u"Second"), W(second));  // its own writes, read back
        EXPECT_TRUE(ZPlat_StoreEndBatch(commit));
        EXPECT_EQ(seenElsewhere("First"), "one\n");
        EXPECT_EQ(seenElsewhere("Second"), "two\n");
        EXPECT_EQ(seenElsewhere("Refused"), "<none>\n");
    }
    EXPECT_FALSE(ZPlat_StoreEndBatch(TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    RegCloseKey(readOnly);
    RegCloseKey(key);
}

TEST_F(DatabaseTest, WritersAtOnceLoseNothing)
{
    constexpr int kEach = 150;
    std::vector<Child> children;
    for (const char* prefix : {"a", "b", "c"}) {
        children.push_back(Spawn({StateDir(), "reg-loop", "Software\\Busy", prefix, std::to_string(kEach)}));
    }
    // This process writes too, in the same key.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Busy", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    for (DWORD i = 0; i < kEach; ++i) {
        std::u16string name = u"p" + W(std::to_string(i));
        ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4), ERROR_SUCCESS);
    }
    for (Child& c : children) {
        auto [rc, out] = Finish(c);
        EXPECT_EQ(rc, 0) << out;
    }
    for (const char* prefix : {"a", "b", "c", "p"}) {
        for (DWORD i = 0; i < kEach; ++i) {
            std::u16string name = W(prefix + std::to_string(i));
            DWORD v = 0xFFFF, size = 4;
            ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                      ERROR_SUCCESS)
                << testkit::U8(name);
            EXPECT_EQ(v, i);
        }
    }
    RegCloseKey(key);
}

TEST_F(DatabaseTest, AWriteReportedDoneSurvivesAKill)
{
    Child c = Spawn({StateDir(), "reg-set", "Software\\VORANTHEX", "LastWord", "kept", "hang"});
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(ReadLine(c.out), "written");
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.out);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"LastWord"), u"kept");
    // And the database still takes writes after the killed writer.
    EXPECT_EQ(RunHelper({StateDir(), "reg-set", "Software\\VORANTHEX", "Next", "ok"}).first, 0);
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"Next"), u"ok");
}

// The integrity check runs at the first open after the database was not closed cleanly: after a
// killed writer, or after the file was changed while no process had it open. A clean close, by
// this process or by another at its end, spares the next open; a database made just now is not
// checked.
TEST_F(DatabaseTest, TheIntegrityCheckRunsOnceAfterAnUncleanEnd)
{
    const DWORD before = ZPlat_StoreIntegrityChecks();
    auto openAgain = [] {
        ZPlat_StoreClose();
        EXPECT_EQ(ZPlat_StoreCheck(nullptr, 0), static_cast<DWORD>(ERROR_SUCCESS));
    };
    openAgain();
    openAgain();
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before) << "made now, then closed cleanly";

    // Another process writes and ends normally.
    ZPlat_StoreClose();
    ASSERT_EQ(RunHelper({StateDir(), "reg-set", "Software\\VORANTHEX", "Clean", "yes"}).first, 0);
    openAgain();
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before) << "closed at the writer's end";

    // A writer killed with the database open: one check, then none.
    ZPlat_StoreClose();
    WriteThenKill(StateDir(), "Killed", "yes");
    openAgain();
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before + 1) << "after the killed writer";
    openAgain();
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before + 1) << "closed cleanly since";
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"Killed"), u"yes");

    // A change made to the file by someone else after a clean close.
    ZPlat_StoreClose();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO meta VALUES('note', 'outside')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    openAgain();
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before + 2) << "changed from outside";
}

// Size of a file, -1 when it is missing.
long long FileSize(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A process that ends leaves the log and its index as they are: its committed changes stay in the
// log (the database file itself is not written at close), the next process reads them from there
// without an integrity check, and the record of the clean close covers the log: a change made to the
// log alone, while no process had the database open, is checked at the next open. A process that
// only reads leaves the record in place. A process killed after its commit leaves its change in the
// log and no record; the next open checks and reads it.
TEST_F(DatabaseTest, TheLogStaysBetweenProcessesAndTheCleanCloseCoversIt)
{
    const std::string log = DbPath() + "-wal";
    ASSERT_EQ(ZPlat_StoreCheck(nullptr, 0), static_cast<DWORD>(ERROR_SUCCESS));
    ZPlat_StoreClose();
    const DWORD before = ZPlat_StoreIntegrityChecks();
    const std::string file = testkit::ReadFileBytes(DbPath());
    const long long logBefore = FileSize(log);

    ASSERT_EQ(RunHelper({StateDir(), "reg-set", "Software\\VORANTHEX", "InTheLog", "first"}).first, 0);
    EXPECT_EQ(testkit::ReadFileBytes(DbPath()), file) << "nothing copied into the database at close";
    EXPECT_GT(FileSize(log), std::max(logBefore, 32LL)) << "the change is in the log";
    EXPECT_EQ(access((DbPath() + "-shm").c_str(), F_OK), 0) << "the log's index is kept";
    struct stat record {};
    ASSERT_EQ(stat((DbPath() + "-clean").c_str(), &record), 0);
    // A process that only reads leaves the record as it found it.
    EXPECT_EQ(RunHelper({StateDir(), "reg-get", "Software\\VORANTHEX", "InTheLog"}),
              std::make_pair(0, std::string("first\n")));
    struct stat after {};
    ASSERT_EQ(stat((DbPath() + "-clean").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, record.st_ino) << "the same record";
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"InTheLog"), u"first");
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before) << "closed cleanly by the writer";

    // Another program appends to the log and leaves it there, the database file unchanged.
    ZPlat_StoreClose();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO meta VALUES('note', 'outside')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(testkit::ReadFileBytes(DbPath()), file);
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"InTheLog"), u"first");
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before + 1) << "the log changed from outside";

    // A writer killed after its commit, before it closed.
    ZPlat_StoreClose();
    WriteThenKill(StateDir(), "InTheLog", "second");
    EXPECT_NE(access((DbPath() + "-clean").c_str(), F_OK), 0) << "no record of a clean close";
    EXPECT_EQ(testkit::ReadFileBytes(DbPath()), file) << "the commit is only in the log";
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"InTheLog"), u"second");
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before + 2) << "checked after the killed writer";
}

// A process that ends with 32 pages or more in the log copies them into the database and empties
// the log, so however many processes write, its file stays within 32 pages and the frames of the
// commit that passed them (32 + 40 * 4120 bytes here, where no commit writes more than 8 pages),
// and nothing is lost.
TEST_F(DatabaseTest, TheLogStaysBoundedOverManyWriters)
{
    const std::string log = DbPath() + "-wal";
    const std::u16string text(1500, u'x');  // 3 KB: most writes take a page of their own
    long long largest = 0;
    const DWORD before = ZPlat_StoreIntegrityChecks();
    constexpr int kWriters = 300;
    for (int i = 0; i < kWriters; ++i) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Many", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::u16string name = u"Value" + testkit::W(std::to_string(i));
        ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * 2)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ZPlat_StoreClose();  // as each process does at its end
        largest = std::max(largest, FileSize(log));
    }
    EXPECT_GT(largest, 32 + 8 * 4120LL) << "the log was used";
    EXPECT_LE(largest, 32 + 40 * 4120LL);
    EXPECT_GT(FileSize(DbPath()), kWriters * 1500LL) << "the log was copied into the database";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX\\Many", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    for (;; ++values) {
        WCHAR name[64];
        DWORD cch = 64;
        if (RegEnumValueW(key, values, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
    }
    RegCloseKey(key);
    EXPECT_EQ(values, static_cast<DWORD>(kWriters));
    EXPECT_EQ(ZPlat_StoreIntegrityChecks(), before) << "every close was clean";
    char message[256] = {};
    ZPlat_StoreClose();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(ZPlat_StoreCheck(message, sizeof message), static_cast<DWORD>(ERROR_SUCCESS)) << message;
}

// A child made by fork does not use the connection it inherited: it reads and writes through one
// of its own (handles of the parent's connection mean nothing there), and the parent goes on
// using its connection after the child closed the store.
TEST_F(DatabaseTest, AForkedChildUsesAConnectionOfItsOwn)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Parent", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"before"), 14), ERROR_SUCCESS);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Exit statuses: 1 the parent's value was not read, 2 the child's write failed, 3 the
        // parent's key handle still worked in the child.
        const bool read = ReadUserValue(u"Software\\VORANTHEX", u"Parent") == u"before";
        const bool inherited =
            RegSetValueExW(key, u"Inherited", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4) == ERROR_SUCCESS;
        HKEY own = nullptr;
        const bool wrote =
            RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX", 0, KEY_ALL_ACCESS, &own) == ERROR_SUCCESS &&
            RegSetValueExW(own, u"Child", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"child"), 12) == ERROR_SUCCESS;
        ZPlat_StoreClose();
        _exit(!read ? 1 : !wrote ? 2 : inherited ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(RegSetValueExW(key, u"Parent", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"after"), 12), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"Child"), u"child");
    auto [rc, out] = RunHelper({StateDir(), "reg-get", "Software\\VORANTHEX", "Parent"});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "after\n");
}

// What the recording driver's capability query answers for `printer` (its "Probe" value as read
// before and after the query's hook, "X|Y"), or "<failed>".
std::string ProbeAnswer(const std::u16string& printer)
{
    char out[160] = {};
    const int n = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_COPIES, reinterpret_cast<LPWSTR>(out), nullptr);
    return n < 0 ? std::string("<failed>") : std::string(out);
}

// The reads of one DeviceCapabilitiesW call share one read transaction. RECPLAIN.DLL answers with
// the printer data "Probe" read twice, a test hook running between the reads: a write made in
// the call is seen by the call's later reads, and a value changed in any way before a call
// begins is what that call reads, so that nothing stale outlives a call.
TEST_F(DatabaseTest, TheReadsOfOneCallShareATransactionAndNothingStaleOutlivesIt)
{
    const std::u16string printer = u"Probe Printer";
    ASSERT_FALSE(testkit::MakeRecordingPrinter(printer, false).empty());
    HMODULE ui = LoadLibraryW(testkit::TestDriverFileW(RECDRV_PLAIN_UI_FILE).c_str());
    ASSERT_NE(ui, nullptr);
    auto setHook = reinterpret_cast<void(WINAPI*)(void (*)(HANDLE))>(GetProcAddress(ui, "RecPlain_SetCapsHook"));
    ASSERT_NE(setHook, nullptr);
    static std::string s_state;
    s_state = StateDir();
    const auto set = [](HANDLE h, const char* text) {
        return SetPrinterDataW(h, const_cast<LPWSTR>(u"Probe"), REG_BINARY,
                               reinterpret_cast<BYTE*>(const_cast<char*>(text)), static_cast<DWORD>(std::strlen(text)));
    };
    const auto caps = [&] { return ProbeAnswer(printer); };
    struct Case {
        const char* what;
        void (*hook)(HANDLE);
        const char* inCall;  // what the call answers
        const char* next;    // what the next call reads before its hook
    };
    // Writes "B" through a handle of its own (the call's handle may only read).
    static const auto setB = [](HANDLE) {
        HANDLE own = testkit::OpenTestPrinter(u"Probe Printer", PRINTER_ALL_ACCESS);
        const DWORD rc = SetPrinterDataW(own, const_cast<LPWSTR>(u"Probe"), REG_BINARY,
                                         reinterpret_cast<BYTE*>(const_cast<char*>("B")), 1);
        ClosePrinter(own);
        return rc;
    };
    const Case cases[] = {
        {"nothing happens", nullptr, "A|A", "A|A"},
        {"the call writes", [](HANDLE h) { EXPECT_EQ(setB(h), static_cast<DWORD>(ERROR_SUCCESS)); }, "A|B", "B|B"},
        {"another thread writes",
         [](HANDLE h) {
             std::thread t([h] { EXPECT_EQ(setB(h), static_cast<DWORD>(ERROR_SUCCESS)); });
             t.join();
         },
         "A|B", "B|B"},
        {"another process writes",
         [](HANDLE) {
             EXPECT_EQ(RunHelper({s_state, "pdata-set", "Probe Printer", "Probe", "B"}).first, 0);
         },
         "A|A", "B|B"},
        {"a read fails",
         [](HANDLE h) {
             DWORD needed = 0;
             BYTE b[4];
             EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Missing"), nullptr, b, sizeof b, &needed),
                       static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
         },
         "A|A", "A|A"},
    };
    for (const Case& c : cases) {
        HANDLE h = testkit::OpenTestPrinter(printer.c_str(), PRINTER_ALL_ACCESS);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(set(h, "A"), static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
        setHook(c.hook);
        EXPECT_EQ(caps(), c.inCall) << c.what;
        setHook(nullptr);
        EXPECT_EQ(caps(), c.next) << c.what;
    }
    FreeLibrary(ui);
}

// A read snapshot (ZPlat_StoreBeginRead) holds over many calls: a change of another process made
// between two calls shows only after the snapshot ends (the outermost of nested ones); a write of
// this process, of this thread or another, ends it at once and the next call sees it. An end
// without a begin changes nothing.
TEST_F(DatabaseTest, AReadSnapshotHoldsOverManyCallsUntilItEndsOrThisProcessWrites)
{
    const std::u16string printer = u"Probe Printer";
    ASSERT_FALSE(testkit::MakeRecordingPrinter(printer, false).empty());
    HMODULE ui = LoadLibraryW(testkit::TestDriverFileW(RECDRV_PLAIN_UI_FILE).c_str());
    ASSERT_NE(ui, nullptr);
    static std::string s_state;
    s_state = StateDir();
    static const auto set = [](const char* text) {
        HANDLE own = testkit::OpenTestPrinter(u"Probe Printer", PRINTER_ALL_ACCESS);
        const DWORD rc =
            SetPrinterDataW(own, const_cast<LPWSTR>(u"Probe"), REG_BINARY,
                            reinterpret_cast<BYTE*>(const_cast<char*>(text)), static_cast<DWORD>(std::strlen(text)));
        ClosePrinter(own);
        return rc;
    };
    const auto caps = [&] { return ProbeAnswer(printer); };
    struct Case {
        const char* what;
        int nesting;  // snapshots begun
        void (*change)();
        const char* inSnapshot;  // the call after the change, the snapshot still open
        const char* afterEnd;    // after one end, and (nested) after the last
        const char* afterLastEnd;
    };
    const Case cases[] = {
        {"another process writes", 1,
         [] {
             EXPECT_EQ(RunHelper({s_state, "pdata-set", "Probe Printer", "Probe", "B"}).first, 0);
         },
         "A|A", "B|B", "B|B"},
        {"another process writes, nested", 2,
         [] {
             EXPECT_EQ(RunHelper({s_state, "pdata-set", "Probe Printer", "Probe", "B"}).first, 0);
         },
         "A|A", "A|A", "B|B"},
        {"this thread writes", 1, [] { EXPECT_EQ(set("B"), static_cast<DWORD>(ERROR_SUCCESS)); }, "B|B", "B|B", "B|B"},
        {"another thread writes", 1,
         [] {
             std::thread t([] { EXPECT_EQ(set("B"), static_cast<DWORD>(ERROR_SUCCESS)); });
             t.join();
         },
         "B|B", "B|B", "B|B"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(set("A"), static_cast<DWORD>(ERROR_SUCCESS));
        ZPlat_StoreEndRead();  // none open: ignored
        for (int i = 0; i < c.nesting; ++i) {
            ZPlat_StoreBeginRead();
        }
        EXPECT_EQ(caps(), "A|A") << c.what;
        c.change();
        EXPECT_EQ(caps(), c.inSnapshot) << c.what;
        ZPlat_StoreEndRead();
        EXPECT_EQ(caps(), c.afterEnd) << c.what;
        for (int i = 1; i < c.nesting; ++i) {
            ZPlat_StoreEndRead();
        }
        EXPECT_EQ(caps(), c.afterLastEnd) << c.what;
    }
    FreeLibrary(ui);
}

// Reads that repeat are answered from memory while the database is unchanged; every change, made
// by this process, by another connection or by another process, and a write that rolls back, shows
// in the next read. Each case reads twice, changes one thing, and reads again.
TEST_F(DatabaseTest, RepeatedReadsSeeEveryChange)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    ASSERT_TRUE(ZPlat_AddUser(u"alice", TRUE));
    HANDLE h = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    const auto setData = [](HANDLE printer, const std::string& data) {
        return SetPrinterDataW(printer, const_cast<LPWSTR>(u"Probe"), REG_BINARY,
                               reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                               static_cast<DWORD>(data.size()));
    };
    const auto setComment = [](HANDLE printer, const char16_t* comment, DWORD command) {
        DWORD needed = 0;
        GetPrinterW(printer, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) {
            return FALSE;
        }
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
        info->pComment = const_cast<LPWSTR>(comment);
        return SetPrinterW(printer, 2, buf.data(), command);
    };
    ASSERT_EQ(setData(h, "A"), static_cast<DWORD>(ERROR_SUCCESS));
    const std::string large(300 * 1024, 'L');  // larger than an answer the store keeps
    const std::string larger = large + "M";
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Large"), REG_BINARY,
                              reinterpret_cast<BYTE*>(const_cast<char*>(large.data())),
                              static_cast<DWORD>(large.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(setComment(h, u"zero", 0));
    const std::string loginSid = testkit::U8(testkit::CurrentUserSid());
    WCHAR loginName[64] = {};
    DWORD loginChars = 64;
    ASSERT_TRUE(GetUserNameW(loginName, &loginChars));
    const std::string login = testkit::U8(loginName);

    // What the reads answer: the printer's comment, its printer data "Probe" and "Large", and the
    // current user's name.
    const auto read = [&] {
        std::string out;
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed ? needed : 1);
        out += GetPrinterW(h, 2, buf.data(), needed, &needed)
                   ? testkit::U8(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pComment)
                   : "<no printer>";
        for (const char16_t* name : {u"Probe", u"Large"}) {
            std::string data(400 * 1024, '\0');
            DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(name), nullptr, reinterpret_cast<BYTE*>(data.data()),
                                       static_cast<DWORD>(data.size()), &needed);
            data.resize(rc == ERROR_SUCCESS ? needed : 0);
            out += "|" + (data.size() > 64 ? std::to_string(data.size()) + " bytes" : data);
        }
        WCHAR user[64] = {};
        DWORD cch = 64;
        out += "|" + (GetUserNameW(user, &cch) ? testkit::U8(user) : std::string("<no user>"));
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string after;
    };
    const Case cases[] = {
        {"nothing changes", [] {}, "zero|A|307200 bytes|" + login},
        {"SetPrinterW in this process", [&] { EXPECT_TRUE(setComment(h, u"one", 0)); }, "one|A|307200 bytes|" + login},
        {"SetPrinterDataW in this process", [&] { EXPECT_EQ(setData(h, "B"), static_cast<DWORD>(ERROR_SUCCESS)); },
         "one|B|307200 bytes|" + login},
        {"a write that fails after changing the row rolls back",
         [&] {
             EXPECT_FALSE(setComment(h, u"lost", 0xBAD));
             EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_COMMAND));
         },
         "one|B|307200 bytes|" + login},
        {"another connection changes the printer's row", [&] { ExecElsewhere("UPDATE printers SET comment = 'two'"); },
         "two|B|307200 bytes|" + login},
        {"another process sets printer data",
         [&] {
             EXPECT_EQ(RunHelper({StateDir(), "pdata-set", "VORANTHEX QLM720_2ND", "Probe", "C"}).first, 0);
         },
         "two|C|307200 bytes|" + login},
        {"another connection changes a large value",
         [&] { ExecElsewhere("UPDATE reg_values SET data = ? WHERE name = 'Large'", &larger); },
         "two|C|307201 bytes|" + login},
        {"this process switches the current user", [&] { EXPECT_TRUE(ZPlat_SetCurrentUser(u"alice")); },
         "two|C|307201 bytes|alice"},
        {"another connection switches the current user",
         [&] { ExecElsewhere("UPDATE meta SET value = '" + loginSid + "' WHERE key = 'current_user'"); },
         "two|C|307201 bytes|" + login},
        {"another connection stores the comment as bytes",
         [&] { ExecElsewhere("UPDATE printers SET comment = CAST('three' AS BLOB)"); },
         "three|C|307201 bytes|" + login},
        {"another connection removes the printer", [&] { ExecElsewhere("DELETE FROM printers"); },
         "<no printer>|||" + login},
    };
    for (const Case& c : cases) {
        read();
        read();
        c.change();
        EXPECT_EQ(read(), c.after) << c.what;
        EXPECT_EQ(read(), c.after) << c.what << ", read again";
    }
    ClosePrinter(h);
}

// The printer data value "ChangeID" is the store's change counter: a REG_DWORD that every change of
// the store moves (of the printer's record, its DEVMODE, its printer data, the registry, the users;
// made by this process, by another process, or by another program writing the file), the same for
// every process, and that reads, a failed or rolled back write, or a refused one leave as it is. It
// cannot be written or deleted.
TEST_F(DatabaseTest, TheChangeIdMovesWithEveryChangeAndOnlyThen)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    ASSERT_TRUE(ZPlat_AddUser(u"alice", TRUE));
    const std::string printerName = testkit::U8(ZPLAT_SAMPLE_PRINTER_NAME);
    HANDLE h = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    HANDLE reader = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ACCESS_USE);
    ASSERT_NE(reader, nullptr);
    const auto changeId = [&] {
        DWORD id = 0, type = 0, needed = 0;
        EXPECT_EQ(GetPrinterDataW(reader, const_cast<LPWSTR>(u"ChangeID"), &type, reinterpret_cast<BYTE*>(&id),
                                  sizeof id, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(needed, 4u);
        return id;
    };
    const auto setData = [&](const char16_t* name, const char* text) {
        return SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY,
                               reinterpret_cast<BYTE*>(const_cast<char*>(text)), static_cast<DWORD>(std::strlen(text)));
    };
    // Changes the printer's record (level 2) by `edit`, with `command`.
    const auto setPrinter = [&](const std::function<void(PRINTER_INFO_2W&)>& edit, DWORD command) {
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        if (!GetPrinterW(h, 2, buf.data(), needed, &needed)) {
            return FALSE;
        }
        edit(*reinterpret_cast<PRINTER_INFO_2W*>(buf.data()));
        return SetPrinterW(h, 2, buf.data(), command);
    };
    HKEY user = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user,
                              nullptr),
              ERROR_SUCCESS);
    const auto setUserValue = [&](DWORD value) {
        return RegSetValueExW(user, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    };
    ASSERT_EQ(setData(u"Probe", "A"), static_cast<DWORD>(ERROR_SUCCESS));
    DEVMODEW devMode{};
    devMode.dmSize = sizeof devMode;
    devMode.dmOrientation = DMORIENT_PORTRAIT;

    struct Case {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    const Case cases[] = {
        {"the printer's comment",
         [&] { EXPECT_TRUE(setPrinter([](auto& i) { i.pComment = const_cast<LPWSTR>(u"c"); }, 0)); }, true},
        {"the printer's DEVMODE", [&] { EXPECT_TRUE(setPrinter([&](auto& i) { i.pDevMode = &devMode; }, 0)); }, true},
        {"the printer's DEVMODE again, changed",
         [&] {
             devMode.dmOrientation = DMORIENT_LANDSCAPE;
             EXPECT_TRUE(setPrinter([&](auto& i) { i.pDevMode = &devMode; }, 0));
         },
         true},
        {"printer data set", [&] { EXPECT_EQ(setData(u"Probe", "B"), static_cast<DWORD>(ERROR_SUCCESS)); }, true},
        {"printer data deleted",
         [&] { EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"Probe")), static_cast<DWORD>(ERROR_SUCCESS)); },
         true},
        {"a user's registry value", [&] { EXPECT_EQ(setUserValue(1), ERROR_SUCCESS); }, true},
        {"the current user", [&] { EXPECT_TRUE(ZPlat_SetCurrentUser(u"alice")); }, true},
        {"a committed batch",
         [&] {
             ASSERT_TRUE(ZPlat_StoreBeginBatch());
             EXPECT_EQ(setUserValue(2), ERROR_SUCCESS);
             EXPECT_EQ(setData(u"Probe", "C"), static_cast<DWORD>(ERROR_SUCCESS));
             EXPECT_TRUE(ZPlat_StoreEndBatch(TRUE));
         },
         true},
        {"another process sets printer data",
         [&] {
             EXPECT_EQ(RunHelper({StateDir(), "pdata-set", printerName, "Probe", "D"}).first, 0);
         },
         true},
        {"another process sets a registry value",
         [&] {
             EXPECT_EQ(RunHelper({StateDir(), "reg-set", "Software\\VORANTHEX", "Other", "x"}).first, 0);
         },
         true},
        {"another program changes the file", [&] { ExecElsewhere("UPDATE printers SET comment = 'elsewhere'"); }, true},
        {"reads",
         [&] {
             DWORD needed = 0;
             BYTE b[64];
             EXPECT_EQ(GetPrinterDataW(reader, const_cast<LPWSTR>(u"Probe"), nullptr, b, sizeof b, &needed),
                       static_cast<DWORD>(ERROR_SUCCESS));
             GetPrinterW(reader, 2, nullptr, 0, &needed);
             EXPECT_EQ(ReadUserValue(u"Software\\VORANTHEX", u"Other"), u"x");
             EXPECT_EQ(RunHelper({StateDir(), "pdata-get", printerName, "Probe"}).first, 0);
         },
         false},
        {"a write that fails after changing the row",
         [&] { EXPECT_FALSE(setPrinter([](auto& i) { i.pComment = const_cast<LPWSTR>(u"lost"); }, 0xBAD)); }, false},
        {"a key created again that was there (a write that changes no row)",
         [&] {
             HKEY again = nullptr;
             EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VORANTHEX", 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, &again, nullptr),
                       ERROR_SUCCESS);
             RegCloseKey(again);
         },
         false},
        {"a rolled back batch",
         [&] {
             ASSERT_TRUE(ZPlat_StoreBeginBatch());
             EXPECT_EQ(setUserValue(3), ERROR_SUCCESS);
             EXPECT_TRUE(ZPlat_StoreEndBatch(FALSE));
         },
         false},
        {"writing or deleting ChangeID",
         [&] {
             EXPECT_EQ(setData(u"ChangeID", "x"), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
             EXPECT_EQ(setData(u"changeid", "x"), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
             EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"CHANGEID")),
                       static_cast<DWORD>(ERROR_INVALID_PARAMETER));
         },
         false},
    };
    DWORD bias = 0;  // what this process added for a change it could not see in the counter
    for (const Case& c : cases) {
        const DWORD before = changeId();
        EXPECT_EQ(changeId(), before) << c.what << ": read twice";
        c.act();
        const DWORD after = changeId();
        if (c.moves) {
            EXPECT_NE(after, before) << c.what;
        } else {
            EXPECT_EQ(after, before) << c.what;
        }
        // Every process reads the same number, but for the moves a process adds for the changes
        // of a program that wrote the file without the store.
        if (std::strcmp(c.what, "another program changes the file") == 0) {
            bias = 1;
        }
        auto [rc, out] = RunHelper({StateDir(), "change-id", printerName});
        EXPECT_EQ(rc, 0) << c.what;
        EXPECT_EQ(out, std::to_string(after - bias) + "\n") << c.what;
    }
    // A buffer too small is told the size; a handle that is not a printer's reads nothing.
    BYTE small[2];
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterDataW(reader, const_cast<LPWSTR>(u"ChangeID"), nullptr, small, sizeof small, &needed),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 4u);
    RegCloseKey(user);
    ClosePrinter(reader);
    ClosePrinter(h);
}

// The current user is the user the state's record names, whatever type the record was stored as
// by another program; a record that names no user, or no record, leaves the state without a
// current user (and GetUserNameW says so) until it names one again.
TEST_F(DatabaseTest, TheCurrentUserIsTheOneTheStatesRecordNames)
{
    const auto userName = [] {
        WCHAR name[64] = {};
        DWORD cch = 64;
        SetLastError(ERROR_SUCCESS);
        return GetUserNameW(name, &cch) ? testkit::U8(name) : "<error " + std::to_string(GetLastError()) + ">";
    };
    const std::string login = userName(), loginSid = testkit::U8(testkit::CurrentUserSid());
    ASSERT_TRUE(ZPlat_AddUser(u"alice", FALSE));
    ASSERT_TRUE(ZPlat_SetCurrentUser(u"alice"));
    const std::string aliceSid = testkit::U8(testkit::CurrentUserSid());
    ASSERT_NE(aliceSid, loginSid);
    const std::string none = "<error " + std::to_string(ERROR_NONE_MAPPED) + ">";
    const std::string setRecord = "UPDATE meta SET value = ";
    const std::string ofRecord = " WHERE key = 'current_user'";
    ExpectEachChangeSeen(
        {
            {"the record as text", setRecord + "'" + loginSid + "'" + ofRecord, login},
            {"the record as bytes", setRecord + "CAST('" + aliceSid + "' AS BLOB)" + ofRecord, "alice"},
            {"a SID of no user", setRecord + "'" + aliceSid + "0'" + ofRecord, none},
            {"the user's SID in other case", setRecord + "lower('" + aliceSid + "')" + ofRecord, none},
            {"no value", setRecord + "NULL" + ofRecord, none},
            {"no record", "DELETE FROM meta" + ofRecord, none},
            {"a record again", "INSERT INTO meta(key, value) VALUES('current_user', '" + loginSid + "')", login},
        },
        userName);
}

// EnumPrintersW lists the printers the database holds now, by the order of their ids, after each
// change another connection makes: a printer added before the others, one renamed, one removed.
TEST_F(DatabaseTest, EnumeratedPrintersAreThoseOfTheDatabaseNow)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter(u"First").empty());
    ASSERT_FALSE(testkit::MakeSamplePrinter(u"Second").empty());
    const auto names = [] {
        DWORD needed = 0, count = 0;
        EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
        std::vector<BYTE> buf(needed ? needed : 1);
        if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &count)) {
            return "<error " + std::to_string(GetLastError()) + ">";
        }
        std::string out;
        for (DWORD i = 0; i < count; ++i) {
            out += (i ? "," : "") + testkit::U8(reinterpret_cast<PRINTER_INFO_4W*>(buf.data())[i].pPrinterName);
        }
        return out;
    };
    ASSERT_EQ(names(), "First,Second");
    ExpectEachChangeSeen(
        {
            {"a printer added with the lowest id",
             "INSERT INTO printers(id, fold, name, port, driver, print_processor, datatype, attributes, priority, "
             "default_priority, start_time, until_time, status, key) SELECT -1, 'ZERO', 'Zero', port, driver, "
             "print_processor, datatype, attributes, priority, default_priority, start_time, until_time, status, key "
             "FROM printers WHERE name = 'First'",
             "Zero,First,Second"},
            {"a printer renamed", "UPDATE printers SET name = 'Renamed', fold = 'RENAMED' WHERE name = 'First'",
             "Zero,Renamed,Second"},
            {"a printer removed", "DELETE FROM printers WHERE name = 'Second'", "Zero,Renamed"},
            {"every printer removed", "DELETE FROM printers", ""},
        },
        names);
}

// A printer renamed, removed and added again under its old name, here or by another connection:
// names and handles find what the database holds now.
TEST_F(DatabaseTest, RenamedAndReaddedPrintersAreFoundAsTheyAreNow)
{
    const std::u16string name = ZPLAT_SAMPLE_PRINTER_NAME, renamed = u"Renamed";
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    HANDLE h = testkit::OpenTestPrinter(name, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    ExecElsewhere("UPDATE printers SET comment = 'old'");
    // The name and comment GetPrinterW gives for h, and which names open a printer.
    const auto seen = [&] {
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed ? needed : 1);
        std::string out = GetPrinterW(h, 2, buf.data(), needed, &needed)
                              ? testkit::U8(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPrinterName) + " " +
                                    testkit::U8(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pComment)
                              : "deleted:" + std::to_string(GetLastError());
        for (const std::u16string& n : {name, renamed}) {
            HANDLE other = nullptr;
            const bool opens = OpenPrinterW(const_cast<LPWSTR>(n.c_str()), &other, nullptr);
            out += std::string(opens ? " +" : " -") + testkit::U8(n);
            ClosePrinter(other);
        }
        return out;
    };
    const auto rename = [&](const std::u16string& to) {
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
        reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPrinterName = const_cast<LPWSTR>(to.c_str());
        EXPECT_TRUE(SetPrinterW(h, 2, buf.data(), 0));
    };
    const std::string deleted = "deleted:" + std::to_string(ERROR_PRINTER_DELETED);
    const struct {
        const char* what;
        std::function<void()> change;
        std::string after;
    } cases[] = {
        {"renamed here", [&] { rename(renamed); }, "Renamed old -VORANTHEX QLM720_2ND +Renamed"},
        {"renamed back by another connection",
         [&] { ExecElsewhere("UPDATE printers SET name = 'VORANTHEX QLM720_2ND', fold = 'VORANTHEX QLM720_2ND'"); },
         "VORANTHEX QLM720_2ND old +VORANTHEX QLM720_2ND -Renamed"},
        {"removed here and added again with the same name",
         [&] {
             ASSERT_TRUE(DeletePrinter(h));
             ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
         },
         deleted + " +VORANTHEX QLM720_2ND -Renamed"},
        {"the new printer's handle, its row changed by another connection",
         [&] {
             ClosePrinter(h);
             h = testkit::OpenTestPrinter(name, PRINTER_ALL_ACCESS);
             ExecElsewhere("UPDATE printers SET comment = 'new'");
         },
         "VORANTHEX QLM720_2ND new +VORANTHEX QLM720_2ND -Renamed"},
        {"removed by another connection", [&] { ExecElsewhere("DELETE FROM printers"); },
         deleted + " -VORANTHEX QLM720_2ND -Renamed"},
    };
    for (const auto& c : cases) {
        seen();
        seen();
        c.change();
        EXPECT_EQ(seen(), c.after) << c.what;
    }
    ClosePrinter(h);
}

TEST_F(DatabaseTest, TheStateIsOwnerOnly)
{
    ASSERT_EQ(ZPlat_StoreCheck(nullptr, 0), static_cast<DWORD>(ERROR_SUCCESS));
    struct stat st {};
    ASSERT_EQ(stat(DbPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(StateDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    WCHAR temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    char posix[1024];
    ASSERT_GT(ZPlat_ToPosixPath(temp, posix, sizeof posix), 0u);
    ASSERT_EQ(stat(posix, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(std::string(posix).find(testkit::U8(testkit::CurrentUserSid())), std::string::npos);

    // Each user has a temporary folder of his own.
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    WCHAR hers[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, hers), 0u);
    EXPECT_NE(std::u16string(temp), std::u16string(hers));
}

TEST_F(DatabaseTest, FilesThatAreNotOursAreLeftAlone)
{
    ZPlat_StoreClose();
    struct Case {
        const char* what;
        std::string content;
    };
    std::vector<Case> cases = {
        {"text file", "this is not a database\n"},
        {"truncated header", std::string("SQLite format 3\0", 16).substr(0, 10)},
    };
    for (const Case& c : cases) {
        testkit::WriteFileBytes(DbPath(), c.content);
        char message[512] = {};
        EXPECT_EQ(ZPlat_StoreCheck(message, sizeof message), static_cast<DWORD>(ERROR_BADDB)) << c.what;
        EXPECT_NE(std::string(message).find("zuntar.db"), std::string::npos) << message;
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB)
            << c.what;
        // No current user, so no private temporary folder either.
        WCHAR temp[MAX_PATH];
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetTempPathW(MAX_PATH, temp), 0u) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB)) << c.what;
        EXPECT_EQ(testkit::ReadFileBytes(DbPath()), c.content) << c.what << ": untouched";
        ZPlat_StoreClose();
    }

    // Another program's SQLite database.
    unlink(DbPath().c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string before = testkit::ReadFileBytes(DbPath());
    char message[512] = {};
    EXPECT_EQ(ZPlat_StoreCheck(message, sizeof message), static_cast<DWORD>(ERROR_BADDB));
    EXPECT_NE(std::string(message).find("another program"), std::string::npos) << message;
    EXPECT_EQ(testkit::ReadFileBytes(DbPath()), before);
    ZPlat_StoreClose();

    // Our own database, damaged inside.
    unlink(DbPath().c_str());
    ASSERT_EQ(ZPlat_StoreCheck(nullptr, 0), static_cast<DWORD>(ERROR_SUCCESS));
    ZPlat_StoreClose();
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = testkit::ReadFileBytes(DbPath());
    ASSERT_GT(bytes.size(), 8192u);
    for (size_t i = 4096 + 100; i < bytes.size(); i += 4096) {
        for (size_t k = 0; k < 64; ++k) {
            bytes[i + k] = '\xA5';
        }
    }
    testkit::WriteFileBytes(DbPath(), bytes);
    EXPECT_EQ(ZPlat_StoreCheck(message, sizeof message), static_cast<DWORD>(ERROR_BADDB));
    EXPECT_NE(std::string(message).find("damaged"), std::string::npos) << message;
    EXPECT_EQ(testkit::ReadFileBytes(DbPath()), bytes);
}

// Processes that start together on a new state all get to use it: the database is made whole, in
// write-ahead-log mode, before any of them sees it (16 processes on a new state, 50 times). The
// same 16 processes take every trial, each on a new state folder, each let go by a byte on its
// own gate, all the gates at once.
TEST_F(DatabaseTest, ConcurrentFirstUseAlwaysSucceeds)
{
    constexpr int kTrials = 50;
    constexpr int kProcesses = 16;
    struct Gated {
        Child child;
        int gate = -1;  // the write end of the child's stdin
    };
    std::vector<Gated> children;
    // The ends of the gates end the processes, early after a failure.
    struct GatesEnd {
        std::vector<Gated>* all;
        ~GatesEnd()
        {
            for (Gated& g : *all) {
                if (g.gate >= 0) {
                    close(g.gate);
                }
            }
        }
    } end{&children};
    for (int i = 0; i < kProcesses; ++i) {
        // Close-on-exec, so that no child holds a write end open: each child's stdin is a copy.
        int gate[2];
        ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
        Gated g;
        g.child = Spawn({StateDir(), "first-use-trials", "p" + std::to_string(i), std::to_string(kTrials)}, gate[0]);
        g.gate = gate[1];
        close(gate[0]);
        children.push_back(g);
        ASSERT_GT(g.child.pid, 0);
    }
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string state = StateDir() + "/trial" + std::to_string(trial);
        for (const Gated& g : children) {
            ASSERT_EQ(write(g.gate, "g", 1), 1);
        }
        for (const Gated& g : children) {
            EXPECT_EQ(ReadLine(g.child.out), "ok") << "trial " << trial;
        }
        if (HasFailure()) {
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((state + "/zuntar.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
        sqlite3_finalize(s);
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM reg_values WHERE name GLOB 'p[0-9]*'", -1, &s, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), kProcesses) << "every process's write is there, trial " << trial;
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    for (Gated& g : children) {
        close(g.gate);
        g.gate = -1;
        auto [rc, out] = Finish(g.child);
        EXPECT_EQ(rc, 0) << out;
    }
}

// The state folder: made owner-only when missing; an existing one is used only when it belongs to
// the user and nobody else can write to it, with a message that says why otherwise, and its mode
// is never changed.
TEST_F(DatabaseTest, AnExistingStateFolderIsCheckedNeverChanged)
{
    const std::string root = StateDir() + "/states";
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    ZPlat_SetStateDir((root + "/new/state").c_str());
    ASSERT_EQ(ZPlat_StoreCheck(nullptr, 0), static_cast<DWORD>(ERROR_SUCCESS));
    struct stat st {};
    for (const std::string& made : {root + "/new", root + "/new/state"}) {
        ASSERT_EQ(stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }

    const struct {
        const char* name;
        mode_t mode;
        const char* refusal;  // null: used
    } cases[] = {
        {"owner-only", 0700, nullptr},
        {"readable", 0755, nullptr},
        {"sticky-shared", 01777, "can be written by other users (mode 1777)"},
        {"group-writable", 0770, "can be written by other users (mode 0770)"},
        {"other-writable", 0703, "can be written by other users (mode 0703)"},
        {"read-only", 0500, nullptr},
    };
    for (const auto& c : cases) {
        const std::string dir = root + "/" + c.name;
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(chmod(dir.c_str(), c.mode), 0);
        ZPlat_SetStateDir(dir.c_str());
        char message[512] = {};
        const DWORD rc = ZPlat_StoreCheck(message, sizeof message);
        if (c.refusal) {
            EXPECT_EQ(rc, static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << c.name;
            EXPECT_NE(std::string(message).find(c.refusal), std::string::npos) << message;
            EXPECT_NE(std::string(message).find("ZUNTAR_STATE_DIR"), std::string::npos) << message;
            EXPECT_STREQ(ZPlat_GetStateDir(), "");
        } else if (c.mode & S_IWUSR || geteuid() == 0) {
            EXPECT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS)) << c.name << ": " << message;
        } else {
            EXPECT_NE(std::string(message).find(dir), std::string::npos) << "cannot write into it: " << message;
        }
        ASSERT_EQ(stat(dir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name << ": the mode is left as it was";
        ZPlat_StoreClose();
    }

    // A folder of another user, root's included.
    const std::string foreign = geteuid() == 0 ? root + "/foreign" : "/usr/share";
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    }
    ZPlat_SetStateDir(foreign.c_str());
    char message[512] = {};
    EXPECT_EQ(ZPlat_StoreCheck(message, sizeof message), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(std::string(message).find("belongs to user id"), std::string::npos) << message;
    EXPECT_NE(access((foreign + "/zuntar.db").c_str(), F_OK), 0) << "nothing made in it";
    ZPlat_SetStateDir(StateDir().c_str());
}

// ---------------------------------------------------------------- what processes leave

// A whole number the database answers, read through a connection of its own.
int64_t QueryElsewhere(const std::string& dbPath, const std::string& sql)
{
    sqlite3* db = nullptr;
    int64_t v = -1;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            v = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return v;
}

// The rows of a table, read through a connection of its own.
int64_t CountRows(const std::string& dbPath, const char* table)
{
    return QueryElsewhere(dbPath, std::string("SELECT count(*) FROM ") + table);
}

// Closes the database and opens it again, as the next process does: ERROR_SUCCESS when it opens.
DWORD Reopen()
{
    ZPlat_StoreClose();
    char message[256];
    return ZPlat_StoreCheck(message, sizeof message);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A process killed while it spools (a real child, killed with SIGKILL) leaves its job, its spool
// file and the work folder it held; a process that opens the database next removes them, while
// those of a process still running stay. A process is told by its start time too: a job whose
// recorded process id runs but started at another time is another process's leftover.
TEST_F(DatabaseTest, WhatAKilledProcessLeftIsRemovedByTheNextOne)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    const std::string work = StateDir() + "/work";
    Child c = Spawn({StateDir(), "spool", "VORANTHEX QLM720_2ND", work});
    ASSERT_GT(c.pid, 0);
    const std::string line = ReadLine(c.out);
    ASSERT_EQ(line.rfind("spooling ", 0), 0u) << line;
    const std::string id = line.substr(9);
    const std::string spool = StateDir() + "/jobs/" + id + ".spl";
    testkit::WriteFileBytes(work + "/job.prn", "half a job");
    const auto rows = [&](const char* table) { return CountRows(DbPath(), table); };
    const auto jobsOfPrinter = [] {
        HANDLE h = testkit::OpenTestPrinter();
        std::vector<BYTE> info(4096);
        DWORD needed = 0;
        const bool ok = GetPrinterW(h, 2, info.data(), static_cast<DWORD>(info.size()), &needed);
        ClosePrinter(h);
        return ok ? reinterpret_cast<PRINTER_INFO_2W*>(info.data())->cJobs : ~0u;
    };

    // Alive: nothing is taken from it.
    ASSERT_EQ(Reopen(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(Exists(spool));
    EXPECT_TRUE(Exists(work + "/job.prn"));
    EXPECT_EQ(rows("jobs"), 1);
    EXPECT_EQ(rows("work_paths"), 1);
    EXPECT_EQ(jobsOfPrinter(), 1u);

    // The job's owner as the child's id with another start time: a process that ended.
    ExecElsewhere("UPDATE jobs SET owner = substr(owner, 1, instr(owner, ':')) || '1' || "
                  "substr(owner, instr(owner, ':') + instr(substr(owner, instr(owner, ':') + 1), ':'))");
    ASSERT_EQ(Reopen(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(Exists(spool)) << "a process of the same id that started at another time";
    EXPECT_EQ(rows("jobs"), 0);
    EXPECT_EQ(jobsOfPrinter(), 0u);
    EXPECT_TRUE(Exists(work + "/job.prn")) << "the child's own work folder stays while it runs";

    ASSERT_EQ(kill(c.pid, SIGKILL), 0);
    EXPECT_EQ(Finish(c).first, -1);
    ZPlat_StoreClose();
    EXPECT_TRUE(Exists(work)) << "the killed process left its work folder";
    ASSERT_EQ(Reopen(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(Exists(work));
    EXPECT_EQ(rows("work_paths"), 0);
}

// A process killed while it hands a finished job to its port file (a real child, killed with
// SIGKILL) leaves the job under its temporary name beside the port file; the next process that
// opens the state removes it with the job. Nothing else goes: not the temporary file of a process
// still delivering, nor a file of the user's that only looks like one, nor the port file. The child
// is held half-way by the spooler's delivery gate for tests.
TEST_F(DatabaseTest, TheDeliveryToAPortFileOfAKilledProcessIsRemovedByTheNextOne)
{
    const std::string port = testkit::MakeSamplePrinter();
    ASSERT_FALSE(port.empty());
    const std::string folder = port.substr(0, port.rfind('/'));
    const std::string prefix = "." + port.substr(folder.size() + 1) + ".";
    testkit::WriteFileBytes(port, "\x1B%-12345Xthe last job");
    const std::string lookalike = prefix + "abcdefghijkl.part";
    testkit::WriteFileBytes(folder + "/" + lookalike, "the user's own");
    // The temporary files beside the port file, the look-alike left out.
    const auto temporaries = [&] {
        std::vector<std::string> names;
        DIR* d = opendir(folder.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            const std::string name = e->d_name;
            if (name != lookalike && name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 5 &&
                name.compare(name.size() - 5, 5, ".part") == 0) {
                names.push_back(folder + "/" + name);
            }
        }
        if (d) {
            closedir(d);
        }
        return names;
    };
    const auto rows = [&](const char* table) { return CountRows(DbPath(), table); };

    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    // The child stops once the job stands under its temporary name beside the port file (the spool
    // file moved there), reading a second byte of its gate.
    ASSERT_EQ(setenv("ZUNTAR_TEST_DELIVERY_GATE", "0", 1), 0);
    Child c = Spawn({StateDir(), "deliver", "VORANTHEX QLM720_2ND"}, gate[0]);
    unsetenv("ZUNTAR_TEST_DELIVERY_GATE");
    close(gate[0]);
    ASSERT_GT(c.pid, 0);
    const std::string line = ReadLine(c.out);
    ASSERT_EQ(line.rfind("spooled ", 0), 0u) << line;
    const std::string spool = StateDir() + "/jobs/" + line.substr(8) + ".spl";
    ASSERT_EQ(write(gate[1], "x", 1), 1);
    std::vector<std::string> copying;
    for (int tries = 0; tries < 3000; ++tries) {
        copying = temporaries();
        if (copying.size() == 1 && testkit::ReadFileBytes(copying[0]) == "a job for the port") {
            break;
        }
        usleep(10000);
    }
    ASSERT_EQ(copying.size(), 1u);
    ASSERT_EQ(testkit::ReadFileBytes(copying[0]), "a job for the port");
    EXPECT_FALSE(Exists(spool)) << "moved beside the port file, not copied";

    // Alive: its temporary file stays.
    ASSERT_EQ(Reopen(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(temporaries(), copying);
    EXPECT_EQ(rows("work_paths"), 1);

    ASSERT_EQ(kill(c.pid, SIGKILL), 0);
    EXPECT_EQ(Finish(c).first, -1);
    close(gate[1]);
    ZPlat_StoreClose();
    EXPECT_EQ(temporaries(), copying) << "the killed process left its temporary file";
    ASSERT_EQ(Reopen(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_FALSE(Exists(spool));
    EXPECT_EQ(rows("jobs"), 0);
    EXPECT_EQ(rows("work_paths"), 0);
    EXPECT_EQ(testkit::ReadFileBytes(folder + "/" + lookalike), "the user's own");
    EXPECT_EQ(testkit::ReadFileBytes(port), "\x1B%-12345Xthe last job");
}

// A job killed with its process: its spool file and row go at the next open, and the printer
// counts it no more.
TEST_F(DatabaseTest, AJobKilledWhileItSpoolsIsRemoved)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    Child c = Spawn({StateDir(), "spool", "VORANTHEX QLM720_2ND"});
    ASSERT_GT(c.pid, 0);
    const std::string line = ReadLine(c.out);
    ASSERT_EQ(line.rfind("spooling ", 0), 0u) << line;
    const std::string spool = StateDir() + "/jobs/" + line.substr(9) + ".spl";
    ASSERT_EQ(kill(c.pid, SIGKILL), 0);
    EXPECT_EQ(Finish(c).first, -1);
    ZPlat_StoreClose();
    EXPECT_TRUE(Exists(spool)) << "the killed process left its spool file";
    EXPECT_EQ(QueryElsewhere(DbPath(), "SELECT count(*) FROM jobs"), 1);
    HANDLE h = testkit::OpenTestPrinter();
    std::vector<BYTE> info(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 2, info.data(), static_cast<DWORD>(info.size()), &needed));
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->cJobs, 0u);
    ClosePrinter(h);
    EXPECT_FALSE(Exists(spool));
    EXPECT_EQ(QueryElsewhere(DbPath(), "SELECT count(*) FROM jobs"), 0);
}

// A database of the first version (no owners, no work paths, finished jobs with their DEVMODEs) is
// brought up to date when it is opened: its jobs stay, without DEVMODEs, and a job left spooling by
// a version that recorded no owner is removed with its spool file.
TEST_F(DatabaseTest, ADatabaseOfTheFirstVersionIsBroughtUpToDate)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    ZPlat_StoreClose();
    const std::string dm(220, 'd');
    for (const char* sql : {
             "ALTER TABLE jobs DROP COLUMN owner",
             "ALTER TABLE jobs DROP COLUMN finished",
             "DROP TABLE work_paths",
             "PRAGMA user_version=1",
             "INSERT INTO jobs(id, printer, printer_name, document, user, user_sid, machine, datatype, status, "
             "priority, submitted, size, pages, file, devmode) VALUES(7, (SELECT id FROM printers), 'P', 'printed', "
             "'u', 'S-1', 'M', 'RAW', "
             "128, 1, 1000, 4, 1, '/x.prn', ?)",
             "INSERT INTO jobs(id, printer, printer_name, document, user, user_sid, machine, datatype, status, "
             "priority, submitted, size, pages, file, devmode) VALUES(8, (SELECT id FROM printers), 'P', 'left', 'u', "
             "'S-1', 'M', 'RAW', "
             "8, 1, 2000, 0, 0, NULL, ?)",
         }) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sql;
        sqlite3_bind_blob(s, 1, dm.data(), static_cast<int>(dm.size()), SQLITE_TRANSIENT);
        EXPECT_NE(sqlite3_step(s), SQLITE_ERROR) << sql;
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    ASSERT_EQ(mkdir((StateDir() + "/jobs").c_str(), 0700) == 0 || errno == EEXIST, true);
    testkit::WriteFileBytes(StateDir() + "/jobs/8.spl", "left behind");

    char message[256];
    ASSERT_EQ(ZPlat_StoreCheck(message, sizeof message), static_cast<DWORD>(ERROR_SUCCESS)) << message;
    EXPECT_EQ(QueryElsewhere(DbPath(), "PRAGMA user_version"), 2);
    EXPECT_EQ(QueryElsewhere(DbPath(), "SELECT count(*) FROM jobs"), 1);
    EXPECT_EQ(QueryElsewhere(DbPath(), "SELECT devmode IS NULL FROM jobs WHERE id = 7"), 1);
    EXPECT_EQ(QueryElsewhere(DbPath(), "SELECT finished FROM jobs WHERE id = 7"), 1000);
    EXPECT_EQ(QueryElsewhere(DbPath(), "SELECT count(*) FROM work_paths"), 0);
    EXPECT_FALSE(Exists(StateDir() + "/jobs/8.spl"));
    HANDLE h = testkit::OpenTestPrinter();
    DWORD needed = 0;
    std::vector<BYTE> info(4096);
    ASSERT_TRUE(GetJobW(h, 7, 2, info.data(), static_cast<DWORD>(info.size()), &needed)) << GetLastError();
    EXPECT_EQ(std::u16string(reinterpret_cast<JOB_INFO_2W*>(info.data())->pDocument), u"printed");
    EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(info.data())->pDevMode, nullptr);
    ClosePrinter(h);
}

}  // namespace
