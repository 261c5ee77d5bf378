/*
 * Hands out the lower and upper limits of the edit fields from three sources. Some are read from
 * the model record at each call, some are constants, and the rest sit in one table of ranges that
 * starts with built-in values. The loading steps overwrite rows of that table from sections of the
 * model file, and the reset step restores them, so a reset has to come before a load and not after
 * it.
 */
#include "dproc/store/edit_limits.h"

#include <iterator>

#include "dproc/library/model_record.h"

namespace {

// One range: the section it is read from, its built-in limits, and the limits in force. The
// built-in limits are already in the field's unit, so `scale` applies to values from the file
// only.
struct RANGELIMIT {
    LPCSTR section;
    LONG builtinMin;
    LONG builtinMax;
    LONG scale;  // the file's unit in the field's unit
    LONG min;
    LONG max;
};

// Indexes g_ranges, so both must keep the same order. The assertion below the table compares only
// their lengths and would not notice two swapped rows.
enum RangeId { R_BindFront, R_BindBack, R_DivideFinish, R_FrontH, R_FrontV, R_BackH, R_BackV, R_Count };

RANGELIMIT g_ranges[] = {
    {"BindShift_Front", 0, 50, 1, 0, 50},         {"BindShift_Back", 0, 50, 1, 0, 50},
    {"DivideFinish", 1, 9999, 1, 1, 9999},        {"ImgShiftMFP_FrontH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontV", 0, 2500, 10, 0, 2500}, {"ImgShiftMFP_BackH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackV", 0, 2500, 10, 0, 2500},
};
static_assert(std::size(g_ranges) == R_Count);

// Multiplies in 64 bits and clamps to the range of LONG, so a large file value cannot wrap round:
// 300000000 at scale 10 gives 2147483647.
LONG Scaled(LONG v, LONG scale)
{
    const long long x = static_cast<long long>(v) * scale;
    return x > 0x7FFFFFFFll        ? 0x7FFFFFFF
           : x < -0x7FFFFFFFll - 1 ? static_cast<LONG>(-0x7FFFFFFFll - 1)
                                   : static_cast<LONG>(x);
}

void LoadRange(VPDFILE* vf, RangeId id)
{
    RANGELIMIT& r = g_ranges[id];
    const DWORD at = Vpd_FindSection(vf, r.section);
    VPDSECTION header{};
    VPDRANGE range{};
    // Both reads come before the first assignment, so a failure leaves the old pair whole and
    // never mixes a new minimum with an old maximum.
    if (!Vpd_ReadSectionHeader(vf, at, &header) || !Vpd_ReadRange(vf, at + kVpdRangeOffset, &range)) {
        return;
    }
    // At scale 10 a file value of 250 becomes 2500; at scale 1 it is taken as it stands.
    r.min = Scaled(range.lMin, r.scale);
    r.max = Scaled(range.lMax, r.scale);
}

const MODELINFO* Model() { return GetModelInfo(); }

}  // namespace

LONG GetCopiesMax(const void*) { return Model() ? Model()->nCopiesMax : 0; }
LONG GetUserPaperWidthMin() { return Model() ? Model()->nCustomWidthMin : 0; }
LONG GetUserPaperWidthMax() { return Model() ? Model()->nCustomWidthMax : 0; }
LONG GetUserPaperLengthMin() { return Model() ? Model()->nCustomLengthMin : 0; }
LONG GetUserPaperLengthMax() { return Model() ? Model()->nCustomLengthMax : 0; }
WORD GetExtentWidthMin() { return Model() ? static_cast<WORD>(Model()->nUserWidthMin) : 0; }
WORD GetExtentWidthMax() { return Model() ? static_cast<WORD>(Model()->nUserWidthMax) : 0; }
WORD GetExtentLengthMin() { return Model() ? static_cast<WORD>(Model()->nUserLengthMin) : 0; }
WORD GetExtentLengthMax() { return Model() ? static_cast<WORD>(Model()->nUserLengthMax) : 0; }

LONG GetZoomMin() { return 25; }
LONG GetZoomMax() { return 400; }
LONG GetColAdjBrightnessMin() { return -9; }
LONG GetColAdjBrightnessMax() { return 9; }
LONG GetColAdjContrastMin() { return -9; }
LONG GetColAdjContrastMax() { return 9; }
LONG GetColAdjSaturationMin() { return -9; }
LONG GetColAdjSaturationMax() { return 9; }

LONG GetBindShiftFrontMin() { return g_ranges[R_BindFront].min; }
LONG GetBindShiftFrontMax() { return g_ranges[R_BindFront].max; }
LONG GetBindShiftBackMin() { return g_ranges[R_BindBack].min; }
LONG GetBindShiftBackMax() { return g_ranges[R_BindBack].max; }
LONG GetDivideFinishMin() { return g_ranges[R_DivideFinish].min; }
LONG GetDivideFinishMax() { return g_ranges[R_DivideFinish].max; }
LONG GetImgShiftFrontHMin() { return g_ranges[R_FrontH].min; }
LONG GetImgShiftFrontVMin() { return g_ranges[R_FrontV].min; }
LONG GetImgShiftFrontHMax() { return g_ranges[R_FrontH].max; }
LONG GetImgShiftFrontVMax() { return g_ranges[R_FrontV].max; }
LONG GetImgShiftBackHMin() { return g_ranges[R_BackH].min; }
LONG GetImgShiftBackVMin() { return g_ranges[R_BackV].min; }
LONG GetImgShiftBackHMax() { return g_ranges[R_BackH].max; }
LONG GetImgShiftBackVMax() { return g_ranges[R_BackV].max; }

void LoadBindShiftRanges(VPDFILE* vf)
{
    LoadRange(vf, R_BindFront);
    LoadRange(vf, R_BindBack);
}

void LoadImgShiftRanges(VPDFILE* vf)
{
    LoadRange(vf, R_FrontH);
    LoadRange(vf, R_FrontV);
    LoadRange(vf, R_BackH);
    LoadRange(vf, R_BackV);
}

void LoadDivideFinishRange(VPDFILE* vf) { LoadRange(vf, R_DivideFinish); }

void ResetRangeLimits()
{
    // Only the limits in force are written; the section names, scales and built-in values stay, so
    // ranges can be loaded again afterwards.
    for (RANGELIMIT& r : g_ranges) {
        r.min = r.builtinMin;
        r.max = r.builtinMax;
    }
}
