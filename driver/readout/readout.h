// What the zuntar command shows of the driver's internals, and the only header of this folder
// that code outside it includes.
//
// For the zuntar command (apps/zuntar) and its tests only: no module of the driver set links this
// library, and nothing here is an export. It walks what the command cannot reach through the
// modules' exports: a model file as the driver's reader sees it, the model record and lists the
// driver builds from a model description, the tables that ZUNTAR_U's start-up loads, and the
// private settings block of a default DEVMODE. What a module exports (exports.h) the command binds
// itself.
//
// Every report is UTF-8 text in lines ending in '\n', appended to `out`; texts from model files
// are made safe to print (control characters escaped or replaced). Nothing is printed here. A
// function that can fail says so by its result; on failure it appends nothing, and the command
// words the error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dproc/exports.h"
#include "winplat/windows.h"

namespace readout {

// ---------------------------------------------------------------- model files

// How a model file is read, by its name (without regard to case): "..._M.VPD" by its short section
// headers, "..._C.VPD" (the constraint rules) by its own header, any other by long section headers.
enum class ModelFileKind { Long, Short, Constraint };
ModelFileKind ModelFileKindOf(const std::string& fileName);

// A model file opened with the driver's reader.
struct ModelFile;
// Null when the file cannot be opened.
ModelFile* OpenModelFile(LPCWSTR path);
// Null is ignored.
void CloseModelFile(ModelFile* file);
// What is wrong with the file as a model file of its kind ("it is empty", ...); empty when it is
// whole (the section chain for long and short headers, the header and rule count for the
// constraint file).
std::string CheckModelFile(ModelFile* file, ModelFileKind kind);

// Without a section: "NAME: N bytes, N sections (long|short headers)" and a line per section
// (offset, name, entries, default item); for the constraint file its header (counts and offsets
// of rules, conditions, tokens and actions, the version). `fileName` names the file in the report.
void ShowModelFile(ModelFile* file, ModelFileKind kind, const std::string& fileName, std::string& out);

// How a section's entries are shown: string items, a range record, key-value tables of 64- or
// 288-byte rows (a short-header table of 64-byte rows), colour-setting commands, PJL templates.
enum class SectionShape { Items, Range, Table64, Table288, ColorCommands, Templates, ShortTable };

enum class SectionResult { Shown, NoSuchSection, NoSections };

// The first section named `section` (without regard to case): a heading (offset, entries,
// default item), then its entries shown as `shape`, or without a shape as the section's own (the
// sections this reader knows have theirs; others are string items). NoSuchSection when the file
// has none of that name; NoSections for the constraint file.
SectionResult ShowSection(ModelFile* file, ModelFileKind kind, const std::string& section,
                          std::optional<SectionShape> shape, std::string& out);

enum class ListsResult { Shown, NoModelRecord, NoSuchList };

// What the driver builds from a model description (a file of long sections). Without `list`: the
// model record's features and numbers, a line per option list (rows, "-" without its section),
// the device options with their defaults, and the TrueType font substitutions. With `list`: the
// rows of one option list (a section name such as "PaperSize", without regard to case), or
// "DeviceOption", "MediaListSet" or "XLFontSubList". The substitutions are read with the resident
// fonts of `fontModulePath` (ZUNTAR_F.DLL); when it cannot be loaded the report says so and shows
// the built-in list. NoModelRecord when the record cannot be built; NoSuchList for an unknown list.
ListsResult ShowModelLists(ModelFile* file, const std::string& list, LPCWSTR fontModulePath, std::string& out);

enum class RulesResult { Shown, Refused };

// The rules of a constraint file as ZUNTAR_U loads them (grouped by kind): "N rules", then per
// rule its kind, target and value records, its conditions (c0, c1, ...), its expression in infix
// form and its actions. Refused when the file gives no rules (too short, or a count or offset
// outside the file); LastRulesReason() then says why.
RulesResult ShowModelRules(ModelFile* file, std::string& out);
std::string LastRulesReason();

// ---------------------------------------------------------------- ZUNTAR_U's start-up tables

enum class TextsResult { Shown, CannotOpen, NoSuchTable };

// Runs ZUNTAR_U's start-up (process attach, then detach after the report) for the model files
// beside `uiModulePath` (ZUNTAR_U.DLL, opened as a data file). Without `table`: the version texts,
// the model's settings and a line per display, option and message table (rows with a text, rows).
// "versions": the first part only. Otherwise the rows of the display table, option table, colour
// list or message table of that name. `modelLoaded` tells whether a model description was found
// (without one the tables hold the built-in texts). CannotOpen when the module cannot be opened,
// NoSuchTable for an unknown table.
TextsResult ShowModelTexts(LPCWSTR uiModulePath, const std::string& table, bool& modelLoaded, std::string& out);

// The option id of the list row whose address a page or dialog of ZUNTAR_U keeps as a list item's
// data (CB_GETITEMDATA of a list filled from an option table), so that the item is chosen by what it
// stands for, not by its place in the list; -1 for no row (0 or CB_ERR).
LONG OptionRowIdOfItem(LRESULT itemData);

// ---------------------------------------------------------------- presets

enum class PresetsResult { Shown, CannotOpen, NoSuchPrinter, NoSuchPreset, CannotRead, Refused };

// A printer's presets as the document sheet lists them, with ZUNTAR_U's start-up run for the model
// files beside `uiModulePath`: without `show` one line each (kind "built-in", "shared" or
// "personal", the name, "(protected)"); with it the summary of the first preset of that name, tab by
// tab. NoSuchPrinter when the printer cannot be opened, NoSuchPreset for an unknown name,
// CannotRead when the list or the preset does not read, Refused (with each refused value as a line of
// `out`) when the preset holds values its settings cannot take (JudgeEasySetText).
PresetsResult ShowPresets(LPCWSTR uiModulePath, const std::u16string& printerName, const std::u16string* show,
                          std::string& out);

// ---------------------------------------------------------------- device queries

enum class DeviceQueryResult { Shown, NoAnswer };

// What the driver learns from the device `host` (dotted IPv4 address or host name) by SNMP v1
// with the read community `community` (empty: the driver's setting), through ZUNTAR_D's query
// code: access, model check, installed options, supply levels, stored overlay forms and colour
// profiles. NoAnswer (nothing appended) when the device does not answer the access check; `error`
// then holds the last error. A query that fails or stops (its time limit, a walk's row bound) says
// what happened on its own line.
DeviceQueryResult ShowDeviceQuery(const std::string& host, const std::string& community, DWORD& error,
                                  std::string& out);
// One line saying what happened when the access check of device `host` failed with `error` (no
// reply, another community, a malformed reply, replies to other requests, a failed receive, an
// unknown host name, ...), as ShowDeviceQuery left it.
std::string AccessFailureMessage(const std::string& host, DWORD error);

// The device option block of printer `printerName` as its stored device DMode holds it (printer
// data "Private DevMode01" and "Private DevMode02", exactly 1,024 and 232 bytes), into `block`
// (968 bytes). False, `block` untouched, when the printer cannot be opened or either value is
// missing or of another size or type.
bool ReadPrinterDevOption(const std::u16string& printerName, std::vector<BYTE>& block);

// ---------------------------------------------------------------- device configuration

enum class ConfigureResult { Configured, CannotOpen, NoPrinter, NoDeviceModule, NoAnswer, NotStored };

// ZUNTAR_C's automatic configuration of printer `printerName` from its device, as the device sheet
// runs it: ZUNTAR_C's start-up for the model files beside `uiCoreModulePath` (ZUNTAR_C.DLL, opened
// as a data file), the printer's stored settings, ZUNTAR_D beside it asked for the installed
// options and tray media (AcquireDeviceOptions) whatever the printer's automatic-acquisition
// setting says, the device passphrase fetched (UpdateDevicePassphrase), and the device settings
// stored again when anything changed. Configured appends one line per change ("OPTION: OLD ->
// NEW", "TRAY FIELD: OLD -> NEW", "device passphrase: stored") or "no change". CannotOpen: the
// module or its model cannot be had; NoPrinter: the printer cannot be opened for administration;
// NoDeviceModule: ZUNTAR_D cannot be loaded; NoAnswer: the device's answer failed in part or whole
// (one sentence appended, without its full stop, saying which step: no device address, no answer,
// not the supported model, its installed options or its trays not answered); NotStored: the
// settings cannot be written. Nothing is stored unless Configured; `error` holds the last error
// otherwise.
ConfigureResult ConfigurePrinterFromDevice(LPCWSTR uiCoreModulePath, const std::u16string& printerName,
                                           std::string& out, DWORD& error);

enum class FirstConfiguration { NotShown, Shown, DeviceSilent };
// What the first-time initialization of `printerName` took from its device: its stored device
// settings against the defaults, as ConfigurePrinterFromDevice words a change; or one line saying
// why it took nothing: automatic acquisition off (Shown), or the device's answer failed, in part or
// whole, now or when the initialization asked it (DeviceSilent; the same questions are asked again
// on the defaults, nothing stored). When the device changed something and the printer holds no
// DEVMODE, the default DEVMODE is stored with the device settings, so the driver reads them.
// NotShown (nothing appended) when the module, its model or the printer cannot be had.
FirstConfiguration ShowFirstConfiguration(LPCWSTR uiCoreModulePath, const std::u16string& printerName,
                                          std::string& out);

// ---------------------------------------------------------------- default settings

// The private settings of a driver DEVMODE (8,032 bytes: public part, private settings block,
// signature): "private settings (N bytes, signature 0x...)", then the main fields of the private
// settings block, or with `all` every named field but the printer handle, one "name value" line each;
// stored passwords show only whether they are set.
void ShowDevModePrivateSettings(const BYTE* docDMode, bool all, std::string& out);

// Sets the field `name` (as the settings are shown with `all`) of the private settings block of a
// driver DEVMODE from the UTF-8 text `value`, as the field table takes a value from outside
// (StoreSettingsText: a decimal integer within the field's type, a text within the field's rule and
// code page). Empty when done; else the reason ("NAME VALUE is out of range (ALLOWED)"), the block
// unchanged. Passwords, raw bytes, the block's header and the printer handle cannot be set. The
// model's lists and limits, and what a text's way to the job carries, are JudgeChangedSettings' to
// judge.
std::string SetDevModePrivateSetting(BYTE* docDMode, const std::string& name, const std::string& value);
// The field `name` of the private settings block of a driver DEVMODE as the settings are shown with
// `all` (a number, a quoted text, "(set)" or "(empty)" for a password); empty for no such field.
std::string GetDevModePrivateSetting(const BYTE* docDMode, const std::string& name);

// What the constraint rules of ZUNTAR_U (run here for the model files beside `uiModulePath`, as
// ShowModelTexts does) make of changed private settings: the block `before` (a driver DEVMODE) is
// shown as a property sheet would show it (set-up call), the fields named in `changed` take their
// values from `after`, and each change goes through the rules as a change of the feature's control
// would (the questions answered Yes, the device settings those the printer `printer` has stored, or
// the defaults where it has none, as ZUNTAR_C reads them). When a rule refuses a
// change, `refused` is set with the rule's warning and `after` is left alone; otherwise `after`
// holds the settings with the values the rules forced, each named in `forced` ("name value").
struct RulesCheck {
    bool opened = false;
    // The changed fields whose values lie outside what the sheet offers for them, and fields that
    // only mean something with them that cannot be brought along (one line each, as
    // DescribeRangeProblem words it); when there are any, nothing else was checked. The fields
    // brought along are changes too.
    std::vector<std::string> outOfRange;
    bool refused = false;
    std::string warning;
    std::vector<std::string> forced;
    // The questions the changes asked before values were forced (each on one line).
    std::vector<std::string> questions;
};
// With `valuesJudged`, `after` is the printer interface's merge of values JudgeChangedSettings took
// (its consistent result, the fields that follow others among the changes): only the rules run.
RulesCheck CheckSettingsAgainstRules(LPCWSTR uiModulePath, HANDLE printer, const BYTE* before, BYTE* after,
                                     const std::vector<std::string>& changed, bool valuesJudged = false);
// The names of the private settings whose values differ between two driver DEVMODEs, in the order
// of the settings block.
std::vector<std::string> ChangedPrivateSettings(const BYTE* beforeDocDMode, const BYTE* afterDocDMode);

// What ZUNTAR_U's judge (run as CheckSettingsAgainstRules runs the rules) makes of the fields that
// `changed` names in the driver DEVMODE `after`, set there one by one from outside: the fields that
// only mean something with them are brought along in `after` as the page that edits them does
// (BringSettingsTogether) and added to `changed`, and every value is judged by the field table and
// the model's lists and limits, with the printer's custom papers. `refused` holds one line a value
// that is not taken ("nOrientation 77 is out of range (1 to 2)"). Nothing is judged when the module
// cannot be opened.
struct SettingsJudgement {
    bool opened = false;
    std::vector<std::string> refused;
};
SettingsJudgement JudgeChangedSettings(LPCWSTR uiModulePath, HANDLE printer, BYTE* after,
                                       std::vector<std::string>& changed);

// ---------------------------------------------------------------- texts a user gives

// How a text the command takes reaches a job or a device (common/settings/text_carry.h): between
// the quotes of a PJL line, in the device's login (and enciphered in the job), or drawn on a page.
enum class TextWay { PjlString, Device, Drawn };
// Empty when `text` (UTF-16) can go its way as given; else what the first character that cannot
// is ("a quotation mark (\")", "the control character U+0009"), never the text.
std::string RefusedTextCharacter(const std::u16string& text, TextWay way);
// Whether every character of `text` is in the ANSI code page (an 8-bit field, a device login).
bool FitsAnsiCodePage(const std::u16string& text);
// Empty when `name` may name a printer (it is told apart from every other in a list); else why not.
std::string RefusedPrinterName(const std::u16string& name);

}  // namespace readout
