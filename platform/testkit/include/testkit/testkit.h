// Test kit: a fresh platform for each test, and helpers to reach the driver output folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace testkit {

// Base fixture: each test gets its own temporary state folder and the platform's default
// settings (code page 1252, locale en-US, current NT version, real host program name,
// manual clock at 2026-01-15 09:30:00 UTC, no windows), restored after the test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& StateDir() const { return stateDir_; }

private:
    std::string stateDir_;
};

// The manual clock's starting point in PlatformTest (Unix milliseconds, UTC).
constexpr ULONGLONG kTestEpochMillis = 1768469400000ull;  // 2026-01-15 09:30:00 UTC

// UTF-8 <-> UTF-16 for test code.
std::u16string W(const std::string& utf8);
std::string U8(const std::u16string& utf16);
std::string U8(const WCHAR* utf16);

// The build's driver output folder, as a POSIX path and in Windows form (with a trailing
// backslash).
std::string DriverDir();
std::u16string DriverDirW();
// Source and build folders of the project (POSIX).
std::string SourceDir();
std::string BinaryDir();

// Temporary folders and files.
std::string MakeTempDir(const std::string& prefix);
void RemoveTree(const std::string& posixPath);
// Puts the file `from` at `to` (replacing what is there) for a test that reads or loads it: a hard
// link where both lie on one file system, else a copy. Program files (modules) are always copied,
// since the system loads one file once whatever name it is loaded by, and a test's folder must
// load modules of its own. The writers and the mode, owner and time setters below never change a
// file through such a link: they give the file its own copy first, so the build's files stay as
// they are.
void LinkOrCopyFile(const std::string& from, const std::string& to);
// Every regular file of `from` into `to` (made when missing), through LinkOrCopyFile.
void CopyFolderFiles(const std::string& from, const std::string& to);
std::string ReadFileBytes(const std::string& posixPath);
void WriteFileBytes(const std::string& posixPath, const std::string& bytes);
// File modes and owners, for tests of what the driver trusts (modes as 0644; false on failure).
bool SetFileMode(const std::string& posixPath, unsigned mode);
// Sets a file's or folder's last access and last write times to `seconds` after 1970 (false on
// failure); its status-change time becomes the present, as with any change.
bool SetFileTimes(const std::string& posixPath, long long seconds);
// Runs the program at `posixPath` with no argument but its own path, without a shell, and waits
// for it: true when it started and exited with status 0.
bool RunProgramAndWait(const std::string& posixPath);
// The file's permission bits (07777), or ~0u when it cannot be read.
unsigned FileMode(const std::string& posixPath);
bool SetFileOwner(const std::string& posixPath, unsigned uid, unsigned gid);
// Whether the tests run as root (only root can give a file to another user).
bool RunningAsRoot();
// Makes a FIFO (named pipe) at `posixPath`, owner read and write only: a file a reader waits on
// for ever when it opens it blocking. False on failure.
bool MakeFifo(const std::string& posixPath);

// Runs `f` in a child process that may map at most `extraBytes` more memory than it holds when it
// starts (RLIMIT_DATA): true when the child ran to its end and `f` answered true. Code that asks
// for more fails there (under the sanitizers the failed allocation ends the child), so a test can
// tell that outside input does not decide a large allocation without timing anything. Call it
// from a test's own thread only (the child is forked).
bool RunsWithinMemory(size_t extraBytes, const std::function<bool()>& f);

// Runs `f` in a child process of this one (forked: it opens its own connection to the store when
// it uses it): true when the child ran to its end and `f` answered true. Call it from a test's own
// thread only.
bool RunsInChildProcess(const std::function<bool()>& f);

// Runs `f` in this process with every file it writes limited to `maxBytes` (RLIMIT_FSIZE; a write
// past it fails with EFBIG instead of ending the process) and returns what `f` answered; the limit
// and the signal's handling are put back afterwards. How a test makes a disk-full write happen.
bool RunsWithFileSizeLimit(unsigned long long maxBytes, const std::function<bool()>& f);

// Loads a module of the driver output folder by file name ("ZUNTAR_U.DLL").
HMODULE LoadDriverModule(const std::u16string& fileName);

// Users of the test's state: makes the user (when missing) with the given administrator flag
// and makes it the current user. A new state's current user is an administrator.
bool SwitchUser(const std::string& name, bool administrator);
// The current user's string SID.
std::u16string CurrentUserSid();
// Makes the calling thread impersonate a user of the state (RevertToSelf ends it).
bool ImpersonateUser(const std::string& name);

// The file a test printer prints to, "output/<name>.prn" of the state folder (the folder made):
// its POSIX path, and its Windows path in *windowsPath. Empty without a state folder.
std::string TestPrinterFile(const std::u16string& name, std::u16string* windowsPath);
// A printer on the sample model (the driver output folder's files) printing to a file of the
// state folder, "output/<name>.prn"; returns that file's POSIX path (empty on failure). With
// `initialize` the printer then hears PRINTER_EVENT_INITIALIZE from its driver, as a printer added
// through AddPrinterW does.
std::string MakeSamplePrinter(const std::u16string& name = ZPLAT_SAMPLE_PRINTER_NAME, bool initialize = false);
// Opens a printer; access 0 is the default (use) access. NULL on failure.
HANDLE OpenTestPrinter(const std::u16string& name = ZPLAT_SAMPLE_PRINTER_NAME, ACCESS_MASK access = 0);

}  // namespace testkit
