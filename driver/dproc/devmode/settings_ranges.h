// What the document sheet lets a user choose for each setting, as one table that outside input is
// held to: a settings file read by the import, the default setting and the check, and a value given
// to `zuntar printer settings --set`. A value outside it is refused, never stored, so that no store
// holds a setting that no page could have made (an orientation of 77 that no job can print, a copy
// count the field cannot hold).
//
// The table is the sheet's own: the features that bind the pages' controls to the private settings
// (constraints/feature_defs.h), each judged by its control: a check box takes 0 or 1, a combo box,
// list or radio group one of the option ids of its list as the model gives it (the runtime feature
// table; a control whose list the model leaves empty is not shown, and puts no limit), an edit box
// the limits the page puts on it (store/edit_limits.h); the value the settings template gives a
// field (what the sheet starts from) is always taken. Papers also take the printer's custom papers
// and the print server's forms. The dialogs' own limits hold for what they edit: the user paper
// sizes, binding and image shift, watermark records, per-page rows and tab paper. Besides: the installed options of the device
// option block (an index inside each option's value list, at most the model's options), and the
// custom papers (codes 512 to 522 and names, each once, no name of a model paper, sizes within the
// model's extents).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "common/settings/per_page_list.h"
#include "common/settings/settings_fields.h"
#include "common/settings/wminfo.h"
#include "dproc/devmode/custom_paper.h"
#include "winplat/windows.h"

// One value outside what the sheet offers: where it is ("nOrientation", "Option3", "CustomPaper
// name2"), the value as text, and what is allowed ("1 to 2", "one of 1, 2, 5", "unique"). A text
// that cannot reach its job as given, or that its dialog's input rule refuses, has instead why not
// (`refused`, as RefusedSettingsCarry words it, common/settings/text_carry.h, or "takes" and what
// the input rule takes) and no value: the text is not repeated.
struct SettingsRangeProblem {
    std::string field;
    std::string value;
    std::string allowed;
    std::string refused;
};

// The private settings' fields that lie outside what the document sheet offers, in field order,
// then the fields that the sheet's dialogs edit with limits of their own (user paper sizes in
// either unit, binding and image shift in the unit the settings use, the current watermark), then
// every other numeric field by its fixed range (settings_ranges.h of the settings core). A text is
// held to its rule in the field table: its length, what its way to the job carries and, where its
// dialog's edit has one, the model's input rule of that edit (those two named as `refused`).
// `papers` (may be null) are the custom papers that paper fields may name. Needs the model (the
// process's model record and runtime feature table): without the model nothing is judged, without
// the feature table only the texts are.
std::vector<SettingsRangeProblem> FindOutOfRangeSettings(const OEMDEV& settings, const CUSTOMPAPERDATA* papers);

// Brings a stored block into what the sheet offers before a job takes it (an application's DEVMODE,
// the printer's defaults, whatever stored them): a field of a list whose value is none of the list's
// ids gets the field's default (the settings template's value) or, where the default is not in the
// list either, the list's first id; a check box, a choice or an edit limited by the model, and a
// field a dialog limits, the nearest limit; the other unit's twin of a binding or image shift, when
// out of its unit's limits, the value of the unit in use converted as the dialog converts it. The
// template's own values and papers (the public part's merge) are left. TRUE when a field changed;
// FALSE without the model, as FindOutOfRangeSettings.
BOOL BringSettingsIntoRange(OEMDEV* settings);

// A field of the private settings that a page or dialog edits with a list, as the settings file
// names it, and the ids of its list as the model gives it.
struct SettingsListField {
    std::string field;
    std::vector<LONG> ids;
};

// Every field that BringSettingsIntoRange holds to a list: the fields the pages' bound controls
// show with a list of the model, and the fields of lists no binding names (the dialogs' tables, the
// colour adjustment's and the trays' media lists), in field order; papers (the public part's merge
// judges them) and lists the model leaves empty are left out. Needs the model, as
// FindOutOfRangeSettings.
std::vector<SettingsListField> SettingsListFields();

// The watermark records of a list ("Watermark_Public", named by `where`) that the watermark dialog
// would not have made: style, size, angle, position, frame and the three switches outside its
// limits, or a colour whose top byte is neither 0 nor the colour chooser's 0xFF.
std::vector<SettingsRangeProblem> FindOutOfRangeWatermarks(const std::string& where, const WMINFO* marks, DWORD count);

// A per-page list ("InterSheet3", named by `where`) that the per-page editor and its dialogs would
// not have made: more rows than the editor keeps; a row attribute outside its value list (a new
// row's value taken), a tab text choice outside its table, a tab text size or tab outside its
// limits; a tab paper whose size is neither one of the model's tab papers with that paper's figures
// nor the default one (nor none), more tabs than a bank holds, the spaces, gap and text position
// outside the dialog's limits. Needs the model.
std::vector<SettingsRangeProblem> FindOutOfRangePerPageList(const std::string& where, const INTERSHEETLIST& list);

// The values of a device option block that lie outside the model's lists (FindBadDevOption: the
// installed options' values, a count above the model's options, the trays' media).
std::vector<SettingsRangeProblem> FindOutOfRangeDevOptions(const DEVOPTION& options);

// Custom papers that the custom paper dialog would not have stored: a count outside 0 to 10, a code
// outside 512 to 522 or taken twice, an empty name, a name holding a quotation mark or a control
// character (`refused`, named by the character), a name taken twice or naming a model paper (case
// ignored), a size outside the model's extents (unless a model paper's size) or an imageable area
// outside the paper.
std::vector<SettingsRangeProblem> FindBadCustomPapers(const CUSTOMPAPERDATA& papers);

// Where the range of a numeric field of the private settings (as the settings file names it) comes
// from: "check box FEATURE", "list of FEATURE", "choices of FEATURE", "edit FEATURE (MIN to MAX)",
// "the dialog's limits", "fixed MIN to MAX" (settings_ranges.h of the settings core); empty when
// the field has none. Needs the model, as FindOutOfRangeSettings.
std::string SettingsFieldRangeSource(const char* field);

// Fields that only mean something together, after a road set the fields `changed` names in
// `settings` one by one (a command's FIELD=VALUE): the fields set with them are brought along as
// the page or dialog that edits them does (the resolution's numbers with its id, or the id of the
// resolution of the numbers given, as the Quality page; the custom paper's size in the user paper
// dialog's fields), and what cannot be is named (numbers of no resolution of the model, an id and
// numbers that disagree, a size for a paper that has its own, margins, which follow the paper).
// Needs the model.
std::vector<SettingsRangeProblem> BringSettingsTogether(OEMDEV* settings, const std::vector<std::string>& changed);

// Fields of a whole block (a settings file, a preset) that contradict each other: a resolution's
// numbers that are not those of its id. Needs the model.
std::vector<SettingsRangeProblem> FindSettingsApart(const OEMDEV& settings);

// What a numeric field takes, as FindOutOfRangeSettings names it for a value past its type's ends
// in `settings` ("1 to 9999", "one of 0, 2, 3, 7, 8"); the type's own range ("a decimal integer from
// 0 to 255") when the field takes every value of its type. For a value that does not fit the field.
std::string SettingsFieldAllowed(const SettingsField& field, const OEMDEV& settings);

// Whether the source a field's rule names (a feature, a list, a dialog) is one the judge knows:
// a feature of the constraint engine's definitions, a list of the judge's own, a colour list, a
// feature with a list or a model table of that name, a dialog of the judge's limits. True for the
// rules that name none. Needs the model.
bool SettingsRuleHasSource(const SettingsField& field);

// The value `text` for field `field` of `settings`, as every road takes a value from outside: as
// the field table's rule takes it (StoreSettingsText), then judged with the block as
// FindOutOfRangeSettings judges it (its lists and limits, what its way to the job carries, its
// dialog's input rule). Empty when taken, the field then holding it; else the problems that name
// the field, `settings` unchanged.
std::vector<SettingsRangeProblem> TakeSettingsValue(OEMDEV* settings, const SettingsField& field,
                                                    std::u16string_view text);

// Leaves out of `problems` the texts that a settings section (a settings file's or a preset's
// section OEMDEV) does not carry (credentials, job identities): a block read from a section holds
// them as the current settings do, so they are judged where they are entered, not with the file.
void DropTextsTheSectionDoesNotCarry(std::vector<SettingsRangeProblem>& problems);

// One line a problem: "FIELD VALUE is out of range (ALLOWED)".
std::string DescribeRangeProblem(const SettingsRangeProblem& problem);
