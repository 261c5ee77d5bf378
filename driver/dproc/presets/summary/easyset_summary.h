// The preset settings summary: what a preset sets, tab by tab, as rows of a label, an indentation,
// an on/off state and up to two values.
//
// The seven tab builders read only a summary record (BuildEasySetSummaryRec), the model's tables
// and the sheet's context, and write every row to a sink: the preset edit dialog's list view
// (EasySummaryListSink) or plain text (EasySummaryTextSink, what `zuntar settings presets --show`
// prints). The summary never writes settings.
//
// Presets are outside input: every list position and count is bounded before an array is indexed,
// an option id that no row carries gives an empty value, and texts from the model and the preset
// are only ever arguments of the code's own formats.
#pragma once

#include <string>

#include "common/model/disp_strings.h"
#include "common/model/model_info.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/settings_file/setting_rec.h"
#include "winplat/windows.h"

// ---------------------------------------------------------------- rows and sinks

// State images of a row (the image list of CreateEditEasyImageList).
constexpr int kSummaryNoState = 0;
constexpr int kSummaryOff = 1;
constexpr int kSummaryOn = 2;

// Characters of a label, a key and a value cell, terminator included.
constexpr int kSummaryTextChars = 260;

// One summary row. A row made from a key has that key and the key's label; rows labelled by the
// preset's own texts (per-page list names, watermark and overlay entries, font names) have no key.
struct EasySummaryRow {
    std::string key;
    std::u16string label;
    int indent = 0;         // 0 to 3
    bool hasState = false;  // an on/off setting
    bool state = false;     // on, when hasState
    std::u16string value1;
    std::u16string value2;
    bool separator = false;  // a separator row (no label, no values)
};

// Where the builders put their rows, in order; EndTab closes a tab (`separators`: fill the
// separator rows, as the Watermarks/Forms and Quality tabs do).
class EasySummarySink {
public:
    virtual ~EasySummarySink() = default;
    virtual void AddRow(const EasySummaryRow& row) = 0;
    virtual void EndTab(bool separators) = 0;
};

// What the builders read besides the record: the model record (null: every model list is empty and
// every feature off), the sheet's context (paper names of the sheet's paper list) and whether the
// sheet is the printer interface's own (the colour-adjustment detail rows) or hosted.
struct EasySummaryEnv {
    const MODELINFO* mi = nullptr;
    const UICONTEXT* ctx = nullptr;
    bool coreSheet = false;
};
// The environment of a sheet: the process's model record, `ctx`, IsUICoreInstance(ctx).
EasySummaryEnv EasySummaryEnvOf(const UICONTEXT* ctx);

// The tabs, by the item data of the tab control.
enum EasySummaryTab : int {
    EST_Basic = 1,
    EST_Layout = 2,
    EST_Finishing = 3,
    EST_CoverPage = 4,
    EST_WMForms = 5,
    EST_Quality = 6,
    EST_Other = 7,
};
constexpr int kEasySummaryTabs = 7;

// The rows of one tab (1 to 7; anything else adds nothing) into `sink`, then sink.EndTab.
void BuildEasySummaryTab(const EasySummaryEnv& env, const SETTINGREC* rec, int tab, EasySummarySink& sink);
void BuildEasySummaryBasic(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);
void BuildEasySummaryLayout(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);
void BuildEasySummaryFinishing(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);
void BuildEasySummaryCoverPage(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);
void BuildEasySummaryWMForms(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);
void BuildEasySummaryQuality(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);
void BuildEasySummaryOther(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink);

// ---------------------------------------------------------------- label table

// One label of the model's "Easy_ShowSetting" section.
struct SHOWSETTINGITEM {
    CHAR szKey[kSummaryTextChars];
    WCHAR szText[kSummaryTextChars];
};
// The process-wide label table: count 0 and null when not loaded.
struct EASYSHOWSETTINGTBL {
    LONG nCount;
    SHOWSETTINGITEM* pItems;
};
const EASYSHOWSETTINGTBL& EasyShowSettingTbl();

// Frees the table, then loads it from section "Easy_ShowSetting" of ZUNTAR_D.VPD beside this
// library; a missing file or section, or no memory, leaves it empty.
void LoadEasyShowSetting();
// The same from the model file at `path`.
void LoadEasyShowSettingFrom(LPCWSTR path);
void FreeEasyShowSetting();
// The label of the first row whose key equals `key` without regard to case, into `out` (`size`
// characters, zero-filled first); empty when absent. Nothing for a null output.
void GetEasyShowSettingText(LPCSTR key, LPWSTR out, int size);
// The same as a string (empty when absent).
std::u16string EasyShowSettingText(LPCSTR key);

// The text of the first row of a display table whose key equals `key` without regard to case, with
// its accelerator marks taken out ("&&" gives "&", a final "&" stays), into `out` (`size`
// characters, zero-filled first). Empty when absent; nothing for a null output.
void GetDispStringPlain(const DISPSTRING* table, LPCSTR key, LPWSTR out, int size);

// The label of a tab (1 to 7) from its page's display table, accelerators taken out; empty for
// another number.
std::u16string EasySummaryTabLabel(int tab);

// ---------------------------------------------------------------- the record and the paper texts

// The summary record of a preset: the node's header with all eight content flags set, read over a
// copy of `oem` (which stays unchanged). Null when the node or `oem` is null or the preset does not
// read. Free it with FreeEasySummaryRec (its private settings belong to it).
SETTINGREC* BuildEasySetSummaryRec(HANDLE printer, const EASYSETNODE* node, const OEMDEV* oem);
void FreeEasySummaryRec(SETTINGREC* rec);

// The paper and output-paper texts of the Basic tab, each zero-filled and cut to size - 1
// characters; either output may be null.
void GetEasySummaryPaperTexts(const EasySummaryEnv& env, const OEMDEV* oem, LPWSTR paper, int paperSize,
                              LPWSTR outPaper, int outSize);
void GetEasySummaryPaperTexts(const UICONTEXT* ctx, const OEMDEV* oem, LPWSTR paper, int paperSize, LPWSTR outPaper,
                              int outSize);

// ---------------------------------------------------------------- the list view

// The seven tabs (labels of the page tables, item data 1 to 7) into a tab control.
void InitEasySummaryTabs(HWND tabs);
// Columns 150, 100 and the rest of the client width (at least 0), the state image list, the
// extended style LVS_EX_FULLROWSELECT alone.
void InitEasySummaryList(HWND list);
// A row at `index`: the key's label, `indent`, image 0 without a state, else 1 (off) or 2 (on);
// item data 0.
void InsertEasySummaryRow(HWND list, LPCSTR key, int indent, BOOL hasState, BOOL state, int index);
// A separator row at `index`: no label, image 0, indent 0, item data 1.
void InsertEasySummarySeparator(HWND list, int index);
// Each column that holds text in some row gets 60 hyphens in every separator row.
void FillEasySummarySeparators(HWND list);
// Every column as wide as its header and its widest cell.
void AutoSizeEasySummaryColumns(HWND list);

// Rows into a list view, from row 0 on (the rows there are deleted first).
class EasySummaryListSink : public EasySummarySink {
public:
    explicit EasySummaryListSink(HWND list);
    void AddRow(const EasySummaryRow& row) override;
    void EndTab(bool separators) override;

private:
    HWND list_;
    int next_ = 0;
};

// The tab builders over a list view: redraw off, rows deleted, the tab's rows, columns sized,
// separators, redraw on. Nothing for a null record.
void FillEasySummaryBasic(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
void FillEasySummaryLayout(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
void FillEasySummaryFinishing(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
void FillEasySummaryCoverPage(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
void FillEasySummaryWMForms(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
void FillEasySummaryQuality(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
void FillEasySummaryOther(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec);
// The builder of tab item data `tab` (1 to 7); nothing for another value.
void FillEasySummaryTab(const UICONTEXT* ctx, HWND list, const SETTINGREC* rec, int tab);

// ---------------------------------------------------------------- text

// Rows as UTF-8 text lines: two spaces per indentation level, the label (the key in brackets when
// the label table has none), then ": " and the parts that are set, joined by "; ": "on" or "off",
// value 1, value 2. Separator rows are a line of hyphens.
class EasySummaryTextSink : public EasySummarySink {
public:
    void AddRow(const EasySummaryRow& row) override;
    void EndTab(bool separators) override;
    const std::string& Text() const { return text_; }
    // A heading line "[LABEL]" before the next tab's rows.
    void BeginTab(const std::u16string& label);

private:
    std::string text_;
};

// The seven tabs of a record as text, each under its heading.
std::string EasySummaryText(const EasySummaryEnv& env, const SETTINGREC* rec);
