// Start-up and shutdown: what attach builds and binds, what detach releases, and that attach goes
// on (and detach stays safe) whatever file or library is missing, damaged or cannot be had.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/crypto/key_settings.h"
#include "common/model/color_lists.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/tests/dproc_fixture.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/hint_list.h"
#include "dproc/texts/msg_tables.h"
#include "vpdc/damage.h"

namespace {

using dproctest::DriverFolderTest;
using testkit::U8;

using SlotFn = int (*)();

int SlotAnswer(DevProcSlot slot)
{
    auto fn = GetDevProcFn<SlotFn>(slot);
    return fn ? fn() : 0;
}

bool AllMsgTables(bool present)
{
    for (int t = 0; t < MSGT_Count; ++t) {
        if ((GetMsgTableBlock(static_cast<MsgTable>(t)) != nullptr) != present) {
            return false;
        }
    }
    return true;
}

bool AllHintBlocks(bool present)
{
    for (const HINTLIST* row = GetHintList(); row->nDialogId != 0; ++row) {
        if ((row->hNumbers != nullptr) != present || (row->hLayout != nullptr) != present) {
            return false;
        }
    }
    return true;
}

bool AllPpsRows(bool present)
{
    for (int l = 0; l < kPpsLists; ++l) {
        for (int r = 0; r < kPpsRows; ++r) {
            const PPSCSTSLOT* s = GetPpsCstSlot(l, r);
            if ((s->hRow != nullptr) != present || (s->pMsgNumbers != nullptr) != present) {
                return false;
            }
        }
    }
    return true;
}

std::string Version(VersionText v) { return U8(GetVersionText(v)); }

std::string DataVersion()
{
    WCHAR buf[64];
    FormatDataVersion(buf, 64);
    return U8(buf);
}

class StartupTest : public DriverFolderTest {};

// Everything present: both resource libraries loaded, the 21 slots bound in their order (each
// stand-in export answers its slot number), the blocks allocated and the model loaded; detach
// releases the libraries and returns every handle, slot and table to its state before attach.
TEST_F(StartupTest, AttachWithEverythingAndDetach)
{
    Populate();
    Attach();
    EXPECT_EQ(GetPrcModuleInst(), anchor_);
    EXPECT_NE(GetImgResInst(), nullptr);
    EXPECT_NE(GetDlgResInst(), nullptr);
    ASSERT_NE(GetDevProcModule(), nullptr);
    for (int s = 0; s < DPS_Count; ++s) {
        EXPECT_EQ(SlotAnswer(static_cast<DevProcSlot>(s)), s + 1) << DevProcSlotName(static_cast<DevProcSlot>(s));
    }
    EXPECT_TRUE(AllMsgTables(true));
    EXPECT_TRUE(AllHintBlocks(true));
    EXPECT_TRUE(AllPpsRows(true));
    EXPECT_NE(GetModelInfo(), nullptr);
    EXPECT_NE(GetDevOptionDefs(), nullptr);
    EXPECT_NE(GetMediaListSet(), nullptr);
    EXPECT_EQ(GetKeySettingsStatus(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(DataVersion(), "7.4.2.3.3");
    EXPECT_EQ(Version(VT_Driver), "1.0.0");
    // The sample model's rules: thirteen control, thirteen option, two hint and one per-page rule.
    EXPECT_EQ(GetCstRuleCount(), 29);
    EXPECT_STREQ(GetCstLoadReason(), "");
    EXPECT_EQ(GetCstRules()[12].nKind, 1022);
    EXPECT_EQ(GetCstRules()[13].nKind, 1023);
    EXPECT_EQ(GetCstRules()[28].nKind, 1025);
    EXPECT_EQ(GetPpsCstRuleCount(), 29);

    const std::u16string devProcPath = PathW("ZUNTAR_D.DLL");
    EXPECT_NE(GetModuleHandleW(devProcPath.c_str()), nullptr);
    // The font library, loaded by the model load and by ZUNTAR_D's attach, is released by then.
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_F.DLL").c_str()), nullptr);
    Detach();
    EXPECT_EQ(GetModuleHandleW(devProcPath.c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_R.DLL").c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_S.DLL").c_str()), nullptr);
    EXPECT_EQ(GetPrcModuleInst(), nullptr);
    EXPECT_EQ(GetImgResInst(), nullptr);
    EXPECT_EQ(GetDlgResInst(), nullptr);
    EXPECT_EQ(GetDevProcModule(), nullptr);
    for (int s = 0; s < DPS_Count; ++s) {
        EXPECT_EQ(GetDevProcSlot(static_cast<DevProcSlot>(s)), nullptr);
    }
    EXPECT_TRUE(AllMsgTables(false));
    EXPECT_TRUE(AllHintBlocks(false));
    EXPECT_TRUE(AllPpsRows(false));
    EXPECT_EQ(GetModelInfo(), nullptr);
    EXPECT_EQ(GetDevOptionDefs(), nullptr);
    EXPECT_EQ(GetMediaListSet(), nullptr);
    EXPECT_NE(GetKeySettingsStatus(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(DataVersion(), "6.6.6.6.5");
    EXPECT_EQ(GetCstRuleCount(), 0);
    EXPECT_EQ(GetCstRules(), nullptr);
    EXPECT_EQ(FindDispText(GetDispTable(DT_Property_0), "ViewPrinter"), std::u16string());
}

// Without ZUNTAR_D every slot stays empty; with a ZUNTAR_D that lacks three exports just those
// three stay empty.
TEST_F(StartupTest, DevProcLibraryMissingOrIncomplete)
{
    Populate({"ZUNTAR_D.DLL"});
    Attach();
    EXPECT_EQ(GetDevProcModule(), nullptr);
    for (int s = 0; s < DPS_Count; ++s) {
        EXPECT_EQ(GetDevProcSlot(static_cast<DevProcSlot>(s)), nullptr);
    }
    EXPECT_NE(GetModelInfo(), nullptr);  // the rest of attach went on
    Detach();

    CopyIn(std::string(DDSTUB_PARTIAL_DIR) + "/ZUNTAR_D.DLL", "ZUNTAR_D.DLL");
    Attach();
    ASSERT_NE(GetDevProcModule(), nullptr);
    for (int s = 0; s < DPS_Count; ++s) {
        const bool missing = s == DPS_MIB_IsModelOK || s == DPS_DDProc_DlgProc || s == DPS_DDProc_IsCommunicateDevice;
        EXPECT_EQ(SlotAnswer(static_cast<DevProcSlot>(s)), missing ? 0 : s + 1) << s;
    }
}

// A second bind keeps the table and takes no second reference: one unbind releases the library.
TEST_F(StartupTest, SecondBindKeepsTheTable)
{
    Populate();
    Attach();
    const HMODULE bound = GetDevProcModule();
    const FARPROC first = GetDevProcSlot(DPS_DrawPrinterView);
    BindDevProcLib(anchor_);
    EXPECT_EQ(GetDevProcModule(), bound);
    EXPECT_EQ(GetDevProcSlot(DPS_DrawPrinterView), first);
    UnbindDevProcLib();
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_D.DLL").c_str()), nullptr);
}

// ---------------------------------------------------------------- missing and damaged files

struct MissingCase {
    const char* file;
    bool imgRes;   // ZUNTAR_R loaded
    bool dlgRes;   // ZUNTAR_S loaded
    bool devProc;  // ZUNTAR_D bound
    bool model;    // model record built, tables filled
    const char* dataVersion;
    const char* driverVersion;
};

const MissingCase kMissing[] = {
    {"ZUNTAR_R.DLL", false, true, true, true, "7.4.2.3.3", "1.0.0"},
    {"ZUNTAR_S.DLL", true, false, true, true, "7.4.2.3.3", "1.0.0"},
    {"ZUNTAR_D.DLL", true, true, false, true, "7.4.2.3.3", "1.0.0"},
    {"ZUNTAR_F.DLL", true, true, true, true, "7.4.2.3.3", "1.0.0"},
    {"ZUNTAR_K.KEY", true, true, true, true, "7.4.2.3.3", "1.0.0"},
    {"ZUNTAR_D.VPD", true, true, true, false, "6.6.6.3.3", "1.0.0"},
    {"ZUNTAR_C.VPD", true, true, true, true, "7.4.2.3.5", "1.0.0"},
    {"ZUNTAR_M.VPD", true, true, true, true, "7.4.2.6.3", "1.0.0"},
    {"ZUNTAR__.VPD", true, true, true, true, "7.4.2.3.3", "1.2.6"},
};

class MissingFileTest : public DriverFolderTest, public ::testing::WithParamInterface<MissingCase> {};

// Each file missing in turn: attach completes, the part that needs the file falls back (null
// handle, empty slots, built-in tables and versions), everything else is built, and detach frees
// what exists.
TEST_P(MissingFileTest, AttachGoesOn)
{
    const MissingCase& c = GetParam();
    Populate({c.file});
    Attach();
    EXPECT_EQ(GetImgResInst() != nullptr, c.imgRes);
    EXPECT_EQ(GetDlgResInst() != nullptr, c.dlgRes);
    EXPECT_EQ(GetDevProcSlot(DPS_DDProc_IsCommunicateDevice) != nullptr, c.devProc);
    EXPECT_EQ(GetModelInfo() != nullptr, c.model);
    EXPECT_TRUE(AllMsgTables(true));
    EXPECT_TRUE(AllHintBlocks(true));
    EXPECT_TRUE(AllPpsRows(true));
    EXPECT_EQ(DataVersion(), c.dataVersion);
    EXPECT_EQ(Version(VT_Driver), c.driverVersion);
    const std::u16string caption = FindDispText(GetDispTable(DT_Property_0), "ViewPrinter");
    EXPECT_EQ(caption.empty(), !c.model);
    WCHAR msg[64];
    EXPECT_EQ(GetMsgText(MSGT_MessageStr, 0, msg, 64) > 0, c.model);
    if (!c.model) {
        // Pages fall back to their built-in texts.
        EXPECT_EQ(U8(GetUiText(UT_EasySetDefaults)), "Default");
        EXPECT_EQ(U8(GetUiText(UT_VersionDriver)), "Version");
        EXPECT_EQ(GetColorList(CL_ColorSetting)[0].hd.nId, 0);
        EXPECT_EQ(GetDevOptionDefs(), nullptr);
    }
    Detach();
    EXPECT_TRUE(AllMsgTables(false));
    EXPECT_EQ(GetModelInfo(), nullptr);
}

std::string MissingName(const ::testing::TestParamInfo<MissingCase>& p)
{
    std::string n = p.param.file;
    for (char& ch : n) {
        if (ch == '.') {
            ch = '_';
        }
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingFileTest, ::testing::ValuesIn(kMissing), MissingName);

// Without any model file the versions are the built-in ones.
TEST_F(StartupTest, NoModelFilesGiveBuiltinVersions)
{
    Populate({"ZUNTAR_D.VPD", "ZUNTAR_C.VPD", "ZUNTAR_M.VPD", "ZUNTAR__.VPD"});
    Attach();
    EXPECT_EQ(DataVersion(), "6.6.6.6.5");
    EXPECT_EQ(Version(VT_Driver), "1.2.6");
    // Without the rule file: one zeroed rule row, no rules, a zero header.
    EXPECT_EQ(GetCstRuleCount(), 0);
    ASSERT_NE(GetCstRules(), nullptr);
    EXPECT_EQ(GetCstRules()[0].nKind, 0);
    EXPECT_EQ(GetCstRules()[0].nConds, 0);
    EXPECT_STREQ(GetCstLoadReason(), "the file is missing");
    EXPECT_EQ(std::vector<BYTE>(GetCstHeaderCopy(), GetCstHeaderCopy() + kCstHeaderBytes),
              std::vector<BYTE>(kCstHeaderBytes, 0));
}

// A key file that others may change and a rule file with a damaged pool are logged with the real
// reason and what it means: the key file is refused for its rights (not "cannot be opened"), and
// AES under a printer's own key material still needs no key file; the rules are refused with the
// pool that does not hold together.
TEST_F(StartupTest, UnusableKeyAndRuleFilesAreLoggedWithTheirReasons)
{
    Populate();
    ASSERT_TRUE(testkit::SetFileMode(Path("ZUNTAR_K.KEY"), 0664));
    const std::string rules = testkit::ReadFileBytes(Path("ZUNTAR_C.VPD"));
    std::vector<uint8_t> damaged(rules.begin(), rules.end());
    const uint32_t tokens = vpdc::damage::GetU32(damaged, 24);
    vpdc::damage::PutU32(damaged, 24, 3);
    Write("ZUNTAR_C.VPD", damaged);
    Attach();
    EXPECT_EQ(GetKeySettingsStatus(), static_cast<DWORD>(ERROR_INVALID_ACL));
    EXPECT_EQ(GetCstRuleCount(), 0);

    const std::string log = testkit::ReadFileBytes(StateDir() + "/zuntar.log");
    EXPECT_NE(log.find(U8(PathW("ZUNTAR_K.KEY")) +
                       ": it is not used: it may be changed by users other than its owner (S-1-22-2-"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("); it must be writable by its owner only, for example with mode 0644; no keys are loaded: "
                       "passwords that the model protects with DES, or with AES under a key of the key table or the "
                       "default key text, can neither be stored nor read; AES under a printer's own key material "
                       "(its printer data \"InitDataBackup\") and unprotected passwords need no key file\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("error 1336"), std::string::npos) << log;
    EXPECT_NE(log.find(U8(PathW("ZUNTAR_C.VPD")) + ": its rules are refused: the rules claim " +
                       std::to_string(tokens) +
                       " tokens, but the file holds 3; no rules between settings are checked\n"),
              std::string::npos)
        << log;
}

// Damaged files and libraries: attach neither fails nor reads or writes out of bounds (the tests
// run under the sanitizers).
TEST_F(StartupTest, DamagedFilesAndLibraries)
{
    Populate();
    const std::string model = testkit::ReadFileBytes(Path("ZUNTAR_D.VPD"));
    const std::string garbage(4096, '\xA5');
    struct Damage {
        const char* file;
        std::string bytes;
    };
    const Damage damages[] = {
        {"ZUNTAR_D.VPD", model.substr(0, model.size() / 2)},
        {"ZUNTAR_D.VPD", model.substr(0, 60)},
        {"ZUNTAR_D.VPD", garbage},
        {"ZUNTAR_M.VPD", garbage},
        {"ZUNTAR__.VPD", garbage},
        {"ZUNTAR_C.VPD",
         std::string("\xFF\xFF\xFF\x7F", 4) + std::string(236, '\0')},  // a rule count the file cannot hold
        {"ZUNTAR_R.DLL", garbage},
        {"ZUNTAR_D.DLL", garbage},
        {"ZUNTAR_S.DLL", ""},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(std::string(d.file) + ", " + std::to_string(d.bytes.size()) + " bytes");
        const std::string keep = testkit::ReadFileBytes(Path(d.file));
        Write(d.file, d.bytes);
        Attach();
        EXPECT_TRUE(AllMsgTables(true));
        EXPECT_TRUE(AllPpsRows(true));
        if (std::string(d.file) == "ZUNTAR_C.VPD") {
            EXPECT_EQ(GetCstRuleCount(), 0);
            EXPECT_STRNE(GetCstLoadReason(), "");
        } else {
            EXPECT_EQ(GetCstRuleCount(), 29);
        }
        Detach();
        Write(d.file, keep);
    }
}

// The short-section walk of ZUNTAR_M.VPD ends at a chain that turns back on itself.
TEST_F(StartupTest, CommandVersionSectionChainThatLoops)
{
    Populate();
    std::vector<uint8_t> m(8 + 40 + 40, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            m[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    put32(4, static_cast<uint32_t>(m.size()));
    std::memcpy(&m[8], "PJL_StartCommand", 16);
    put32(8 + 36, 48);  // next section
    std::memcpy(&m[48], "BeginPage", 9);
    put32(48 + 36, 8);  // back to the first one
    Write("ZUNTAR_M.VPD", m);
    Attach();
    EXPECT_EQ(Version(VT_Command), "6");
}

// ---------------------------------------------------------------- blocks that cannot be had

// When blocks cannot be allocated, attach still builds the rest, and detach frees exactly the blocks
// that exist (a double or wrong free would stop the sanitized test).
TEST_F(StartupTest, FailedAllocationsAndDetach)
{
    Populate();
    struct LimitCase {
        SIZE_T limit;
        bool msgTables;    // 579,420 bytes each
        bool ppsRows;      // 572 bytes
        bool hintNumbers;  // 400 bytes
    };
    const LimitCase cases[] = {
        {500 * 1024, false, true, true},
        {500, false, false, true},
        {300, false, false, false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        ZPlat_SetAllocLimit(c.limit);
        Attach();
        // The slots are allocated by their first reader, under the same limit.
        const bool ppsRow = GetPpsCstSlot(0, 0)->hRow != nullptr;
        ZPlat_SetAllocLimit(0);
        EXPECT_TRUE(AllMsgTables(c.msgTables));
        for (const HINTLIST* row = GetHintList(); row->nDialogId != 0; ++row) {
            EXPECT_EQ(row->hNumbers != nullptr, c.hintNumbers);
            EXPECT_NE(row->hLayout, nullptr);  // 36 bytes
        }
        EXPECT_EQ(ppsRow, c.ppsRows);
        WCHAR text[8];
        EXPECT_EQ(GetMsgText(MSGT_MessageStr, 0, text, 8), c.msgTables ? 7 : 0);
        Detach();
        EXPECT_TRUE(AllMsgTables(false));
        EXPECT_TRUE(AllHintBlocks(false));
        EXPECT_TRUE(AllPpsRows(false));
    }
}

// A detach with nothing attached, and a second detach, free nothing twice.
TEST_F(StartupTest, DetachWithoutAttach)
{
    Populate();
    ASSERT_NE(Anchor(), nullptr);
    Detach();
    Attach();
    Detach();
    Detach();
    EXPECT_TRUE(AllMsgTables(false));
}

// What only pages, dialogs and the constraint check read waits for its first reader: ZUNTAR_D is
// loaded by the first call that asks for one of its exports, and the pages' texts and the rules
// are read from the files as they are then (here: the model file gone since attach leaves the
// built-in texts; a rule file damaged since attach gives no rules).
TEST_F(StartupTest, TablesWaitForTheirFirstReader)
{
    Populate();
    Attach();
    EXPECT_NE(GetModelInfo(), nullptr);
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_D.DLL").c_str()), nullptr);
    Remove("ZUNTAR_D.VPD");
    Write("ZUNTAR_C.VPD", std::string(16, '\xA5'));
    EXPECT_EQ(FindDispText(GetDispTable(DT_Property_0), "ViewPrinter"), std::u16string());
    EXPECT_EQ(GetCstRuleCount(), 0);
    EXPECT_STRNE(GetCstLoadReason(), "");
    EXPECT_NE(GetDevProcSlot(DPS_DDProc_IsCommunicateDevice), nullptr);
    EXPECT_NE(GetModuleHandleW(PathW("ZUNTAR_D.DLL").c_str()), nullptr);
    Detach();
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_D.DLL").c_str()), nullptr);
}

// First readers on several threads at once: each table and ZUNTAR_D are built once, and every
// reader waits for the whole of them (the same rules, the same ZUNTAR_D export, on every thread).
TEST_F(StartupTest, FirstReadersOnSeveralThreadsShareOneBuild)
{
    Populate();
    Attach();
    constexpr int kThreads = 6;
    std::vector<LONG> rules(kThreads, -1);
    std::vector<FARPROC> slots(kThreads, nullptr);
    std::vector<std::u16string> texts(kThreads);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                rules[i] = GetCstRuleCount();
                slots[i] = GetDevProcSlot(DPS_DDProc_IsCommunicateDevice);
                texts[i] = FindDispText(GetDispTable(DT_Property_0), "ViewPrinter");
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    const LONG ruleCount = GetCstRuleCount();
    EXPECT_GT(ruleCount, 0);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(rules[i], ruleCount) << i;
        EXPECT_EQ(slots[i], GetDevProcSlot(DPS_DDProc_IsCommunicateDevice)) << i;
        EXPECT_NE(slots[i], nullptr) << i;
        EXPECT_EQ(texts[i], FindDispText(GetDispTable(DT_Property_0), "ViewPrinter")) << i;
        EXPECT_FALSE(texts[i].empty()) << i;
    }
    Detach();
}

// The module itself: loading ZUNTAR_U.DLL from a folder runs the same attach, and its export
// answers the picture library it loaded; ZUNTAR_D waits for its first caller.
TEST_F(StartupTest, ModuleEntryPoint)
{
    Populate();
    HMODULE u = LoadLibraryW(PathW("ZUNTAR_U.DLL").c_str());
    ASSERT_NE(u, nullptr);
    auto getImgRes = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(u, "GetImgResInst"));
    ASSERT_NE(getImgRes, nullptr);
    EXPECT_EQ(getImgRes(), GetModuleHandleW(PathW("ZUNTAR_R.DLL").c_str()));
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_D.DLL").c_str()), nullptr);
    FreeLibrary(u);
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_R.DLL").c_str()), nullptr);
    EXPECT_EQ(GetModuleHandleW(PathW("ZUNTAR_D.DLL").c_str()), nullptr);
}

}  // namespace
