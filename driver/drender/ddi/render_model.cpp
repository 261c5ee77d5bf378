/*
 * Keeps the one model record and device option list that the whole process shares, and answers the
 * job engine's questions from them. SetRenderModule has to run before LoadRenderModel, since the
 * path of ZUNTAR_D.VPD is built from the stored module handle. Each successful load must be paired
 * with one release, because the pointers handed out by the getters stay valid only while a
 * reference is held. The predicates further down combine a setting of the job with a feature of
 * the model, so they answer no while no record is loaded.
 */
#include "drender/ddi/render_model.h"

#include <cstring>
#include <mutex>

#include "common/crypto/password_protect.h"
#include "common/model/dev_options.h"
#include "common/model/model_read.h"
#include "common/settings/value_facts.h"
#include "common/system/module_path.h"

namespace {

constexpr DWORD kVendorChars = 256;

// The record and its count are shared by every PDEV of the process; PDEVs of one process may be
// enabled and disabled on several threads, so the count and the pointers change under one lock.
std::mutex g_lock;
HMODULE g_module = nullptr;
MODELINFO* g_model = nullptr;
DEVOPTIONDEF* g_devOptions = nullptr;
int g_refs = 0;
WCHAR g_vendor[kVendorChars] = u"VORANTHEX";

// The page's paper for the duplex test: the input paper for output codes 356 and 357, else the
// output paper.
void DuplexPaper(const PAGEATTR* attr, LONG* id, LONG* width, LONG* length)
{
    if (attr->nOutPaperSize == 356 || attr->nOutPaperSize == 357) {
        *id = attr->nPaperSize;
        *width = attr->sizPaperCx;
        *length = attr->sizPaperCy;
    } else {
        *id = attr->nOutPaperSize;
        *width = attr->sizOutPaperCx;
        *length = attr->sizOutPaperCy;
    }
}

// The array's length is deduced from the argument, so the lists need neither a count nor an end
// marker.
template <size_t N>
bool OneOf(LONG v, const LONG (&list)[N])
{
    for (LONG x : list) {
        if (x == v) {
            return true;
        }
    }
    return false;
}

}  // namespace

void SetRenderModule(HMODULE module)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_module = module;
}

HMODULE GetRenderModule()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_module;
}

bool LoadRenderModel()
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Later callers only add a reference; the file is not read again while the record exists.
    if (g_model) {
        ++g_refs;
        return true;
    }
    WCHAR path[MAX_PATH];
    VPDFILE* vf = BuildModuleDirPath(g_module, u"ZUNTAR_D.VPD", path, MAX_PATH) ? Vpd_Open(path) : nullptr;
    if (!vf) {
        return false;
    }
    g_model = BuildModelInfo(vf);
    // The option list is built from the file and the finished record, so it comes second and is
    // skipped when the record failed.
    g_devOptions = g_model ? BuildDevOptionDefs(vf, g_model) : nullptr;
    // Record and list exist together or not at all. A half-built pair is freed and both pointers
    // go back to null, so the next call starts again from the file.
    if (!g_model || !g_devOptions) {
        FreeDevOptionDefs(g_devOptions);
        FreeModelInfo(g_model);
        g_devOptions = nullptr;
        g_model = nullptr;
        Vpd_Close(vf);
        return false;
    }
    // Counted only after both builds succeeded, so a failed load leaves nothing to release.
    ++g_refs;
    // Both reads need the open file and therefore come before Vpd_Close.
    ReadModelVendorName(vf, g_vendor, kVendorChars);
    LoadUIEncryptionSettings(vf);
    Vpd_Close(vf);
    return true;
}

void ReleaseRenderModel()
{
    std::lock_guard<std::mutex> hold(g_lock);
    // The test sees the count before the decrement: going from 2 to 1 returns here, going from 1
    // to 0 goes on to free the record.
    if (g_refs-- != 1) {
        return;
    }
    FreeModelInfo(g_model);
    g_model = nullptr;
    FreeDevOptionDefs(g_devOptions);
    g_devOptions = nullptr;
}

const MODELINFO* GetRenderModel()
{
    // The lock covers reading the pointer, not its later use; the caller's own reference keeps the
    // record alive.
    std::lock_guard<std::mutex> hold(g_lock);
    return g_model;
}

const DEVOPTIONDEF* GetRenderDevOptions()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_devOptions;
}

int GetRenderModelRefs()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_refs;
}

const WCHAR* GetRenderVendorName() { return g_vendor; }

LONG GetModelDriverFeature(int kind)
{
    // The position in this table is the kind number that callers pass as a literal, as in
    // GetModelDriverFeature(4) for MF_OHPPrint. Reordering it would silently change the predicates
    // below.
    static const ModelFeature kFeatures[] = {MF_BookletPrint,        MF_ImageShiftPrint,   MF_FCoverPrint,
                                             MF_BCoverPrint,         MF_OHPPrint,          MF_SeparatePagePrint,
                                             MF_AccountTrackSetting, MF_MultiDepartmentMng};
    // Checked before the model is looked up, so an unknown kind gives 1 even without a record.
    if (kind < 0 || kind >= static_cast<int>(sizeof kFeatures / sizeof kFeatures[0])) {
        return 1;
    }
    const MODELINFO* mi = GetRenderModel();
    return mi ? mi->aFeature[kFeatures[kind]] : 0;
}

bool IsBookletPrint(const PDEV* pdev) { return PdevSettings(pdev).nDuplex == 3 && GetModelDriverFeature(0) != 0; }

BYTE GetNupPagesOp(const OEMDEV* s)
{
    // A poster is stored as an N-up setting but puts no pages into cells, so it counts as 0 here,
    // the same as N-up switched off.
    if (!s->bNup || IsPosterNup(s->nNup)) {
        return 0;
    }
    return s->nNup;
}

bool IsNupOrBooklet(const PDEV* pdev) { return GetNupPagesOp(&PdevSettings(pdev)) != 0 || IsBookletPrint(pdev); }
bool IsOHPInterleave(const PDEV* pdev) { return PdevSettings(pdev).bOHP && GetModelDriverFeature(4); }
bool IsFrontCoverByDriver(const PDEV* pdev) { return PdevSettings(pdev).bFrontCover && GetModelDriverFeature(2); }
bool IsBackCoverByDriver(const PDEV* pdev) { return PdevSettings(pdev).bBackCover && GetModelDriverFeature(3); }
bool IsImageShiftByDriver(const PDEV* pdev) { return PdevSettings(pdev).bImgShift && GetModelDriverFeature(1); }
bool IsSeparatePageByDriver() { return GetModelDriverFeature(5) != 0; }

bool IsPageDuplexCapable(const PDEV* pdev, const PAGEATTR* attr)
{
    const MODELINFO* mi = GetRenderModel();
    // Without a record the type is 0, which leads to the last set of rules below.
    const LONG type = mi ? mi->aFeature[MF_ColorSetting] : 0;
    if (type == 2) {
        return true;
    }
    LONG id = 0;
    LONG width = 0;
    LONG length = 0;
    DuplexPaper(attr, &id, &width, &length);
    const LONG media = attr->nMediaType;
    (void)pdev;
    // Type 3 bounds the paper from both sides, the remaining types only from below. A paper of
    // 1480 by 2100 whose id is not listed passes the size test here, but fails the one below
    // because 1480 is less than 1820.
    if (type == 3) {
        static const LONG kPapers[] = {20, 27, 28, 31, 37, 43, 70, 73, 74, 82, 88, 91, 267, 275, 283};
        if (OneOf(id, kPapers) || width < 1397 || width > 3112 || length < 1480 || length > 4572) {
            return false;
        }
        return !(media == 265 || (media >= 268 && media <= 271) || (media >= 277 && media <= 279));
    }
    static const LONG kPapers[] = {6, 11, 20, 27, 28, 31, 37, 43, 73, 74, 82, 91, 267, 272, 275};
    if (OneOf(id, kPapers) || width < 1820 || length < 2570) {
        return false;
    }
    // Media 273 and 275 are refused here but not for type 3; 278 and 279 are the other way round.
    return !(media == 265 || (media >= 268 && media <= 271) || media == 273 || media == 275 || media == 277);
}

bool IsDeviceOptionValue(const DEVOPTION* options, const DEVOPTIONDEF* defs, LPCSTR optionKey, LPCSTR valueKey)
{
    if (!options || !defs || !optionKey || !valueKey) {
        return false;
    }
    for (DWORD i = 0; i < kDevOptionValues && defs[i].hd.szKey[0]; ++i) {
        // The length limit is the size of the key field, so a key that fills the field without a
        // terminator still compares within it.
        if (std::strncmp(defs[i].hd.szKey, optionKey, sizeof defs[i].hd.szKey) != 0) {
            continue;
        }
        const OPTIONROW* values = defs[i].pValues;
        for (DWORD v = 0; values && values[v].hd.szKey[0]; ++v) {
            if (std::strncmp(values[v].hd.szKey, valueKey, sizeof values[v].hd.szKey) == 0) {
                // The option's setting is stored as a position in its value list, at the same
                // index as its definition. If valueKey names the third row, v is 2 and
                // OptionValue[i] must be 2.
                return options->OptionValue[i] == v;
            }
        }
        // The first definition with a matching key decides; a value key missing from its list
        // means false.
        return false;
    }
    return false;
}
