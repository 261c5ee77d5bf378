// What BuildModelInfo, BuildDevOptionDefs, BuildMediaListSet and BuildXLFontSubList make of a
// model file.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/model/dev_options.h"
#include "common/model/model_read.h"
#include "common/model/option_lists.h"
#include "common/model/xl_font_list.h"
#include "common/settings/settings_template.h"
#include "common/system/key_compare.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

// One list of the model record: its section, where its pointer lies, its row size and the width
// of its display text (0: none).
struct ListView {
    // Name of the section in the model file. The caller also selects a list by it, and Details
    // chooses the extra columns by it.
    const char* section;
    // Byte offset of the list's pointer within MODELINFO, which lets one table cover pointers to
    // different row types.
    size_t field;
    // Distance in bytes from one row to the next.
    DWORD rowSize;
    // Counts 16-bit characters, not bytes.
    int textChars;
};

// Takes offset and row size from the declarations, so both follow a changed struct. The row type
// must be the one the member points to; nothing here checks that, and a wrong one makes the walk
// step by the wrong distance.
#define LIST(section, member, row, chars)                                                                              \
    {                                                                                                                  \
        section, offsetof(MODELINFO, member), sizeof(row), chars                                                       \
    }
// clang-format off
const ListView kLists[] = {
    LIST("PaperSize", pPaperSize, PAPERSIZEROW, 48),
    LIST("OutPaperSize", pOutPaperSize, OUTPAPERROW, 48),
    LIST("MediaType", pMediaType, MEDIAROW, 32),
    LIST("InTray", pInTray, INTRAYROW, 32),
    LIST("MediaTypeList_Tray", pMediaPerTray, MEDIATRAYROW, 32),
    LIST("OutputTray", pOutputTray, OUTTRAYROW, 48),
    LIST("MediaWeight", pMediaWeight, MEDIAROW, 32),
    LIST("MediaColor", pMediaColor, MEDIAROW, 32),
    LIST("Resolution", pResolution, RESOLUTIONROW, 32),
    LIST("Combination", pCombination, MEDIAROW, 32),
    LIST("Folding", pFolding, MEDIAROW, 32),
    LIST("HolePunch", pHolePunch, FINISHROW, 32),
    LIST("OutputOrder", pOutputOrder, MEDIAROW, 32),
    LIST("PerPageListPrintType", pPerPagePrintType, MEDIAROW, 32),
    LIST("MediaPrePunched", pMediaPrePunched, MEDIAROW, 32),
    LIST("Staple", pStaple, FINISHROW, 32),
    LIST("PerPageListStaple", pPerPageStaple, MEDIAROW, 32),
    LIST("OutputMethod", pOutputMethod, OUTTRAYROW, 48),
    LIST("OvlForm_Location", pOvlFormLocation, OUTTRAYROW, 48),
    LIST("Prof_Location", pProfLocation, OUTTRAYROW, 48),
    LIST("FCoverTray", pFCoverTray, OPTIONROW, 48),
    LIST("BCoverTray", pBCoverTray, OPTIONROW, 48),
    LIST("SeparatePageTray", pSeparatePageTray, OPTIONROW, 48),
    LIST("OHPIntTray", pOHPIntTray, OPTIONROW, 48),
    LIST("PIFrontCover", pPIFrontCover, OPTIONROW, 48),
    LIST("PIBackCover", pPIBackCover, OPTIONROW, 48),
    LIST("PerPageListPaperSrc", pPerPagePaperSrc, OPTIONROW, 48),
    LIST("TabPaperPaperSize", pTabPaperSize, TABPAPERROW, 48),
    LIST("Collate", pCollate, COLLATEROW, 0),
    LIST("OHP_Interleave", pOHPInterleave, OUTTRAYROW, 48),
    LIST("PaperArrangement", pPaperArrangement, OUTTRAYROW, 48),
};
// clang-format on
#undef LIST

const BYTE* ListRows(const MODELINFO* mi, const ListView& v)
{
    const BYTE* rows = nullptr;
    // The pointer is copied out as bytes, because its declared type differs from list to list. It
    // is null when the model file has no such section.
    std::memcpy(&rows, reinterpret_cast<const BYTE*>(mi) + v.field, sizeof rows);
    return rows;
}

// Relies on each row type starting with an OPTIONHEAD. Copying the head out avoids any demand on
// the alignment of a row that is known only as bytes.
OPTIONHEAD HeadAt(const BYTE* row)
{
    OPTIONHEAD hd;
    std::memcpy(&hd, row, sizeof hd);
    return hd;
}

DWORD CountRows(const BYTE* rows, DWORD rowSize)
{
    DWORD n = 0;
    // A list carries no count; it ends at the first row with an empty key. Rows with the keys
    // "A4", "A3" and "" count as 2, and a null list as 0.
    while (rows && HeadAt(rows + static_cast<size_t>(n) * rowSize).szKey[0] != '\0') {
        ++n;
    }
    return n;
}

std::string Text(const BYTE* row, int chars)
{
    std::u16string s;
    for (int i = 0; i < chars; ++i) {
        char16_t c = 0;
        // The text starts right behind the head, two bytes to a character. It ends at a zero
        // character or after chars of them, so a field filled to its last character is not read
        // past its end.
        std::memcpy(&c, row + sizeof(OPTIONHEAD) + 2 * i, 2);
        if (c == 0) {
            break;
        }
        s += c;
    }
    return Utf8(s);
}

// What a row carries besides its head and text, for the lists that have something to show.
std::string Details(const ListView& v, const BYTE* row)
{
    // Starts out empty, so a list without extra columns returns an empty string.
    char buf[200] = "";
    if (std::strcmp(v.section, "PaperSize") == 0) {
        PAPERSIZEROW p;
        std::memcpy(&p, row, sizeof p);
        std::snprintf(buf, sizeof buf, "  %d x %d", p.nWidth, p.nLength);
        std::string s = buf;
        // The mapped key is added only when the row is marked as mapped.
        if (p.bMapped) {
            s += std::string("  spread of ") + p.szMappedKey;
        }
        return s;
    }
    // The row type follows from the section name, so each name tested here must match its entry in
    // kLists, where the row size is set.
    if (std::strcmp(v.section, "Resolution") == 0) {
        RESOLUTIONROW r;
        std::memcpy(&r, row, sizeof r);
        std::snprintf(buf, sizeof buf, "  %d x %d dpi, %d bit", r.nResoH, r.nResoV, r.nResoBit);
    } else if (std::strcmp(v.section, "TabPaperPaperSize") == 0) {
        TABPAPERROW t;
        std::memcpy(&t, row, sizeof t);
        std::snprintf(buf, sizeof buf, "  %d x %d, tab %d", t.aValue[0], t.aValue[1], t.aValue[2]);
    } else if (std::strcmp(v.section, "Collate") == 0) {
        COLLATEROW c;
        std::memcpy(&c, row, sizeof c);
        std::snprintf(buf, sizeof buf, "  value %d  %s  %s", c.nValue, c.szInfo, c.szInfo2);
    }
    return buf;
}

// Prints each row's id and key, then its text if textChars is not 0, then the details if a view is
// given. ShowMediaListSet passes no view, as its rows belong to no entry of kLists.
void ShowRows(const BYTE* rows, DWORD rowSize, int textChars, const ListView* view, std::string& out)
{
    const DWORD n = CountRows(rows, rowSize);
    for (DWORD i = 0; i < n; ++i) {
        // The index is widened before the multiplication, so the byte offset is not limited to 32
        // bits.
        const BYTE* row = rows + static_cast<size_t>(i) * rowSize;
        const OPTIONHEAD hd = HeadAt(row);
        std::string text = textChars ? "\"" + Text(row, textChars) + "\"" : std::string();
        Appendf(out, "  %6d  %-28s %s%s\n", hd.nId, hd.szKey, text.c_str(), view ? Details(*view, row).c_str() : "");
    }
}

// Prints the features that are switched on, then the ranges and single values, then the machine
// rows. The record is only read; the caller keeps it and frees it.
void ShowRecord(const MODELINFO* mi, std::string& out)
{
    const MODELINFO& m = *mi;
    Appendf(out, "Model record\n  features:");
    // clang-format off
    static const char* const kNames[MF_Count] = {
        "SeparatePagePrint", "OHP_Interleave", "ColorAdjustment", "ColorSeparation", "TonerSave", "Point4Character",
        "DiminBarcode", "ImageCompression", "QualityOption", "ColorProfileSource", "ColorAdjustIccProf", "ColorSetting",
        "PaperOption1", "PaperOption2", "Poster", "PerPageSetting", "PICover", "MediaTypeDetail", "MediaWeight",
        "MediaColor", "MediaPrePunched", "JobOffset", "BoxSave", "Engine2in1", "Chapter", "BookletPrint", "BindingEdge",
        "ImageShift", "ImageShift_SwitchSetup", "Staple", "HolePunch", "CenterStaple", "CenterErase", "Folding",
        "AdhesiveBind", "Trim", "DivideOutput", "OutputTray", "OutputOrder", "PileMode", "Tandem", "PaperArrangement",
        "PPS_PaperSrc", "PPS_MediaType", "PPS_Staple", "PPS_FinishStapling", "PPS_HolePunch", "PPS_TabPaper",
        "PPS_TabPosition", "PPS_TabPaperSetting", "PPS_PunchSetting", "PPS_StapleSetting", "Overlay", "HeaderFooter",
        "NumberingType", "NumberingColor", "CopyProtect", "2Color", "GlossyMode", "EMFSpool", "UserAuthentication",
        "AccountTrack", "PaperSourceTraySetting", "PrintPosition", "MVistoWebConnect", "MVistoDataAdmin",
        "MVistoPrnComplete", "FirstSheetAll", "HardSecurityMode", "UserData", "ExcelJobCtrl", "EncryptionKey",
        "ImageShiftPrint", "FCoverPrint", "BCoverPrint", "OHPPrint", "UserAuthentication(2)", "AccountTrackSetting",
        "MultiDepartmentMng", "EmailNotify", "TreeDomainName", "ExpenseCode", "ExpenseCodePassword", "Dlg_MediaType",
        "InterimAuthenticSetting"};
    // clang-format on
    int column = 12;
    for (int f = 0; f < MF_Count; ++f) {
        const LONG value = m.aFeature[f];
        if (!value) {
            continue;
        }
        // The name is found by feature number, so the names must stand in the order of the MF_
        // values. A missing name at the end would leave a null pointer here, which std::string
        // does not accept.
        std::string word = kNames[f];
        // For these two the value itself is shown; for the others a value other than 0 only means
        // that the feature is present.
        if (f == MF_ColorSetting || f == MF_Dlg_MediaType) {
            word += "=" + std::to_string(value);
        }
        // Wraps before a word that would pass column 100: at column 95 a 10-letter word and its
        // space would reach 106, so it goes to a new line, where counting restarts at the 12-space
        // indent.
        if (column + word.size() + 1 > 100) {
            Appendf(out, "\n            ");
            column = 12;
        }
        Appendf(out, " %s", word.c_str());
        column += static_cast<int>(word.size()) + 1;
    }
    const LONG rate = m.nPrintRate;
    const LONG ppm = m.nPrintRatePPM;
    Appendf(out, "\n  copies %d to %d; custom paper %d-%d x %d-%d (0.1 mm)\n", m.nCopiesMin, m.nCopiesMax,
            static_cast<int>(m.nCustomWidthMin), static_cast<int>(m.nCustomWidthMax),
            static_cast<int>(m.nCustomLengthMin), static_cast<int>(m.nCustomLengthMax));
    // The encryption field has three outcomes: the AES value, some other value that is not 0, and
    // 0, which prints "-".
    Appendf(out, "  print rate %d (%d a minute), unit %d; colour %s; staple %s; PDL %d.%d; encryption %s\n",
            static_cast<int>(rate), static_cast<int>(ppm), m.byPrintRateUnit, m.bColorDevice ? "yes" : "no",
            m.bStaple ? "yes" : "no", m.nPdlMajor, m.nPdlMinor,
            m.byMachineEncryption == kMachineEncryptionAES ? "AES" : (m.byMachineEncryption ? "other" : "-"));
    Appendf(out, "  paper figure %d; user-interface language 0x%04X\n", static_cast<int>(m.nPaperFigure),
            static_cast<unsigned>(m.nUILanguage));
    const MACHINEROW* machines = m.pMachineInfo;
    const LONG machineRows = m.nMachineRows;
    // The last counted row is left out: with a count of 3, rows 0 and 1 are printed, and with 0 or
    // 1 none. The test adds 1 to i rather than subtracting from the count. The pairs of each
    // machine are walked the same way.
    for (LONG i = 0; machines && i + 1 < machineRows; ++i) {
        Appendf(out, "  machine %s:", machines[i].szName);
        const MACHINEPAIR* pairs = machines[i].pPairs;
        for (LONG p = 0; pairs && p + 1 < machines[i].nPairs; ++p) {
            Appendf(out, " %s=%s", pairs[p].szKey, pairs[p].szValue);
        }
        Appendf(out, "\n");
    }
}

// Matches the definitions with the default image by position: definition i takes its chosen value
// from OptionValue[i]. The image is shared state, so ShowModelLists resets and loads it before
// coming here.
void ShowDeviceOptions(const DEVOPTIONDEF* defs, std::string& out)
{
    const DEVOPTION* image = DevOptionDefaultImage();
    Appendf(out, "Device options: %u in the block\n", static_cast<unsigned>(image->OptionCount));
    // Accepts a null list and otherwise stops at the definition with an empty key.
    for (DWORD i = 0; defs && defs[i].hd.szKey[0] != '\0'; ++i) {
        // A definition beyond the image's value slots has no stored choice; it takes 0, which
        // marks its first value.
        const DWORD chosen = i < static_cast<DWORD>(kDevOptionValues) ? image->OptionValue[i] : 0;
        Appendf(out, "  %-24s \"%s\":", defs[i].hd.szKey, Utf8(defs[i].szText).c_str());
        for (DWORD v = 0; defs[i].pValues[v].hd.szKey[0] != '\0'; ++v) {
            // The stored choice is the position in the value list, counted from 0, so a choice of
            // 1 puts the star behind the second key.
            Appendf(out, " %s%s", defs[i].pValues[v].hd.szKey, v == chosen ? "*" : "");
        }
        Appendf(out, "\n");
    }
    Appendf(out, "  (* default)\n");
}

void ShowMediaListSet(const MEDIALISTSET* set, std::string& out)
{
    // clang-format off
    const std::pair<const char*, const OPTIONROW*> lists[] = {
        {"sizes", set->pSizes},     {"orientations", set->pOrientations}, {"media types", set->pTypes},
        {"weights", set->pWeights}, {"colours", set->pColors},            {"pre-punched", set->pPrePunched},
    };
    // clang-format on
    for (const auto& [name, rows] : lists) {
        Appendf(out, "Media list set, %s\n", name);
        // The six lists share the row type OPTIONROW, so one row size and one text width serve
        // them all. A null list counts as 0 rows and leaves just its heading.
        ShowRows(reinterpret_cast<const BYTE*>(rows), sizeof(OPTIONROW), 48, nullptr, out);
    }
}

// Shows the substitution list a driver start would begin from the built-in template and this model
// file. It works on a local copy of the settings, so nothing it changes outlives the call.
void ShowFontSubstitutions(VPDFILE* vf, LPCWSTR fontModulePath, std::string& out)
{
    OEMDEV tmpl = BuiltinSettingsTemplate();
    HMODULE self = LoadLibraryW(fontModulePath);
    if (!self) {
        // A module that cannot be loaded is not an error here: the code goes on to print the
        // entries the template already has.
        Appendf(out, "Font substitutions: ZUNTAR_F.DLL cannot be loaded; the built-in list stays\n");
    } else {
        BuildXLFontSubList(self, vf, u"ZUNTAR_F.DLL", &tmpl);
        // The module is needed only while the list is built; the loop below reads from tmpl.
        FreeLibrary(self);
    }
    Appendf(out, "Font substitutions: %u\n", static_cast<unsigned>(tmpl.SubFontEntryNum));
    // Bounded by the number of slots as well as by the stored count, so a count that is too large
    // cannot lead past the arrays.
    for (int k = 0; k < tmpl.SubFontEntryNum && k < kFontSubstitutionSlots; ++k) {
        Appendf(out, "  %-31s -> %-31s (resident font %u)\n", tmpl.SubTTFontName[k], tmpl.SubPrnFontName[k],
                static_cast<unsigned>(tmpl.bySubPrnFontIndex[k]));
    }
}

}  // namespace

// Builds the model record and what derives from it, shows either everything or the one list asked
// for, and frees it all at the end. An empty list name asks for everything.
ListsResult ShowModelLists(ModelFile* file, const std::string& list, LPCWSTR fontModulePath, std::string& out)
{
    VPDFILE* vf = file->vf;
    // The default image outlives a call, so values from a model file shown earlier must be cleared
    // before this one is read.
    ResetDevOptionDefaultImage();
    MODELINFO* mi = BuildModelInfo(vf);
    if (!mi) {
        // Nothing else has been built at this point, so there is nothing to free.
        return ListsResult::NoModelRecord;
    }
    // Must come before ShowDeviceOptions, which marks the defaults from the image.
    LoadDevOptionDefaults(vf, nullptr);
    DEVOPTIONDEF* defs = BuildDevOptionDefs(vf, mi);
    MEDIALISTSET* set = BuildMediaListSet(vf, mi);
    ListsResult status = ListsResult::Shown;
    if (list.empty()) {
        ShowRecord(mi, out);
        Appendf(out, "Lists (rows; \"-\": no section)\n");
        for (const ListView& v : kLists) {
            const BYTE* rows = ListRows(mi, v);
            // Null and empty are kept apart: a section that is absent prints "-", one without rows
            // prints 0.
            if (rows) {
                Appendf(out, "  %-22s %4u\n", v.section, CountRows(rows, v.rowSize));
            } else {
                Appendf(out, "  %-22s %4s\n", v.section, "-");
            }
        }
        ShowDeviceOptions(defs, out);
        ShowFontSubstitutions(vf, fontModulePath, out);
    } else if (SameKeyNoCase(list.c_str(), "DeviceOption")) {
        ShowDeviceOptions(defs, out);
    } else if (SameKeyNoCase(list.c_str(), "MediaListSet")) {
        // A set that could not be built prints nothing, and the result is still Shown.
        if (set) {
            ShowMediaListSet(set, out);
        }
    } else if (SameKeyNoCase(list.c_str(), "XLFontSubList")) {
        ShowFontSubstitutions(vf, fontModulePath, out);
    } else {
        // The three names tested above have no entry in kLists; any other name must match one of
        // its sections, without regard to case.
        const ListView* view = nullptr;
        for (const ListView& v : kLists) {
            if (SameKeyNoCase(v.section, list.c_str())) {
                view = &v;
            }
        }
        if (!view) {
            status = ListsResult::NoSuchList;
        } else if (const BYTE* rows = ListRows(mi, *view)) {
            Appendf(out, "%s: %u rows\n", view->section, CountRows(rows, view->rowSize));
            ShowRows(rows, view->rowSize, view->textChars, view, out);
        } else {
            // The name is known but this model has no such section. That is an answer, not an
            // error, so the status stays Shown.
            Appendf(out, "%s: no list (the model file has no such section)\n", view->section);
        }
    }
    // All branches meet here instead of returning early, so the three objects are freed exactly
    // once. The order is the reverse of building: the set and the definitions were made from the
    // model record, which therefore goes last.
    FreeMediaListSet(set);
    FreeDevOptionDefs(defs);
    FreeModelInfo(mi);
    return status;
}

}  // namespace readout
