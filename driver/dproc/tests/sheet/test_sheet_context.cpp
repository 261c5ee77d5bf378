// The per-sheet context: what every accessor answers for no context, for a window without one, for
// the printer interface's own session and for the two hosted forms; the sheet's defaults from the
// printer data; the setters of a hosted session's option items, told to a small fake host.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/model/dev_options.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/devmode_fixture.h"
#include "testkit/ui.h"

namespace {

using testkit::U8;

// What an accessor's answer is compared with: a value, "any non-null pointer", or "not checked".
constexpr intptr_t kNonNull = -0x7777;
// Both sentinels have to differ from the real answers in the table, which include -1, 0, 1 and 2.
// The printer row, for one, expects a true -1, so -1 could not stand for "not checked".
constexpr intptr_t kAny = -0x7778;

// Pointers, handles, flags and small numbers are all widened to intptr_t, so one loop can call
// unlike accessors and compare them the same way. The name is printed on a failure, as the loop
// alone would not tell which accessor went wrong.
struct AccessorRow {
    const char* name;
    std::function<intptr_t(const UICONTEXT*)> call;
    intptr_t nullAnswer;   // null context, and a context whose lParam is null
    intptr_t emptyAnswer;  // the context of a window without one
};

// Turning pointers into integers makes the offset checks count in bytes: P(bp) + 220 is 220 bytes
// on, while bp + 220 would step over 220 whole bundles.
intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

// The two answer columns differ on purpose in several rows. With no context the printer is -1 and
// both change permissions are 1; with the empty session the printer is 0 and both permissions are
// 0. A caller that mixes up the two cases would thus see opposite permissions.
const std::vector<AccessorRow>& Accessors()
{
    static const std::vector<AccessorRow> rows = {
        {"IsUICoreInstance", [](auto c) { return intptr_t(IsUICoreInstance(c)); }, 0, 1},
        {"GetSheetHostKind", [](auto c) { return intptr_t(GetSheetHostKind(c)); }, 0, 0},
        {"GetSheetOEMDev", [](auto c) { return P(GetSheetOEMDev(c)); }, 0, 0},
        {"GetSheetPrinter", [](auto c) { return P(GetSheetPrinter(c)); }, -1, 0},
        {"IsDocChangeAllowed", [](auto c) { return intptr_t(IsDocChangeAllowed(c)); }, 1, 0},
        {"IsDevChangeAllowed", [](auto c) { return intptr_t(IsDevChangeAllowed(c)); }, 1, 0},
        {"GetSheetDevMode", [](auto c) { return P(GetSheetDevMode(c)); }, 0, 0},
        {"GetSheetHostFlag", [](auto c) { return intptr_t(GetSheetHostFlag(c)); }, 0, 0},
        {"GetSheetWork", [](auto c) { return P(GetSheetWork(c)); }, 0, kNonNull},
        {"GetSheetOEMDevBackup", [](auto c) { return P(GetSheetOEMDevBackup(c)); }, 0, kNonNull},
        {"GetSheetDevOption", [](auto c) { return P(GetSheetDevOption(c)); }, 0, 0},
        {"GetSheetDevUserInfo", [](auto c) { return P(GetSheetDevUserInfo(c)); }, 0, 0},
        {"GetSheetAcquiredDevInfo", [](auto c) { return P(GetSheetAcquiredDevInfo(c)); }, 0, kNonNull},
        {"GetSheetBundleCtx", [](auto c) { return intptr_t(GetSheetBundleCtx(c)); }, 0, 0},
        {"IsDocumentSheet", [](auto c) { return intptr_t(IsDocumentSheet(c)); }, 1, 1},
        {"GetSheetNupOrientation", [](auto c) { return intptr_t(GetSheetNupOrientation(c)); }, 2, 2},
        {"GetNupOptionTable", [](auto c) { return P(GetNupOptionTable(c, TRUE)); }, 0, kAny},
        {"LoadSheetDefaultDevOption", [](auto c) { return P(LoadSheetDefaultDevOption(c)); }, 0, kAny},
    };
    return rows;
}

// The caller has already run the accessor when this is reached, so a kAny row still checks that
// the call returns on such a context; just its value is ignored. Both sentinels must be sorted out
// before the plain comparison, or they would be taken for expected answers.
void ExpectAnswer(const AccessorRow& row, intptr_t got, intptr_t want, const char* what)
{
    if (want == kAny) {
        return;
    }
    if (want == kNonNull) {
        EXPECT_NE(got, 0) << row.name << " " << what;
    } else {
        EXPECT_EQ(got, want) << row.name << " " << what;
    }
}

class SheetContextTest : public testkit::PlatformTest {};

TEST_F(SheetContextTest, NullContextAnswers)
{
    // Value-initialised, so lParam is null. Such a context must give the same answers as a null
    // pointer, which is why both calls below share nullAnswer.
    UICONTEXT noSession{};
    for (const AccessorRow& row : Accessors()) {
        ExpectAnswer(row, row.call(nullptr), row.nullAnswer, "(null context)");
        ExpectAnswer(row, row.call(&noSession), row.nullAnswer, "(no session)");
    }
    // These two return nothing to compare; the check is that they come back when given null.
    SetSheetChanged(nullptr);
    StoreSheetDevAddress(nullptr, nullptr);
    OEMDEV out{};
    // Without a session there is nowhere to take defaults from, so both report FALSE rather than
    // fall back to a template.
    EXPECT_FALSE(LoadSheetDefaultOEMDev(nullptr, nullptr, &out));
    EXPECT_FALSE(GetSheetDefaultOEMDev(&noSession, &out));
}

// It handles no message and stores nothing, so the dialog's DWLP_USER stays 0, which is the state
// the next test needs.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A sub-dialog whose DWLP_USER is 0 gets the shared empty session: no settings, printer 0, no
// permission. What one such dialog writes through it is gone when the next asks.
TEST_F(SheetContextTest, WindowWithoutContextGetsTheEmptySession)
{
    testkit::DialogTemplate tmpl(WS_POPUP, 100, 50);
    HWND dlg = CreateDialogIndirectParamW(nullptr, tmpl.Get(), nullptr, QuietProc, 0);
    ASSERT_NE(dlg, nullptr);
    const UICONTEXT* ctx = GetDlgUIContext(dlg);
    ASSERT_NE(ctx, nullptr);
    for (const AccessorRow& row : Accessors()) {
        ExpectAnswer(row, row.call(ctx), row.emptyAnswer, "(empty session)");
    }
    // The write goes into the shared empty session. The checks below read through a freshly
    // fetched context, because it is the fetch that must bring back a blank work area and a zero
    // change count.
    std::strcpy(GetSheetWork(ctx)->szDevAddress, "192.0.2.1");
    SetSheetChanged(ctx);
    const UICONTEXT* again = GetDlgUIContext(dlg);
    EXPECT_STREQ(GetSheetWork(again)->szDevAddress, "");
    // The unary plus hands EXPECT_EQ a copy of the value. The macro binds references to its
    // arguments, and this LONG lies at offset 43726, which is not a multiple of four.
    EXPECT_EQ(+reinterpret_cast<const SHEETINSTANCE*>(again->lParam)->nChanged, 0);

    // A context stored in DWLP_USER is returned as it is, even though its own lParam is null here.
    // It lives on the stack, so the window is destroyed before the test returns.
    UICONTEXT own{};
    SetWindowLongPtrW(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&own));
    EXPECT_EQ(GetDlgUIContext(dlg), &own);
    DestroyWindow(dlg);
}

// The printer interface's own session: each accessor reaches its offset of the instance or of the
// current bundle.
TEST_F(SheetContextTest, OwnSessionAccessors)
{
    auto session = std::make_unique<SHEETINSTANCE>();
    auto bundle = std::make_unique<SELFDMODE>();
    // Fields are written and read by raw byte offset as well as by name, so a member that moves in
    // the structure fails here even if all the code still compiles.
    auto* raw = reinterpret_cast<BYTE*>(session.get());
    UICONTEXT ctx{};
    ctx.lParam = reinterpret_cast<LPARAM>(session.get());

    // A made-up handle: it is stored and compared but not used to open or read a printer.
    const HANDLE printer = reinterpret_cast<HANDLE>(0x5150);
    std::memcpy(raw + 3152, &printer, sizeof printer);
    const DWORD permission = 1;
    std::memcpy(raw + 5760, &permission, sizeof permission);
    SELFDMODE* bp = bundle.get();
    // The bundle pointer at offset 5776 is what the settings accessors follow. It must be in place
    // before the checks on OEMDEV, device options and user info, whose expected addresses are
    // counted from the bundle and not from the session.
    std::memcpy(raw + 5776, &bp, sizeof bp);
    bundle->devDMode.UserInfo.Context = 0xC0FFEE;
    session->byHostKind = 1;

    EXPECT_TRUE(IsUICoreInstance(&ctx));
    EXPECT_EQ(GetSheetHostKind(&ctx), 1);
    EXPECT_EQ(GetSheetKindByte(&ctx), 1);
    EXPECT_EQ(GetSheetPrinter(&ctx), printer);
    EXPECT_TRUE(IsDocChangeAllowed(&ctx));
    EXPECT_TRUE(IsDevChangeAllowed(&ctx));
    EXPECT_EQ(P(GetSheetOEMDev(&ctx)), P(bp) + 220);
    EXPECT_EQ(GetSheetDevMode(&ctx), &bundle->docDMode.dmPublic);
    EXPECT_EQ(P(GetSheetDevOption(&ctx)), P(bp) + 8164);
    EXPECT_EQ(P(GetSheetDevUserInfo(&ctx)), P(bp) + 9132);
    EXPECT_EQ(GetSheetBundleCtx(&ctx), 0xC0FFEEu);
    EXPECT_EQ(P(GetSheetOEMDevBackup(&ctx)), P(raw) + 35898);
    EXPECT_EQ(P(GetSheetWork(&ctx)), P(raw) + 43892);
    EXPECT_EQ(P(GetSheetWork(&ctx)->szDevAddress), P(raw) + 43892 + 132);
    EXPECT_EQ(P(GetSheetAcquiredDevInfo(&ctx)), P(raw) + 46603);
    // SetSheetChanged gives no result, so its effect is read back from the instance bytes: the
    // count goes from 0 to 1.
    SetSheetChanged(&ctx);
    LONG changed = 0;
    std::memcpy(&changed, raw + 43726, sizeof changed);
    EXPECT_EQ(changed, 1);
    const LONG hostFlag = 1;
    std::memcpy(raw + 43714, &hostFlag, sizeof hostFlag);
    EXPECT_EQ(GetSheetHostFlag(&ctx), 1);

    const struct {
        LONG kind;
        BOOL document;
    } kinds[] = {{0, TRUE}, {1, TRUE}, {2, FALSE}, {3, FALSE}};
    for (const auto& k : kinds) {
        // The kind is changed under the same context, so IsDocumentSheet has to read it at each
        // call: 0 and 1 are document sheets, 2 and 3 are not.
        std::memcpy(raw + 5768, &k.kind, sizeof k.kind);
        EXPECT_EQ(IsDocumentSheet(&ctx), k.document) << k.kind;
    }

    // With bNup at 0 the answer follows the paper orientation, 1 for landscape and 0 for portrait.
    // The answer 2 is the one given for null, empty and hosted contexts.
    bundle->docDMode.oemDev.nOrientation = DMORIENT_LANDSCAPE;
    bundle->docDMode.oemDev.bNup = 0;
    EXPECT_EQ(GetSheetNupOrientation(&ctx), 1);
    bundle->docDMode.oemDev.nOrientation = DMORIENT_PORTRAIT;
    EXPECT_EQ(GetSheetNupOrientation(&ctx), 0);

    // Clearing the one DWORD at offset 5760 turns both permissions off, which shows that the
    // earlier TRUE came from this field and was not the answer given for a missing context.
    const DWORD none = 0;
    std::memcpy(raw + 5760, &none, sizeof none);
    EXPECT_FALSE(IsDocChangeAllowed(&ctx));
    EXPECT_FALSE(IsDevChangeAllowed(&ctx));
}

// ---------------------------------------------------------------- hosted sessions

// The host's helper interface: records each DrvUpdateUISetting with the item's flags and value at
// the time of the call.
// The answer of the calls the library does not make.
constexpr HRESULT kNotImplemented = static_cast<HRESULT>(-2147467263);  // 0x80004001

// AddRef and Release return a fixed 1 because the object is a plain member of FakeHost and lives
// as long as it does; no reference count decides its lifetime.
struct FakeDriverUI : IPrintOemDriverUI {
    struct Call {
        void* host;
        OPTITEM* item;
        DWORD flags;
        LONG sel;
        DWORD previous;
        DWORD mode;
    };
    std::vector<Call> calls;
    HRESULT QueryInterface(const GUID&, void**) override { return kNotImplemented; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT DrvGetDriverSetting(PVOID, LPCSTR, PVOID, DWORD, PDWORD, PDWORD) override { return kNotImplemented; }
    HRESULT DrvUpgradeRegistrySetting(HANDLE, LPCSTR, LPCSTR) override { return kNotImplemented; }
    HRESULT DrvUpdateUISetting(PVOID pci, PVOID pOptItem, DWORD previous, DWORD mode) override
    {
        auto* item = static_cast<OPTITEM*>(pOptItem);
        // Flags and Sel are copied now because the setters change the item again once this call
        // returns. Reading them later through the stored pointer would show the item hidden again,
        // not what the host saw.
        calls.push_back({pci, item, item->Flags, item->Sel, previous, mode});
        return S_OK;
    }
};

// A hosted sheet with three option items: "Copies" (public field 5, parameters "A", "B" and string
// id 77), the free-memory item (string id 400) and an item named by string id 419 (field 7).
struct FakeHost {
    // The structures point at one another and at members of this object, and poemuiobj and lParam
    // hold addresses inside it. A FakeHost must therefore stay where it was built; a copy would
    // still point into the first one.
    explicit FakeHost(BYTE kind)
    {
        params[0].pData = const_cast<LPWSTR>(u"A");
        params[1].pData = const_cast<LPWSTR>(u"B");
        // The third parameter is an integer id carried in the pointer, not text. Code that
        // compares parameters must tell the two apart before it reads any characters.
        params[2].pData = MAKEINTRESOURCEW(77);
        type.Count = 3;
        type.pOptParam = params;
        items[0].pName = const_cast<LPWSTR>(u"Copies");
        items[0].DMPubID = 5;
        items[0].pOptType = &type;
        items[0].Flags = OPTIF_HIDE;
        items[1].pName = MAKEINTRESOURCEW(kHostItemFreeMem);
        items[1].Sel = 4096;
        items[2].pName = MAKEINTRESOURCEW(419);
        items[2].DMPubID = 7;
        // The host's own object pointer is this fake. The setter test expects it as the first
        // argument of DrvUpdateUISetting, and RecordCallback casts it back to reach the host.
        param.poemuiobj = this;
        param.hPrinter = reinterpret_cast<HANDLE>(0x4242);
        param.pPublicDM = &publicDm;
        param.pOEMDM = &hostOem;
        param.pDrvOptItems = items;
        param.cDrvOptItems = 3;
        // The form byte is what each hosted session here carries, and IsUICoreInstance answers
        // FALSE for it. The kind byte then decides where the record is found.
        session.byForm = 1;
        session.byKind = kind;
        // A plug-in session holds its record inside itself, while a wrapped one reaches a separate
        // record through pWrapped. Both are then filled alike, so the same checks can run over
        // either kind.
        HostedRecord* rec = kind == kHostWrapped ? &wrapped : &session.record;
        if (kind == kHostWrapped) {
            session.pWrapped = &wrapped;
        }
        rec->pParam = &param;
        rec->pDriverUI = &ui;
        ctx.lParam = reinterpret_cast<LPARAM>(&session);
    }
    // The record is looked up through the library and not through the members above, so the tests
    // work on the one the accessors use.
    HostedRecord* Record() { return GetHostedRecord(&ctx); }

    OPTPARAM params[3]{};
    OPTTYPE type{};
    OPTITEM items[3]{};
    DEVMODEW publicDm{};
    OEMDEV hostOem{};
    OEMCUIPPARAM param{};
    FakeDriverUI ui;
    HostedRecord wrapped{};
    HostedSheet session{};
    UICONTEXT ctx{};
};

TEST_F(SheetContextTest, HostedSessionAccessors)
{
    for (BYTE kind : {kHostPlugIn, kHostWrapped}) {
        SCOPED_TRACE(int(kind));
        auto host = std::make_unique<FakeHost>(kind);
        const UICONTEXT* ctx = &host->ctx;
        HostedRecord* rec = host->Record();
        ASSERT_NE(rec, nullptr);
        EXPECT_FALSE(IsUICoreInstance(ctx));
        EXPECT_EQ(GetSheetHostKind(ctx), kind);
        EXPECT_EQ(GetSheetPrinter(ctx), host->param.hPrinter);
        EXPECT_EQ(GetSheetDevMode(ctx), &host->publicDm);
        // A wrapped session answers with the record's own copy of the settings, a plug-in session
        // with the host's block itself, so a write through the latter reaches the host directly.
        // User info exists for the wrapped kind alone.
        EXPECT_EQ(GetSheetOEMDev(ctx), kind == kHostWrapped ? &rec->oemCopy : &host->hostOem);
        EXPECT_EQ(GetSheetDevUserInfo(ctx), kind == kHostWrapped ? &rec->devUserInfo : nullptr);
        EXPECT_EQ(GetSheetDevOption(ctx), &rec->devOption);
        EXPECT_EQ(GetSheetWork(ctx), &rec->work);
        EXPECT_EQ(GetSheetOEMDevBackup(ctx), &rec->backup);
        EXPECT_EQ(GetSheetAcquiredDevInfo(ctx), &rec->acqDevInfo);
        EXPECT_EQ(GetSheetBundleCtx(ctx), 0u);
        EXPECT_EQ(GetSheetNupOrientation(ctx), 2);
        rec->nHostFlag = 1;
        EXPECT_EQ(GetSheetHostFlag(ctx), 1);

        // The two no-permission flags act separately, each on its own kind of change.
        // DM_USER_DEFAULT alone makes the sheet a non-document one, but together with DM_ADVANCED
        // it counts as a document sheet again.
        const struct {
            DWORD flags;
            BOOL doc, dev, document;
        } modes[] = {
            {0, TRUE, TRUE, TRUE},
            {DM_NOPERMISSION, FALSE, TRUE, TRUE},
            {DPS_NOPERMISSION, TRUE, FALSE, TRUE},
            {DM_USER_DEFAULT, TRUE, TRUE, FALSE},
            {DM_USER_DEFAULT | DM_ADVANCED, TRUE, TRUE, TRUE},
        };
        for (const auto& m : modes) {
            // The flags are changed in the host's parameter block, not in the session, so the
            // answers must be taken from there at each call.
            host->param.dwFlags = m.flags;
            EXPECT_EQ(IsDocChangeAllowed(ctx), m.doc) << m.flags;
            EXPECT_EQ(IsDevChangeAllowed(ctx), m.dev) << m.flags;
            EXPECT_EQ(IsDocumentSheet(ctx), m.document) << m.flags;
        }
    }
    // Kind 3 is neither hosted kind. No record is found, and an accessor that depends on one must
    // give null instead of reading the session as if it held one.
    HostedSheet unknown{};
    unknown.byForm = 1;
    unknown.byKind = 3;
    UICONTEXT ctx{};
    ctx.lParam = reinterpret_cast<LPARAM>(&unknown);
    EXPECT_EQ(GetHostedRecord(&ctx), nullptr);
    EXPECT_EQ(GetSheetOEMDev(&ctx), nullptr);
}

// Every setter shows the item and marks it changed while the host is told, then hides it again.
TEST_F(SheetContextTest, HostedItemSetters)
{
    FakeHost host(kHostPlugIn);
    const UICONTEXT* ctx = &host.ctx;
    OPTITEM& copies = host.items[0];

    ASSERT_TRUE(SetHostItemSel(ctx, 5, 2));
    EXPECT_EQ(copies.Sel, 2);
    ASSERT_EQ(host.ui.calls.size(), 1u);
    const auto& call = host.ui.calls[0];
    EXPECT_EQ(call.host, &host);
    EXPECT_EQ(call.item, &copies);
    EXPECT_EQ(call.flags & (OPTIF_HIDE | OPTIF_CHANGED), static_cast<DWORD>(OPTIF_CHANGED));
    EXPECT_EQ(call.sel, 2);
    EXPECT_EQ(call.previous, 0u);
    EXPECT_EQ(call.mode, static_cast<DWORD>(OEMCUIP_DOCPROP));
    // After the call the item is hidden as before, but the changed mark stays on.
    EXPECT_EQ(copies.Flags & (OPTIF_HIDE | OPTIF_CHANGED), static_cast<DWORD>(OPTIF_HIDE | OPTIF_CHANGED));

    // Text must match exactly, and an id matches an id: "B" gives 1 and id 77 gives 2. "b" and id
    // 78 match nothing, so they select 0, and the setter still returns TRUE. A TRUE therefore does
    // not prove that the parameter was found.
    const struct {
        LPCWSTR param;
        LONG sel;
    } byParam[] = {{u"B", 1}, {MAKEINTRESOURCEW(77), 2}, {u"b", 0}, {MAKEINTRESOURCEW(78), 0}, {u"A", 0}};
    for (const auto& c : byParam) {
        // 9 lies outside the three parameters, so a 0 found afterwards was written by the setter
        // and not left over from the previous row.
        copies.Sel = 9;
        EXPECT_TRUE(SetHostItemSelByParam(ctx, 5, c.param));
        EXPECT_EQ(copies.Sel, c.sel);
    }
    // The last parameter is Count - 1, here 3 - 1 = 2. The selection was 0 after the "A" row
    // above.
    EXPECT_TRUE(SetHostItemSelLast(ctx, 5));
    EXPECT_EQ(copies.Sel, 2);
    EXPECT_TRUE(SetHostItemExtChecked(ctx, 5, TRUE));
    EXPECT_NE(copies.Flags & OPTIF_ECB_CHECKED, 0u);
    EXPECT_TRUE(SetHostItemExtChecked(ctx, 5, FALSE));
    EXPECT_EQ(copies.Flags & OPTIF_ECB_CHECKED, 0u);

    // This item is found by its name id, 419; its public field, 7, plays no part.
    EXPECT_TRUE(SetHostNamedItemSel(ctx, MAKEINTRESOURCEW(419), 1));
    EXPECT_EQ(host.items[2].Sel, 1);
    // The name search covers text and ids, minds upper and lower case, and stops at the given
    // count: item 419 is at index 2, so a count of 2 does not reach it.
    EXPECT_EQ(FindHostItem(host.items, 3, u"Copies"), &copies);
    EXPECT_EQ(FindHostItem(host.items, 3, MAKEINTRESOURCEW(400)), &host.items[1]);
    EXPECT_EQ(FindHostItem(host.items, 3, u"copies"), nullptr);
    EXPECT_EQ(FindHostItem(host.items, 2, MAKEINTRESOURCEW(419)), nullptr) << "only `count` items";

    // The number of calls is kept so that the failing setters can be shown not to have told the
    // host anything.
    const size_t told = host.ui.calls.size();
    EXPECT_FALSE(SetHostItemSel(ctx, 6, 1)) << "no item for that field";
    EXPECT_FALSE(SetHostNamedItemSel(ctx, u"Missing", 1));
    EXPECT_EQ(host.ui.calls.size(), told);

    // The printer interface's own session has no host items.
    auto own = std::make_unique<SHEETINSTANCE>();
    UICONTEXT ownCtx{};
    ownCtx.lParam = reinterpret_cast<LPARAM>(own.get());
    EXPECT_FALSE(SetHostItemSel(&ownCtx, 5, 1));
    EXPECT_FALSE(SetHostItemSel(nullptr, 5, 1));
    EXPECT_EQ(host.ui.calls.size(), told);
}

// A plain function pointer can capture nothing, so the callback finds the fake through poemuiobj
// and leaves the reason and item count in two fields the test reads afterwards, nCopies and
// dmCopies.
LONG CALLBACK RecordCallback(PCPSUICBPARAM cb, OEMCUIPPARAM* param)
{
    auto* host = static_cast<FakeHost*>(param->poemuiobj);
    host->hostOem.nCopies = cb->Reason;
    host->publicDm.dmCopies = static_cast<SHORT>(cb->cOptItem);
    return 1;
}

TEST_F(SheetContextTest, HostCallbackMarksTheSheetChangedWhenTheHostAsks)
{
    FakeHost host(kHostPlugIn);
    host.param.OEMCUIPCallback = RecordCallback;
    HostedRecord* rec = host.Record();
    // The callback runs on both calls, but the sheet is marked changed only on the second, once
    // the record's host flag is 1. The callback's return value of 1 is the same both times, so it
    // is the flag that makes the difference.
    NotifyHostCallback(&host.ctx, CPSUICB_REASON_APPLYNOW);
    EXPECT_EQ(host.hostOem.nCopies, CPSUICB_REASON_APPLYNOW);
    EXPECT_EQ(host.publicDm.dmCopies, 3);
    EXPECT_EQ(rec->nChanged, 0);
    rec->nHostFlag = 1;
    NotifyHostCallback(&host.ctx, CPSUICB_REASON_APPLYNOW);
    EXPECT_EQ(rec->nChanged, 1);
}

// ---------------------------------------------------------------- defaults from the printer data

class SheetDefaultsTest : public dproctest::DevModeTest {
protected:
    // The base set-up runs first, as printer_ is read right after it. No bundle is attached here;
    // a test that needs the current settings sets pCurBundle itself.
    void SetUp() override
    {
        DevModeTest::SetUp();
        session_ = std::make_unique<SHEETINSTANCE>();
        session_->hPrinter = printer_;
        ctx_.lParam = reinterpret_cast<LPARAM>(session_.get());
    }
    // Writing needs a handle with full access, so a separate one is opened and closed for each
    // value. If the ASSERT fails it leaves this helper only: the failure is recorded, but the
    // calling test goes on.
    void SetData(LPCWSTR name, const void* data, DWORD size)
    {
        PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
        std::u16string printerName = kPrinter;
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(printerName.data(), &h, &admin));
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, static_cast<LPBYTE>(const_cast<void*>(data)),
                                  size),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    std::unique_ptr<SHEETINSTANCE> session_;
    UICONTEXT ctx_{};
};

// Only a stored block of exactly 7,808 bytes is taken; 7,807 and 7,809 bytes give the template.
TEST_F(SheetDefaultsTest, DefaultOEMDevOfExactlyItsSize)
{
    AttachModel();
    OEMDEV tmpl{};
    // Nothing has been stored yet, so this yields the template to compare with later. The same
    // call also fills the session's copy.
    ASSERT_TRUE(LoadSheetDefaultOEMDev(GetModelInfo(), &ctx_, &tmpl));
    ASSERT_EQ(std::memcmp(session_->abDefaultOEMDev, &tmpl, sizeof tmpl), 0) << "the session's copy too";

    // One byte longer than the structure, so that the write of 7,809 bytes still reads inside the
    // buffer.
    std::vector<BYTE> stored(sizeof(OEMDEV) + 1);
    std::memcpy(stored.data(), &tmpl, sizeof tmpl);
    OEMDEV marked = tmpl;
    marked.nCopies = 77;
    std::memcpy(stored.data(), &marked, sizeof marked);
    // The exact size comes last. Were it earlier, a 77 it had left in the session could hide a
    // wrong-sized block being taken.
    for (DWORD size : {DWORD(sizeof(OEMDEV) - 1), DWORD(sizeof(OEMDEV) + 1), DWORD(sizeof(OEMDEV))}) {
        SCOPED_TRACE(size);
        SetData(u"DefaultOEMDEV", stored.data(), size);
        OEMDEV out{};
        // A refused block is no failure for the sheet, which returns TRUE with the template's
        // values. The direct reader below has no fallback and reports FALSE for the same data.
        ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &out));
        EXPECT_EQ(out.nCopies, size == sizeof(OEMDEV) ? 77 : tmpl.nCopies);
        OEMDEV direct{};
        EXPECT_EQ(ReadDefaultOEMDev(printer_, &direct), size == sizeof(OEMDEV) ? TRUE : FALSE);
    }
}

TEST_F(SheetDefaultsTest, DefaultDevOptionAndDeviceAddress)
{
    AttachModel();
    DEVOPTION* fallback = LoadSheetDefaultDevOption(&ctx_);
    ASSERT_EQ(fallback, &session_->DefaultDevOption);
    // A copy, because the returned pointer leads into the session itself; setting the two values
    // through it would change the session's own block.
    DEVOPTION stored = *fallback;
    stored.OptionValue[0] = 1;
    stored.OptionValue[1] = 1;
    SetData(u"DefaultDevOption", &stored, sizeof stored - 1);
    EXPECT_EQ(+LoadSheetDefaultDevOption(&ctx_)->OptionValue[1], +fallback->OptionValue[1]);
    SetData(u"DefaultDevOption", &stored, sizeof stored);
    EXPECT_EQ(+LoadSheetDefaultDevOption(&ctx_)->OptionValue[1], 1u);

    // Address kind 0 on the sample printer, whose port has no device address: the address is
    // emptied. Kind 2 takes the stored address.
    auto bundle = NewBundle();
    session_->pCurBundle = bundle.get();
    // Old text is put in first, so that an emptied address can be told from one that was left
    // alone.
    std::strcpy(session_->Work.szDevAddress, "stale");
    bundle->devDMode.DevOption.CustomAcquisition = 0;
    StoreSheetDevAddress(nullptr, &ctx_);
    EXPECT_STREQ(session_->Work.szDevAddress, "");
    bundle->devDMode.DevOption.CustomAcquisition = 2;
    std::u16string stored2 = u"printer7.example.test";
    // The stored address is wide text and its terminator is copied too: 21 characters plus one,
    // two bytes each, make 44 bytes. The work area holds it as narrow text, so
    // StoreSheetDevAddress has to convert it.
    std::memcpy(bundle->devDMode.DevOption.IPAddress, stored2.c_str(), (stored2.size() + 1) * sizeof(WCHAR));
    StoreSheetDevAddress(nullptr, &ctx_);
    EXPECT_STREQ(session_->Work.szDevAddress, "printer7.example.test");
}

// The installed option's current value, by option key and value key (both with regard to case).
TEST_F(SheetDefaultsTest, DevOptionValueByKeys)
{
    AttachModel();
    DEVOPTION opt = *DevOptionDefaultImage();
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    ASSERT_NE(defs, nullptr);
    const DEVOPTIONDEF* hdd = FindDevOption(defs, "OpHDD");
    ASSERT_NE(hdd, nullptr);
    // An option's place in the definition table is also its index in OptionValue, so the pointer
    // difference gives the slot to change.
    const size_t index = static_cast<size_t>(hdd - defs);
    const OPTIONROW* values = hdd->pValues;
    ASSERT_NE(values, nullptr);
    // The slot holds the index of a value, not its key: 0 stands for the row "DisOpHDD" and 1 for
    // "EnaOpHDD".
    opt.OptionValue[index] = 0;
    EXPECT_TRUE(IsDevOptionValue(&opt, "OpHDD", "DisOpHDD"));
    EXPECT_FALSE(IsDevOptionValue(&opt, "OpHDD", "EnaOpHDD"));
    EXPECT_FALSE(IsDevOptionValue(&opt, "opHDD", "DisOpHDD"));
    EXPECT_FALSE(IsDevOptionValue(&opt, "OpHDD", "disophdd"));
    opt.OptionValue[index] = 1;
    EXPECT_TRUE(IsDevOptionValue(&opt, "OpHDD", "EnaOpHDD"));
    EXPECT_FALSE(IsDevOptionValue(nullptr, "OpHDD", "EnaOpHDD"));
}

// The host's installable-option items follow the device option block: an item of level 2 whose
// name begins with ZUNTAR_R's text for the option is set to 1 when the option's value key begins
// with "Ena" (any case), else 0; items of another level or name are left alone.
TEST_F(SheetDefaultsTest, HostOptionItemsFollowTheDeviceOptions)
{
    // The section is swapped for one whose enabled key is "enaHDD", in lower case, so the "Ena"
    // test is seen to ignore case.
    AttachModel({{"section OpHDD strings default=EnaOpHDD\n"
                  "    DisOpHDD                \"Not Installed\"\n"
                  "    EnaOpHDD                \"Installed\"",
                  "section OpHDD strings default=enaHDD\n    DisHDD \"Not Installed\"\n    enaHDD \"Installed\""}});
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    const DEVOPTIONDEF* hdd = FindDevOption(defs, "OpHDD");
    ASSERT_NE(hdd, nullptr);
    const size_t index = static_cast<size_t>(hdd - defs);
    FakeHost host(kHostPlugIn);
    OPTITEM items[3]{};
    // Only the first item should follow the option. The second has the right name at the wrong
    // level, and the third, "Hard", is merely the start of the option's text. Both begin at 7, a
    // value the sync does not write, so a wrong match would show.
    items[0].Level = 2;
    items[0].pName = const_cast<LPWSTR>(u"Hard Disk (optional)");
    items[1].Level = 1;
    items[1].pName = const_cast<LPWSTR>(u"Hard Disk");
    items[1].Sel = 7;
    items[2].Level = 2;
    items[2].pName = const_cast<LPWSTR>(u"Hard");
    items[2].Sel = 7;
    host.param.pDrvOptItems = items;
    host.param.cDrvOptItems = 3;
    DEVOPTION opt = *DevOptionDefaultImage();
    const OPTIONROW* values = hdd->pValues;
    ASSERT_NE(values, nullptr);
    // The value table has no count; a row with an empty key ends it.
    for (DWORD v = 0; values[v].hd.szKey[0]; ++v) {
        const bool enabled = std::string(values[v].hd.szKey) == "enaHDD";
        opt.OptionValue[index] = v;
        // The item starts at the opposite of the expected result, so a sync that did nothing would
        // fail in each round.
        items[0].Sel = enabled ? 0 : 1;
        host.ui.calls.clear();
        SyncHostDevOptionItems(&host.ctx, &opt);
        EXPECT_EQ(items[0].Sel, enabled ? 1 : 0) << values[v].hd.szKey;
        // One call per round means the host heard about the matching item and no other. It is told
        // in the printer-properties mode, unlike the setter test, where the mode was
        // OEMCUIP_DOCPROP.
        ASSERT_EQ(host.ui.calls.size(), 1u);
        EXPECT_EQ(host.ui.calls[0].mode, static_cast<DWORD>(OEMCUIP_PRNPROP));
    }
    EXPECT_EQ(items[1].Sel, 7);
    EXPECT_EQ(items[2].Sel, 7);
}

// The other way in hosted sheets: a host item of level 2 named after the option's text sets the
// option's first "Ena" value when the item's selection is 1, else its first "Dis" value; items of
// another level, with a resource-id name or an empty name change nothing.
TEST_F(SheetDefaultsTest, DeviceOptionsFollowTheHostOptionItems)
{
    // An extra value, "xHDD", stands between the two, so the enabled value is at index 2. Code
    // that took "enabled" to mean index 1 would fail.
    AttachModel({{"section OpHDD strings default=EnaOpHDD\n"
                  "    DisOpHDD                \"Not Installed\"\n"
                  "    EnaOpHDD                \"Installed\"",
                  "section OpHDD strings default=DisHDD\n    DisHDD \"Not Installed\"\n    xHDD \"Other\"\n"
                  "    enaHDD \"Installed\""}});
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    const DEVOPTIONDEF* hdd = FindDevOption(defs, "OpHDD");
    ASSERT_NE(hdd, nullptr);
    const size_t index = static_cast<size_t>(hdd - defs);
    FakeHost host(kHostPlugIn);
    OPTITEM items[4]{};
    items[0].Level = 1;  // another level
    items[0].pName = const_cast<LPWSTR>(u"Hard Disk");
    items[0].Sel = 0;
    items[1].Level = 2;  // a resource id
    // This pName is a number in a pointer's place; reading it as text would touch an invalid
    // address, so ids must be sorted out before names are compared.
    items[1].pName = MAKEINTRESOURCEW(9006);
    items[1].Sel = 0;
    items[2].Level = 2;
    items[2].pName = const_cast<LPWSTR>(u"");
    items[2].Sel = 0;
    items[3].Level = 2;
    items[3].pName = const_cast<LPWSTR>(u"Hard Disk (optional)");
    host.param.pDrvOptItems = items;
    host.param.cDrvOptItems = 4;
    // {the item's selection, the value index stored}: "enaHDD" is the third value, "DisHDD" the first.
    const struct {
        LONG sel;
        DWORD stored;
    } cases[] = {{1, 2}, {0, 0}, {5, 0}};
    // Only a selection of exactly 1 means installed. 5 is not 1, so it stores index 0 just as a
    // selection of 0 does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sel);
        DEVOPTION opt = *DevOptionDefaultImage();
        // Index 1 is the "xHDD" row, which neither outcome stores, so both results must come from
        // a real write.
        opt.OptionValue[index] = 1;
        items[3].Sel = c.sel;
        ReadHostDevOptionItems(&host.ctx, &opt);
        EXPECT_EQ(opt.OptionValue[index], c.stored);
    }
    // Without a matching item nothing changes.
    host.param.cDrvOptItems = 3;
    DEVOPTION opt = *DevOptionDefaultImage();
    opt.OptionValue[index] = 1;
    ReadHostDevOptionItems(&host.ctx, &opt);
    EXPECT_EQ(opt.OptionValue[index], 1u);
}

// The free-memory item's value goes to the host's printer as "FreeMem".
TEST_F(SheetDefaultsTest, HostFreeMemoryToPrinterData)
{
    FakeHost host(kHostPlugIn);
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string printerName = kPrinter;
    HANDLE adminPrinter = nullptr;
    ASSERT_TRUE(OpenPrinterW(printerName.data(), &adminPrinter, &admin));
    // The made-up handle of the fake is replaced by a real one with full access, since the value
    // is written to whatever printer the host's parameter block names.
    host.param.hPrinter = adminPrinter;
    EXPECT_TRUE(StoreHostFreeMem(&host.ctx));
    ClosePrinter(adminPrinter);
    DWORD type = 0;
    DWORD value = 0;
    DWORD needed = 0;
    // Read back through the fixture's own handle, which shows that the value went to the printer
    // and not just into the handle used for writing. 4096 is the selection FakeHost gives its item
    // with id 400.
    ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"FreeMem"), &type, reinterpret_cast<BYTE*>(&value),
                              sizeof value, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 4096u);
    // With a count of 1 only "Copies" is in reach. The free-memory item is still in the array at
    // index 1 but must not be found.
    host.param.cDrvOptItems = 1;
    EXPECT_FALSE(StoreHostFreeMem(&host.ctx)) << "no free-memory item";
}

}  // namespace
