// The owner and access list of files, made from their POSIX owner and mode, and the event log.
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "testkit/testkit.h"

namespace {

// Checks how a POSIX file's owner and mode appear through the Windows security calls, and how the
// event log stores reports. The first test creates one file, changes its mode case by case, and
// compares what Read brings back with a table of expected entries. Read turns each security
// identifier into text through SidText, so results can be compared after the descriptor is freed.
// The second test drives the log through registering, reporting, reading back, overflow and
// closing, and its steps build on each other's record.
std::u16string SidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return u"?";
    }
    std::u16string out(text);
    LocalFree(text);
    return out;
}

struct Entry {
    std::u16string sid;
    ACCESS_MASK mask;
};

class FileSecurityTest : public testkit::PlatformTest {
protected:
    // The owner and the entries of a file's access list.
    static DWORD Read(const std::string& posix, std::u16string* owner, std::vector<Entry>* entries)
    {
        WCHAR path[1024];
        ZPlat_ToWindowsPath(posix.c_str(), path, 1024);
        // Both sid and dacl point into the block returned in sd, so everything needed from them
        // must be copied out before LocalFree(sd). Only sd itself is freed.
        PSID sid = nullptr;
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR sd = nullptr;
        const DWORD err =
            GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &sid,
                                  nullptr, &dacl, nullptr, &sd);
        if (err != ERROR_SUCCESS) {
            // On failure the caller's owner and entries keep their earlier contents.
            return err;
        }
        *owner = SidText(sid);
        entries->clear();
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            LPVOID at = nullptr;
            EXPECT_TRUE(GetAce(dacl, i, &at));
            const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(at);
            EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
            // SidStart is the first DWORD of an identifier stored inline at the end of the entry,
            // so its address serves as the PSID.
            entries->push_back({SidText(const_cast<DWORD*>(&ace->SidStart)), ace->Mask});
        }
        // Valid indexes run from 0 to AceCount - 1, so AceCount itself must be refused.
        LPVOID beyond = nullptr;
        EXPECT_FALSE(GetAce(dacl, dacl->AceCount, &beyond));
        LocalFree(sd);
        return ERROR_SUCCESS;
    }
};

// Owner: the current user for a file of the process's POSIX user; entries for the owner (always,
// with the rights to change the access list), the group and everyone (only when they have bits).
TEST_F(FileSecurityTest, OwnerAndAccessListFollowTheMode)
{
    const std::string dir = testkit::MakeTempDir("fsec");
    const std::string file = dir + "/f";
    testkit::WriteFileBytes(file, "x");
    const std::u16string group = u"S-1-22-2-" + testkit::W(std::to_string(getegid()));
    // FILE_GENERIC_READ already contains READ_CONTROL, so that bit shows separately only where the
    // owner has no read bit, as in 0071.
    constexpr ACCESS_MASK kOwnerExtra = READ_CONTROL | WRITE_DAC | WRITE_OWNER;
    struct Case {
        mode_t mode;
        // Order matters, since entries are compared by index: owner, group, everyone. A write bit
        // also brings DELETE. For 0071 the owner's 0 leaves just kOwnerExtra, the group's 7 gives
        // read, write, DELETE and execute, and the final 1 gives everyone execute.
        std::vector<Entry> entries;  // the owner's SID left empty: the current user
    } cases[] = {
        {0600, {{u"", FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | kOwnerExtra}}},
        {0400, {{u"", FILE_GENERIC_READ | kOwnerExtra}}},
        {0640, {{u"", FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | kOwnerExtra}, {group, FILE_GENERIC_READ}}},
        {0604, {{u"", FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | kOwnerExtra}, {u"S-1-1-0", FILE_GENERIC_READ}}},
        {0071,
         {{u"", kOwnerExtra},
          {group, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | FILE_GENERIC_EXECUTE},
          {u"S-1-1-0", FILE_GENERIC_EXECUTE}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        std::u16string owner;
        std::vector<Entry> entries;
        ASSERT_EQ(Read(file, &owner, &entries), DWORD(ERROR_SUCCESS)) << std::oct << c.mode;
        EXPECT_EQ(owner, testkit::CurrentUserSid());
        // A fatal check, because the loop below indexes both lists with the same i.
        ASSERT_EQ(entries.size(), c.entries.size()) << std::oct << c.mode;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].sid, c.entries[i].sid.empty() ? owner : c.entries[i].sid) << std::oct << c.mode;
            EXPECT_EQ(entries[i].mask, c.entries[i].mask) << std::oct << c.mode << " entry " << i;
        }
    }
    // A file of root belongs to the administrators (as seen by any other user; root itself is the
    // current user).
    if (geteuid() != 0) {
        std::u16string owner;
        std::vector<Entry> entries;
        ASSERT_EQ(Read("/etc/passwd", &owner, &entries), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(owner, u"S-1-5-32-544");
    }

    std::u16string owner;
    std::vector<Entry> entries;
    EXPECT_EQ(Read(dir + "/missing", &owner, &entries), DWORD(ERROR_FILE_NOT_FOUND));
    WCHAR path[1024];
    ZPlat_ToWindowsPath(file.c_str(), path, 1024);
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The path names an existing file, so the object type is the only thing left to refuse.
    EXPECT_EQ(GetNamedSecurityInfoW(path, SE_UNKNOWN_OBJECT_TYPE, OWNER_SECURITY_INFORMATION, &sid, nullptr, nullptr,
                                    nullptr, &sd),
              DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(
        GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr, &sd),
        DWORD(ERROR_INVALID_PARAMETER))
        << "the access list asked for without a place for it";
    testkit::RemoveTree(dir);
}

// Reports are kept in order under their source, strings joined by spaces; the record holds the last
// 256.
TEST_F(FileSecurityTest, EventLogKeepsReports)
{
    EXPECT_EQ(RegisterEventSourceW(nullptr, u""), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegisterEventSourceW(u"\\\\server", u"Test"), nullptr);
    HANDLE log = RegisterEventSourceW(nullptr, u"Test");
    ASSERT_NE(log, nullptr);
    // The record is read and cleared without a log handle, so it is emptied here to make the
    // counts and indexes below start from zero.
    ZPlat_ClearEvents();
    LPCWSTR strings[] = {u"first", u"second"};
    ASSERT_TRUE(ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 7, nullptr, 2, 0, strings, nullptr));
    ASSERT_EQ(ZPlat_EventCount(), 1u);
    WCHAR source[8];
    // Room for seven characters and the terminator: "first second" comes back as "first s", and
    // the call still succeeds.
    WCHAR text[8];
    WORD type = 0;
    DWORD id = 0;
    ASSERT_TRUE(ZPlat_GetEvent(0, source, 8, &type, &id, text, 8));
    EXPECT_EQ(std::u16string(source), u"Test");
    EXPECT_EQ(type, WORD(EVENTLOG_WARNING_TYPE));
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(std::u16string(text), u"first s") << "cut to the buffer";
    EXPECT_FALSE(ZPlat_GetEvent(1, source, 8, &type, &id, text, 8));

    // With the earlier report of id 7 this makes 301 reports, 45 more than the 256 kept. Id 7 and
    // ids 1000 to 1043 drop out, which leaves 1044 at index 0.
    for (DWORD i = 0; i < 300; ++i) {
        ReportEventW(log, EVENTLOG_INFORMATION_TYPE, 0, 1000 + i, nullptr, 0, 0, nullptr, nullptr);
    }
    EXPECT_EQ(ZPlat_EventCount(), 256u);
    // Outputs that are not wanted may be null with a size of 0; only the id is fetched.
    ASSERT_TRUE(ZPlat_GetEvent(0, nullptr, 0, nullptr, &id, nullptr, 0));
    EXPECT_EQ(id, 1044u) << "the oldest kept";
    ZPlat_ClearEvents();
    EXPECT_EQ(ZPlat_EventCount(), 0u);

    EXPECT_TRUE(DeregisterEventSource(log));
    // The handle is used after closing on purpose: the report must fail and set the error code.
    EXPECT_FALSE(ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
