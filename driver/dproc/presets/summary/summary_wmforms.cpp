// The rows of the Watermarks/Forms, Other and Quality tabs.
#include "dproc/presets/summary/summary_values.h"
#include "dproc/texts/option_texts.h"

using namespace summary;

namespace {

// A nonzero MF_Overlay means every OverlayEntry is read through its form file path, szPath. With
// zero, the id, the name and the kind of a device form are read instead. OverlayText and the
// overlay list at the end of BuildEasySummaryWMForms both follow this split and must stay in step.
bool SoftOverlay(const EasySummaryEnv& env) { return Feature(env, MF_Overlay) != 0; }

// The location text of a device form's kind.
std::u16string FormLocation(const EasySummaryEnv& env, LONG kind)
{
    return ListText(env.mi ? env.mi->pOvlFormLocation : nullptr, kind);
}

// The text of the chosen overlay entry (row "ES_Overlay").
std::u16string OverlayText(const EasySummaryEnv& env, const SETTINGREC* rec, const OEMDEV* o)
{
    // nFormListPos is a zero-based index into pOverlays, kept in the settings apart from the list
    // itself, so it has to be checked against the list before use.
    const LONG pos = o->nFormListPos;
    // The sign is tested before the cast, since a negative LONG turns into a huge DWORD. With
    // three entries, positions 0 to 2 pass and 3 gives an empty text, as does an overlay that is
    // switched off.
    if (!o->bOverlay || pos < 0 || !rec->pOverlays || static_cast<DWORD>(pos) >= rec->dwOverlayCount) {
        return {};
    }
    const OverlayEntry& e = rec->pOverlays[pos];
    // A file "letter.frm" that holds the form "Letter" gives "letter.frm (Letter)"; when no form
    // name can be had, the file name stands alone.
    if (SoftOverlay(env)) {
        const std::u16string file = FileNamePart(Wide(e.szPath, kOverlayPathChars));
        const std::u16string form = FormFileFormName(e.szPath, kOverlayPathChars);
        return form.empty() ? file : file + u" (" + form + u")";
    }
    const std::u16string id = Ansi(e.szFname, kOverlayIdBytes);
    const std::u16string name = Ansi(e.szFormName, kOverlayNameBytes);
    const std::u16string where = FormLocation(env, e.nKind);
    // The id "F01" with the name "Letter" gives "F01 (Letter) " and then the location text;
    // without a name it is "F01 " and the location.
    return name.empty() ? id + u" " + where : id + u" (" + name + u") " + where;
}

// The watermark-order entry's text: the first watermark of its list with exactly its title.
std::u16string OrderEntryText(const SETTINGREC* rec, const WMORDER& entry)
{
    // The flag picks the list here and its count below. The two must come from the same side, or
    // the loop would run one list to the other's length.
    const bool shared = entry.bPublic != 0;
    const WMINFO* list = shared ? rec->pPublicWMarks : rec->pPrivateWMarks;
    const DWORD count = shared ? rec->dwPublicWMarkCount : rec->dwPrivateWMarkCount;
    const std::u16string name = Wide(entry.szName, 32);
    // A null list is caught by the loop condition, so a missing list and an unknown title both end
    // in the empty text.
    for (DWORD i = 0; list && i < count; ++i) {
        if (Wide(list[i].szWmkTitle, 32) == name) {
            return Wide(list[i].szWmkStr, 129);
        }
    }
    return {};
}

}  // namespace

// Adds the rows in display order: watermark, overlay, copy protection, date and page number,
// header and footer, then the two lists set off by separators. An option's own row is level 0 and
// its details sit at higher levels.
void BuildEasySummaryWMForms(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink)
{
    // Without a record or its device block the tab gets no rows at all, not even the separators
    // and list headings.
    const OEMDEV* o = rec ? rec->pOemDev : nullptr;
    if (!o) {
        return;
    }
    // A null order list counts as zero entries, so this one number guards both the name lookup
    // just below and the watermark list near the end.
    const DWORD orders = rec->pWMarkOrder ? rec->dwWMarkOrderCount : 0;
    const WMINFO wm = o->WmkInfo;
    std::u16string wmName;
    // With the watermark on, the title comes from the settings' own WmkInfo. With it off, the
    // order entry at wWmkListPos still names the row, and a position at or past the count leaves
    // the name empty.
    if (o->bWmk) {
        wmName = Wide(wm.szWmkTitle, 32);
    } else if (o->wWmkListPos < orders) {
        wmName = Wide(rec->pWMarkOrder[o->wWmkListPos].szName, 32);
    }
    sink.AddRow(StateRow("ES_Watermark", 0, o->bWmk, wmName));
    // The detail rows describe WmkInfo, so they appear just while the watermark is on.
    if (o->bWmk) {
        sink.AddRow(Row("ES_WM_String", 1, Wide(wm.szWmkStr, 129)));
        sink.AddRow(Row("ES_WM_Font", 1, Wide(wm.szFontName, 32)));
        sink.AddRow(Row("ES_WM_Style", 1, TableText("WM_Style", wm.nStyle)));
        if (env.mi && env.mi->bColorDevice) {
            sink.AddRow(Row("ES_WM_Color", 1, TableText("WM_Color", static_cast<LONG>(wm.crColor))));
        } else {
            // Without colour, or without model information, the low byte of crColor is turned
            // round into a density: 0 (black) shows 255, 192 shows 63 and 255 (white) shows 0.
            sink.AddRow(Row("ES_WM_TextDensity", 1, Num(255 - static_cast<int>(wm.crColor & 0xFF))));
        }
        sink.AddRow(Row("ES_WM_Size", 1, Num(wm.wSize)));
        sink.AddRow(Row("ES_WM_Box", 1, TableText("WM_Box", wm.wFrame)));
        // A heading without a value; the X and Y rows below hang one level under it.
        sink.AddRow(Row("ES_WM_Position", 1));
        sink.AddRow(Row("ES_WM_Pos_X", 2, Num(wm.ptWmkPos.x)));
        sink.AddRow(Row("ES_WM_Pos_Y", 2, Num(wm.ptWmkPos.y)));
        sink.AddRow(Row("ES_WM_Angle", 1, Num(wm.nAngle)));
        sink.AddRow(StateRow("ES_WM_Transparent", 1, wm.bBkGrnd));
        sink.AddRow(StateRow("ES_WM_FirstPage", 1, wm.bFstPg));
        sink.AddRow(StateRow("ES_WM_Repeat", 1, wm.bMultiStamp));
    }
    const bool soft = SoftOverlay(env);
    if (soft) {
        sink.AddRow(StateRow("ES_Ovl_Create", 0, o->bCreateForm));
    }
    // This row is added for both kinds of overlay. With the overlay off, OverlayText returns an
    // empty text and just the state shows.
    sink.AddRow(StateRow("ES_Overlay", 0, o->bOverlay, OverlayText(env, rec, o)));
    if (soft) {
        sink.AddRow(Row("ES_Ovl_Pages", 1, TableText("Ovl_Pages", o->nOverlay)));
        sink.AddRow(Row("ES_Ovl_Placement", 1, TableText("Ovl_Placement", o->nFormLaying)));
    }
    // The detail rows depend on the model feature alone, so they are listed even while
    // bCopyProtect is off.
    if (Feature(env, MF_CopyProtect)) {
        const STAMPDATETIME cp = o->CP_DateTime;
        sink.AddRow(StateRow("ES_CopyProtect", 0, o->bCopyProtect));
        sink.AddRow(Row("ES_CPE_PrintItem", 1));
        // A nonzero nStampType pairs the mark true with nRecordStamp, zero pairs false with
        // nFixedStamp. Mark and number belong together: the number alone does not tell which kind
        // of entry it means.
        sink.AddRow(StateRow("ES_CPE_String", 3, o->bStamp,
                             o->nStampType ? MarkedListText("CPE_String", true, o->nRecordStamp)
                                           : MarkedListText("CPE_String", false, o->nFixedStamp)));
        sink.AddRow(
            StateRow("ES_CPE_DateTime", 3, o->bTimeDate, DateTimeText(cp.wDateFormat, cp.bTimeFormat, cp.wTimeFormat)));
        sink.AddRow(StateRow("ES_CPE_SerialNumber", 3, o->bSerialNo));
        // With bDigit the start number 12 shows as "12", otherwise as "00000012". The width of
        // eight is a minimum, so a longer number is not cut.
        sink.AddRow(StateRow("ES_CPE_DistributionNumber", 3, o->bDistributionNumber, Label("ES_CPE_StartNumber"),
                             o->bDigit ? Fmt("%lld", o->dwStartNumber) : Fmt("%08lld", o->dwStartNumber)));
        sink.AddRow(StateRow("ES_CPE_JobNumber", 3, o->bJobNumber));
        sink.AddRow(Row("ES_CPE_TextSize", 3, TableText("CPE_TextSize", o->nPatternSize)));
        sink.AddRow(Row("ES_CPE_TextAngle", 3, TableText("CPE_TextAngle", o->nAngle)));
        sink.AddRow(Row("ES_CPE_CompositeMethod", 1));
        // The composite method decides which detail rows follow: the copy-protect set or the stamp
        // set, not both.
        sink.AddRow(Row(o->bCompositeMethod ? "ES_CPE_CopyProtect" : "ES_CPE_Stamp", 3));
        if (o->bCompositeMethod) {
            sink.AddRow(Row("ES_CPE_CP_Effect", 3, TableText("CPE_CP_Effect", o->nPattern)));
            sink.AddRow(Row("ES_CPE_CP_Placement", 3, TableText("CPE_CP_Placement", o->nCPE_CP_Placement)));
            sink.AddRow(Row("ES_CPE_CP_Pattern", 3, MarkedListText("CPE_CP_Pattern", true, o->nBackPattern)));
            sink.AddRow(Row("ES_CPE_CP_Color", 3, TableText("CPE_CP_Color", o->nCPE_CP_Color)));
            sink.AddRow(Row("ES_CPE_CP_Density", 3, Num(o->nCPE_CP_Density)));
            sink.AddRow(Row("ES_CPE_CP_Contrast", 3, Num(o->nCPE_CP_Contrast)));
        } else {
            sink.AddRow(Row("ES_CPE_SS_Placement", 3, TableText("CPE_SS_Placement", o->nCPE_SS_Placement)));
            sink.AddRow(Row("ES_CPE_SS_Color", 3, TableText("CPE_SS_Color", o->nCPE_SS_Color)));
            sink.AddRow(Row("ES_CPE_SS_Density", 3, Num(o->nCPE_SS_Density)));
        }
    }
    const DATETIMEPAGENO dp = o->DateTimePageNo;
    const STAMPDATETIME dt = o->DPE_DateTime;
    // The date, time and page number rows depend on no model feature, and their details are listed
    // whether or not the option is on.
    sink.AddRow(StateRow("ES_DPE_DateTime", 0, dp.bDateTime));
    sink.AddRow(Row("ES_DPE_DateTimeFormat", 1, DateTimeText(dt.wDateFormat, dt.bTimeFormat, dt.wTimeFormat)));
    sink.AddRow(Row("ES_DPE_DateTimePagetoPrint", 1, TableText("DPE_DateTimePagetoPrint", dp.nDT_PagetoPrint)));
    sink.AddRow(Row("ES_DPE_DateTimeColor", 1, TableText("DPE_DateTimeColor", dp.nDT_Color)));
    sink.AddRow(Row("ES_DPE_DateTimePosition", 1, TableText("DPE_DateTimePosition", dp.nDT_Position)));
    sink.AddRow(StateRow("ES_DPE_PageNumber", 0, dp.bPageNo));
    sink.AddRow(Row("ES_DPE_PageNumStartPage", 1, Num(dp.nPN_StartPage)));
    sink.AddRow(Row("ES_DPE_PageNumStartNum", 1, Num(dp.nPN_StartNum)));
    sink.AddRow(StateRow("ES_DPE_PageNumPrintCover", 1, dp.bPN_PrintCoverCK,
                         TableText("DPE_PageNumPrintCover", dp.nPN_PrintCover)));
    sink.AddRow(Row("ES_DPE_PageNumColor", 1, TableText("DPE_PageNumColor", dp.nPN_PrintNumColor)));
    sink.AddRow(Row("ES_DPE_PageNumPosition", 1, TableText("DPE_PageNumPosition", dp.nPN_PrintNumPos)));
    if (Feature(env, MF_HeaderFooter)) {
        // Going through DWORD keeps the widening free of sign extension, and unsigned long long is
        // the type that %llu reads.
        const unsigned long long start = static_cast<DWORD>(o->dwHFE_StartNumber);
        sink.AddRow(StateRow("ES_HeaderFooter", 0, o->bHeadFooter));
        sink.AddRow(Row("ES_HFE_DevSetting", 1, TableText("HFE_SelectDevSetting", o->nHFE_DevSetting)));
        sink.AddRow(Row("ES_HFE_DistributionNumber", 1));
        sink.AddRow(StateRow("ES_HFE_PrintHeader", 2, o->bHFE_PrintHeader));
        sink.AddRow(StateRow("ES_HFE_PrintFooter", 2, o->bHFE_PrintFooter));
        // The same flag picks the number format and the label after it, so "00000012" goes with
        // the eight-digit label and "12" with the other.
        sink.AddRow(Row("ES_HFE_StartNumber", 2, o->bHFE_Digit ? Fmt("%llu", start) : Fmt("%08llu", start),
                        Label(o->bHFE_Digit ? "ES_StartNumberRequireDigit" : "ES_StartNumber8DigitFix")));
        sink.AddRow(Row("ES_HFE_PagetoPrint", 1, TableText("HFE_PagetoPrint", o->nHFE_PagetoPrint)));
        sink.AddRow(Row("ES_HFE_TextColor", 1, TableText("HFE_TextColor", o->nHFE_TextColor)));
    }
    sink.AddRow(SeparatorRow());
    sink.AddRow(Row("ES_WMList", 0));
    // The list shows the order entries whether or not a watermark is on. It stops at the stored
    // count or at kMaxWMarkOrder, whichever comes first.
    for (DWORD i = 0; i < orders && i < kMaxWMarkOrder; ++i) {
        const WMORDER& entry = rec->pWMarkOrder[i];
        // The title, the watermark's string looked up by that title, and the sharing label for
        // public entries. An entry whose title is in neither place keeps its row with an empty
        // string.
        sink.AddRow(TextRow(Wide(entry.szName, 32), 1, OrderEntryText(rec, entry),
                            entry.bPublic ? Label("ES_WM_Sharing") : std::u16string()));
    }
    sink.AddRow(SeparatorRow());
    sink.AddRow(Row("ES_OvlList", 0));
    // A null list counts as zero, so the loop below does not touch it; a larger stored count is
    // cut to kMaxOverlays.
    const DWORD overlays = rec->pOverlays ? std::min<DWORD>(rec->dwOverlayCount, kMaxOverlays) : 0;
    for (DWORD i = 0; i < overlays; ++i) {
        const OverlayEntry& e = rec->pOverlays[i];
        if (soft) {
            sink.AddRow(TextRow(FileNamePart(Wide(e.szPath, kOverlayPathChars)), 1,
                                FormFileFormName(e.szPath, kOverlayPathChars)));
        } else {
            sink.AddRow(TextRow(Ansi(e.szFname, kOverlayIdBytes), 1, Ansi(e.szFormName, kOverlayNameBytes),
                                FormLocation(env, e.nKind)));
        }
    }
}

// The tab has a single row, which depends on no model feature, so the environment is not used.
void BuildEasySummaryOther(const EasySummaryEnv&, const SETTINGREC* rec, EasySummarySink& sink)
{
    if (rec && rec->pOemDev) {
        sink.AddRow(StateRow("ES_OverlayForPPT", 0, rec->pOemDev->bPPTRmvWhiteBkg));
    }
}

namespace {

// The all-objects block, or a per-object group's rows one level deeper.
void AddAdjustBlock(const EasySummaryEnv& env, EasySummarySink& sink, int base, const COLORMATCHADJ& m,
                    const COLORBALANCEADJ& b, const COLOROTHERSADJ& x)
{
    // Headings go at level `base` and values one below. The all-objects caller passes 1, which
    // gives levels 1 and 2; a per-object group passes 2, which gives 2 and 3 under its own
    // heading.
    sink.AddRow(Row("ES_ColAdj_ColMatching", base));
    sink.AddRow(Row("ES_ColAdj_ColorMatchType", base + 1, TableText("ColAdj_ColorMatchType", m.nType)));
    // Without coreSheet the brightness, contrast, saturation and colour balance rows are left out,
    // and just the match type and the last group remain.
    if (env.coreSheet) {
        sink.AddRow(Row("ES_ColAdj_Brightness", base + 1, Num(m.nBrightness)));
        sink.AddRow(Row("ES_ColAdj_Contrast", base + 1, Num(m.nContrast)));
        sink.AddRow(Row("ES_ColAdj_Saturation", base + 1, Num(m.nSaturation)));
        sink.AddRow(Row("ES_ColAdj_ColBalance", base));
        sink.AddRow(Row("ES_ColAdj_Yellow", base + 1, Num(b.nYellow)));
        sink.AddRow(Row("ES_ColAdj_Magenta", base + 1, Num(b.nMagenta)));
        sink.AddRow(Row("ES_ColAdj_Cyan", base + 1, Num(b.nCyan)));
        sink.AddRow(Row("ES_ColAdj_Black", base + 1, Num(b.nBlack)));
    }
    sink.AddRow(Row("ES_ColAdj_ColOther", base));
    sink.AddRow(Row("ES_ColAdj_PureBlack", base + 1, TableText("ColAdj_PureBlack", x.nPureBlack)));
    sink.AddRow(Row("ES_ColAdj_Screen", base + 1, TableText("ColAdj_Screen", x.nScreen)));
    sink.AddRow(Row("ES_ColAdj_Smoothing", base + 1, TableText("ColAdj_Smoothing", x.nSmoothing)));
}

// Compares the value with each pair in turn. A value without a pair gives an empty text, so the
// caller's row still appears, with its name but no value.
std::u16string LabelOf(LONG value, std::initializer_list<std::pair<LONG, const char*>> labels)
{
    for (const auto& [v, key] : labels) {
        if (v == value) {
            return Label(key);
        }
    }
    return {};
}

// Called for nColorMatch 8 alone. Lists the image, text and graphics settings, in a shape that
// depends on the model's MF_ColorSetting.
void AddCustomColourBlock(const EasySummaryEnv& env, const OEMDEV* o, EasySummarySink& sink)
{
    // Here the feature is a class number rather than a yes or no: 1, 2 and 3 have rows, and any
    // other value adds nothing.
    const LONG cls = Feature(env, MF_ColorSetting);
    if (cls != 1 && cls != 2 && cls != 3) {
        return;
    }
    // Class 2 has one RGB profile shared by all objects, shown once above the groups. Classes 1
    // and 3 have a profile row inside the image group and another inside the text group.
    const bool perObjectProfiles = cls != 2;
    const OBJCOLORSET img = o->ColorImage;
    const OBJCOLORSET txt = o->ColorChar;
    if (!perObjectProfiles) {
        sink.AddRow(Row("ES_RGBProf", 1, TableText("RGBProf", o->nCommonRGBColor)));
    }
    sink.AddRow(Row("ES_Image", 1));
    if (perObjectProfiles) {
        sink.AddRow(Row("ES_Img_RGBProf", 2, TableText("Img_RGBProf", o->nImageRGBColor)));
    }
    sink.AddRow(Row("ES_Img_RGBColorMatch", 2, TableText("Img_RGBColorMatch", img.nColorChg)));
    // The image's gray row goes with the per-object classes, while the text's gray row further
    // down is listed for class 2 as well.
    if (perObjectProfiles) {
        sink.AddRow(Row("ES_Img_RGBGray", 2, TableText("Img_RGBGray", img.nMkBlack)));
    }
    sink.AddRow(Row("ES_Img_Halftone", 2, TableText("Img_Halftone", img.nScreen)));
    sink.AddRow(Row("ES_Text", 1));
    if (perObjectProfiles) {
        sink.AddRow(Row("ES_Text_RGBProf", 2, TableText("Text_RGBProf", o->nCharRGBColor)));
    }
    sink.AddRow(Row("ES_Text_RGBColorMatch", 2, TableText("Text_RGBColorMatch", txt.nColorChg)));
    sink.AddRow(Row("ES_Text_RGBGray", 2, TableText("Text_RGBGray", txt.nMkBlack)));
    sink.AddRow(Row("ES_Text_Halftone", 2, TableText("Text_Halftone", txt.nScreen)));
    // Graphics have no values of their own here; they follow the text settings (0) or the image
    // settings (1).
    sink.AddRow(
        Row("ES_Graphics", 1, LabelOf(o->nColorGraphics, {{0, "ES_Graph_MatchText"}, {1, "ES_Graph_MatchImage"}})));
}

}  // namespace

void BuildEasySummaryQuality(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink)
{
    const OEMDEV* o = rec ? rec->pOemDev : nullptr;
    if (!o) {
        return;
    }
    const bool twoColor = Feature(env, MF_2Color) != 0;
    // Models with two-colour printing take the text from the SelectColor table. The others know
    // just 0 and 1, so a stored mode 2 shows no value there.
    sink.AddRow(Row("ES_SelectColor", 0,
                    twoColor ? TableText("SelectColor", o->nColorMode)
                             : LabelOf(o->nColorMode, {{0, "ES_FullColor"}, {1, "ES_Grayscale"}})));
    if (twoColor) {
        sink.AddRow(Row("ES_TwoColors", 1, TableText("TwoColors", o->nSelectTwoColors)));
    }
    if (Feature(env, MF_ColorAdjustment)) {
        const COLORADJUSTMFP& adj = o->ColorAdjustMFP;
        // A setting other than 0 or 1 leaves this row without a value and adds no details below
        // it.
        sink.AddRow(Row("ES_ColorAdjustment", 0,
                        LabelOf(adj.nMatchSettings, {{0, "ES_ColAdj_AllObject"}, {1, "ES_ColAdj_EachObject"}})));
        if (adj.nMatchSettings == 0) {
            AddAdjustBlock(env, sink, 1, adj.MatchAll, adj.BalanceAll, adj.OthersAll);
        } else if (adj.nMatchSettings == 1) {
            // OT_Count is the result for a table that was not found. It is turned into zero rows
            // before it could be passed on as a table id.
            const OptionTableId t = FindOptionTable("ColAdj_EachObject");
            const DWORD rows = t == OT_Count ? 0 : OptionTableRowCount(t);
            for (DWORD i = 0; i < rows; ++i) {
                // The table decides which groups appear and in what order: ids 1, 0, 2 would list
                // photo, text, figure. Any id other than 0 and 1 is treated as the figure group.
                const LONG id = OptionTableRowId(t, i);
                sink.AddRow(Row(id == 0   ? "ES_CM_ObjectText"
                                : id == 1 ? "ES_CM_ObjectPhoto"
                                          : "ES_CM_ObjectFigure",
                                1));
                // Text and photo each carry full match, balance and other settings and share the
                // block one level deeper. The figure group has just the two combined choices held
                // in EachEtc.
                if (id == 0 || id == 1) {
                    const COLOROBJECTADJ& g = id == 0 ? adj.EachText : adj.EachPhoto;
                    AddAdjustBlock(env, sink, 2, g.Match, g.Balance, g.Others);
                } else {
                    sink.AddRow(
                        Row("ES_ColAdj_MatchBalance", 2, TableText("ColAdj_MatchBalance", adj.EachEtc.nMatchBalance)));
                    sink.AddRow(
                        Row("ES_ColAdj_ScreenSmooth", 2, TableText("ColAdj_ScreenSmooth", adj.EachEtc.nScreenSmooth)));
                }
            }
        }
    }
    sink.AddRow(Row("ES_ColorSetting", 0, TableText("ColorSetting", o->nColorMatch)));
    // Colour setting 7 brings the ICM details and 8 the custom block further down; every other
    // value stands without details.
    if (o->nColorMatch == 7) {
        const COLORICMSET icm = o->ColorICM;
        // Methods 1 and 2 share the host label, so the summary does not tell them apart.
        sink.AddRow(
            Row("ES_ICM_Method", 1,
                LabelOf(icm.nMethod,
                        {{1, "ES_ICM_Host"}, {2, "ES_ICM_Host"}, {3, "ES_ICM_Printer"}, {4, "ES_ICM_PrinterCalib"}})));
        sink.AddRow(
            Row("ES_ICM_Intent", 1,
                LabelOf(icm.nIntent,
                        {{1, "ES_ICM_Graphics"}, {2, "ES_ICM_Pictures"}, {3, "ES_ICM_Proof"}, {4, "ES_ICM_Match"}})));
    }
    if (o->nColorMatch == 8) {
        AddCustomColourBlock(env, o, sink);
    }
    sink.AddRow(Row("ES_Resolution", 0, ListText(env.mi ? env.mi->pResolution : nullptr, o->byResolution)));
    sink.AddRow(Row("ES_Pattern", 0, TableText("Pattern", o->nColorPattern)));
    sink.AddRow(Row("ES_ImageCompression", 0, TableText("ImageCompression", o->nCompressMode)));
    // From here to the colour separation row, a switch the model lacks has no row at all, which
    // differs from a row that says off.
    if (Feature(env, MF_GlossyMode)) {
        sink.AddRow(StateRow("ES_GlossyMode", 0, o->bGlossyMode));
    }
    if (Feature(env, MF_TonerSave)) {
        sink.AddRow(StateRow("ES_TonerSave", 0, o->bTonerSave));
    }
    if (Feature(env, MF_Point4Character)) {
        sink.AddRow(StateRow("ES_Point4Character", 0, o->bPoint4Char));
    }
    if (Feature(env, MF_DiminBarcode)) {
        sink.AddRow(StateRow("ES_DiminBarcode", 0, o->bDiminBarcode));
    }
    if (Feature(env, MF_ColorSeparation)) {
        sink.AddRow(StateRow("ES_ColorSeparation", 0, o->bColorSeparation));
    }
    sink.AddRow(Row("ES_FontSetting", 0));
    sink.AddRow(Row("ES_FontDownload", 1, TableText("FontDownload", o->nFontDownLoad)));
    // The sense is turned round: a stored nTTFont of 0 shows as on.
    sink.AddRow(StateRow("ES_FontSubstitute", 1, o->nTTFont == 0));
    sink.AddRow(Row("ES_FontSubTable", 1));
    // The cap keeps the index below kFontSubstitutionSlots whatever count the settings hold; a
    // count of zero leaves the heading alone.
    const int subs = std::min<int>(o->SubFontEntryNum, kFontSubstitutionSlots);
    for (int i = 0; i < subs; ++i) {
        sink.AddRow(TextRow(Ansi(o->SubTTFontName[i], 32), 2, Ansi(o->SubPrnFontName[i], 32)));
    }
}

// Runs the builder of one tab and then closes the tab in the sink. Tabs are numbered from 1; a
// number out of range does nothing and does not reach EndTab.
void BuildEasySummaryTab(const EasySummaryEnv& env, const SETTINGREC* rec, int tab, EasySummarySink& sink)
{
    using Builder = void (*)(const EasySummaryEnv&, const SETTINGREC*, EasySummarySink&);
    // The position in this table is the tab number less one, so Quality comes before Other here.
    // Raising kEasySummaryTabs without adding a builder would leave a null entry that the call
    // below would use.
    static const Builder kBuilders[kEasySummaryTabs] = {
        BuildEasySummaryBasic,   BuildEasySummaryLayout,  BuildEasySummaryFinishing, BuildEasySummaryCoverPage,
        BuildEasySummaryWMForms, BuildEasySummaryQuality, BuildEasySummaryOther,
    };
    if (tab < 1 || tab > kEasySummaryTabs) {
        return;
    }
    kBuilders[tab - 1](env, rec, sink);
    // EndTab runs even when the builder added no rows, as happens without a settings record.
    sink.EndTab(tab == EST_WMForms || tab == EST_Quality);
}
