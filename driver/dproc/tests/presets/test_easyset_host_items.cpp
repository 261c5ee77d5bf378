// A preset applied in a hosted sheet: the host's common option items follow the applied settings
// (paper, orientation, media type, source, copies and collate, N-up, duplex, ICM and TrueType), the
// public DEVMODE takes the media type, source and duplex. The host is the test's own fake: its
// option items are plain arrays whose selections the test reads back.
#include <memory>
#include <string>
#include <vector>

#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"

namespace {

using dproctest::HostedContext;

// A host option item for public field `pubId` with the parameters `params` (texts or string ids).
struct FakeItem {
    BYTE pubId;
    std::vector<LPCWSTR> params;
};

class EasySetHostItemsTest : public dproctest::PageTest {
protected:
    // The fake host's items, built from `rows`; their parameters live in the fixture.
    void MakeItems(const std::vector<FakeItem>& rows)
    {
        params_.assign(rows.size(), {});
        types_.assign(rows.size(), OPTTYPE{});
        items_.assign(rows.size(), OPTITEM{});
        for (size_t i = 0; i < rows.size(); ++i) {
            for (LPCWSTR p : rows[i].params) {
                OPTPARAM param{};
                param.pData = const_cast<LPWSTR>(p);
                params_[i].push_back(param);
            }
            types_[i].Count = static_cast<WORD>(params_[i].size());
            types_[i].pOptParam = params_[i].data();
            items_[i].DMPubID = rows[i].pubId;
            items_[i].pOptType = &types_[i];
        }
    }
    const OPTITEM& Item(BYTE pubId) const
    {
        for (const OPTITEM& item : items_) {
            if (item.DMPubID == pubId) {
                return item;
            }
        }
        static const OPTITEM none{};
        ADD_FAILURE() << "no item " << int(pubId);
        return none;
    }

    std::vector<std::vector<OPTPARAM>> params_;
    std::vector<OPTTYPE> types_;
    std::vector<OPTITEM> items_;
};

LPCWSTR Id(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }

// The 2-up row's host string: the N-up table's own data for that row.
WORD NupString(const UICONTEXT* ctx, LONG nup)
{
    for (const OPTIONROW146* r = GetNupOptionTable(ctx, TRUE); r && r->hd.szKey[0] != '\0'; ++r) {
        if (r->hd.nId == nup) {
            return r->wData;
        }
    }
    return 0;
}

// One table of settings and the items they must select; each case on the same fake host.
TEST_F(EasySetHostItemsTest, AppliedSettingsReachTheHostsItems)
{
    StartPages(nullptr);
    auto hosted = std::make_unique<HostedContext>(printer_, &Oem(), &Dm());
    WCHAR simplex[64] = {};
    WCHAR longEdge[64] = {};
    LoadDuplexSimplexText(nullptr, simplex, 64);
    LoadDuplexVerticalText(nullptr, longEdge, 64);
    ASSERT_NE(simplex[0], 0);
    const WORD twoUp = NupString(&hosted->ctx, 1);
    ASSERT_NE(twoUp, 0);
    MakeItems({
        {9, {u"A4", u"A3", u"User"}},
        {1, {Id(64753), Id(64754)}},
        {12, {u"Plain Paper", u"Recycled Paper", u"Letterhead"}},
        {4, {u"Auto Select", u"Tray 1", u"Tray 2"}},
        {3, {}},
        {16, {Id(64865), Id(twoUp)}},
        {7, {simplex, longEdge}},
        {10, {}},
        {11, {}},
        {8, {}},
    });
    hosted->param.pDrvOptItems = items_.data();
    hosted->param.cDrvOptItems = static_cast<DWORD>(items_.size());
    // A page of the hosted sheet builds its paper lists.
    HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_BASIC_PAGE), sheet_, Prc_DocPaper1Proc,
                                   reinterpret_cast<LPARAM>(&hosted->ctx));
    ASSERT_NE(page, nullptr);

    struct Case {
        const char* what;
        SHORT paper, orientation, media, source;
        WORD copies;
        BYTE collate, nup, nupType, duplex, intent, ttFont;
        // The expected selections: form, orientation, media, source, N-up, duplex, intent, TT.
        LONG form, orient, mediaSel, sourceSel, nupSel, duplexSel, intentSel, ttSel;
    };
    const Case cases[] = {
        {"A3 landscape, 2-up, one-sided", 8, 2, 257, 258, 3, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 0, 1, 1},
        {"user size portrait, no N-up", 256, 1, 259, 257, 1, 0, 0, 1, 1, 1, 0, 2, 0, 2, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Oem().nPaperSize = c.paper;
        Oem().nOrientation = c.orientation;
        Oem().nMediaType = c.media;
        Oem().nDefaultSource = c.source;
        Oem().nCopies = c.copies;
        Oem().bCollate = c.collate;
        Oem().bNup = c.nup;
        Oem().nNup = c.nupType;
        Oem().nDuplex = c.duplex;
        Oem().ColorICM.nIntent = c.intent;
        Oem().nTTFont = c.ttFont;
        SyncHostItemsFromSettings(page, &hosted->ctx);
        EXPECT_EQ(Item(9).Sel, c.form);
        EXPECT_EQ(Item(1).Sel, c.orient);
        EXPECT_EQ(Item(12).Sel, c.mediaSel);
        EXPECT_EQ(Item(4).Sel, c.sourceSel);
        EXPECT_EQ(Item(3).Sel, c.copies);
        EXPECT_EQ((Item(3).Flags & OPTIF_ECB_CHECKED) != 0, c.collate != 0);
        EXPECT_EQ(Item(16).Sel, c.nupSel);
        EXPECT_EQ(Item(7).Sel, c.duplexSel);
        EXPECT_EQ(Item(10).Sel, 0);
        EXPECT_EQ(Item(11).Sel, c.intentSel);
        EXPECT_EQ(Item(8).Sel, c.ttSel);
        EXPECT_EQ(Dm().dmMediaType, static_cast<DWORD>(c.media));
        EXPECT_EQ(Dm().dmDefaultSource, c.source);
        EXPECT_EQ(Dm().dmDuplex, DMDUP_SIMPLEX);
        for (const OPTITEM& item : items_) {
            EXPECT_NE(item.Flags & OPTIF_HIDE, 0u) << "hidden again: item " << int(item.DMPubID);
        }
    }
    // The driver's own sheet has no host items: nothing is set and nothing breaks.
    items_[0].Sel = 0;
    SyncHostItemsFromSettings(page, &ctx_);
    EXPECT_EQ(items_[0].Sel, 0);
    DestroyWindow(page);
}

}  // namespace
