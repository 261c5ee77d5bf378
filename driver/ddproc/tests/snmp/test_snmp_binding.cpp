/*
 * Checks which functions end up in the table that GetSnmpFunctions returns. Each test arranges the
 * simulated system through the ZPlat calls, with its modules, missing exports and Windows version,
 * then calls Snmp_BindFunctions and compares addresses in the table. The outcome is the system's
 * functions, the driver's own manager or no table at all. The binding is shared by the whole
 * process, so a test unbinds before it binds under changed conditions.
 */
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/snmp/snmp_manager.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace {

// Stand-ins for the system's SNMP management libraries: recognisable functions, never called.
LPVOID StandInAlloc(UINT) { return nullptr; }
void StandInFree(LPVOID) {}
void StandInOidFree(SNMPOID*) {}
void StandInBindFree(SNMPVARBIND*) {}
void StandInListFree(SNMPVARBINDLIST*) {}
LPSNMP_MGR_SESSION StandInOpen(LPSTR, LPSTR, INT, INT) { return nullptr; }
BOOL StandInClose(LPSNMP_MGR_SESSION) { return TRUE; }
BOOL StandInRequest(LPSNMP_MGR_SESSION, BYTE, SNMPVARBINDLIST*, LONG*, LONG*) { return FALSE; }
BOOL StandInStrToOid(LPSTR, SNMPOID*) { return FALSE; }

// Turns a typed function pointer into the general type that export tables hold. Casting it back to
// its own type gives the same pointer again, which is why the tests can compare addresses.
template <class Fn>
FARPROC P(Fn fn)
{
    return reinterpret_cast<FARPROC>(fn);
}

// The entries are found by name. The counts given in AddSystemLibraries, 5 for this table and 4
// for the next, must change along with them.
const ZPLAT_SYSTEM_EXPORT kSnmpApi[] = {
    {"SnmpUtilMemAlloc", P(&StandInAlloc)},           {"SnmpUtilMemFree", P(&StandInFree)},
    {"SnmpUtilOidFree", P(&StandInOidFree)},          {"SnmpUtilVarBindFree", P(&StandInBindFree)},
    {"SnmpUtilVarBindListFree", P(&StandInListFree)},
};
const ZPLAT_SYSTEM_EXPORT kMgmtApi[] = {
    {"SnmpMgrOpen", P(&StandInOpen)},
    {"SnmpMgrClose", P(&StandInClose)},
    {"SnmpMgrRequest", P(&StandInRequest)},
    {"SnmpMgrStrToOid", P(&StandInStrToOid)},
};

class SnmpBindingTest : public testkit::PlatformTest {
protected:
    // Starts unbound even if earlier code in the process left a binding behind.
    void SetUp() override
    {
        PlatformTest::SetUp();
        Snmp_UnbindFunctions();
    }
    // Unbinds first, while the modules that the table may point into are still registered. The
    // settings reset then takes back the Windows version a test has set.
    void TearDown() override
    {
        Snmp_UnbindFunctions();
        ZPlat_RemoveSystemModule(u"MGMTAPI.DLL");
        ZPlat_RemoveSystemModule(u"SNMPAPI.DLL");
        ZPlat_ResetSettings();
        PlatformTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    static void AddSystemLibraries()
    {
        ASSERT_TRUE(ZPlat_AddSystemModule(u"MGMTAPI.DLL", kMgmtApi, 4));
        ASSERT_TRUE(ZPlat_AddSystemModule(u"SNMPAPI.DLL", kSnmpApi, 5));
    }
    // True only if all nine slots hold the driver's own functions, so a table mixed from both
    // sources fails, as does a null one.
    static bool OwnManager(const SnmpFunctions* f)
    {
        return f && f->memAlloc == &Snmp_MemAlloc && f->memFree == &Snmp_MemFree && f->oidFree == &Snmp_OidFree &&
               f->varBindFree == &Snmp_VarBindFree && f->varBindListFree == &Snmp_VarBindListFree &&
               f->mgrOpen == &Snmp_MgrOpen && f->mgrClose == &Snmp_MgrClose && f->mgrRequest == &Snmp_MgrRequest &&
               f->strToOid == &Snmp_StrToOid;
    }
};

TEST_F(SnmpBindingTest, WithoutSystemLibrariesTheOwnManagerServes)
{
    EXPECT_EQ(GetSnmpFunctions(), nullptr);
    ASSERT_TRUE(Snmp_BindFunctions());
    EXPECT_TRUE(OwnManager(GetSnmpFunctions()));
    EXPECT_FALSE(IsSnmpSystemBound());
    EXPECT_TRUE(Snmp_BindFunctions());  // bound already
    Snmp_UnbindFunctions();
    EXPECT_EQ(GetSnmpFunctions(), nullptr);
}

TEST_F(SnmpBindingTest, SystemLibrariesServeWhenBothArePresent)
{
    AddSystemLibraries();
    ASSERT_TRUE(Snmp_BindFunctions());
    const SnmpFunctions* f = GetSnmpFunctions();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(IsSnmpSystemBound());
    EXPECT_EQ(f->memAlloc, &StandInAlloc);
    EXPECT_EQ(f->varBindListFree, &StandInListFree);
    EXPECT_EQ(f->mgrOpen, &StandInOpen);
    EXPECT_EQ(f->mgrRequest, &StandInRequest);
    EXPECT_EQ(f->strToOid, &StandInStrToOid);
    // Without this the next bind would find a table already in place, and the changed version
    // would not be put to the test.
    Snmp_UnbindFunctions();

    // Before Windows 5 the text parser is the own one.
    ZPlat_SetOsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
    ASSERT_TRUE(Snmp_BindFunctions());
    EXPECT_EQ(GetSnmpFunctions()->mgrOpen, &StandInOpen);
    EXPECT_EQ(GetSnmpFunctions()->strToOid, &Snmp_StrToOid);
}

TEST_F(SnmpBindingTest, OneLibraryMissingOrAnotherPlatformGivesTheOwnManager)
{
    AddSystemLibraries();
    // A null function name makes the whole module absent; the last test names a function and so
    // hides a single export.
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"SNMPAPI.DLL", nullptr, TRUE));
    ASSERT_TRUE(Snmp_BindFunctions());
    EXPECT_TRUE(OwnManager(GetSnmpFunctions()));
    EXPECT_FALSE(IsSnmpSystemBound());
    Snmp_UnbindFunctions();

    // Brings the library back, so that only the platform can be the reason for the result that
    // follows.
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"SNMPAPI.DLL", nullptr, FALSE));
    ZPlat_SetOsVersion(4, 10, 1998, 1);  // not the NT platform
    ASSERT_TRUE(Snmp_BindFunctions());
    EXPECT_TRUE(OwnManager(GetSnmpFunctions()));
}

// Unlike a missing library, a library that is present but lacks a function does not lead to the
// own manager: the bind fails and leaves no table.
TEST_F(SnmpBindingTest, AMissingFunctionBindsNothing)
{
    AddSystemLibraries();
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"MGMTAPI.DLL", "SnmpMgrRequest", TRUE));
    EXPECT_FALSE(Snmp_BindFunctions());
    EXPECT_EQ(GetSnmpFunctions(), nullptr);
    EXPECT_FALSE(IsSnmpSystemBound());
}

}  // namespace
