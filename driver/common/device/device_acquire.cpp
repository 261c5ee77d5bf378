/*
 * Takes the option values and tray media a device reports into a DEVOPTION block, and checks such
 * blocks against what the model offers. AcquireDeviceSettings asks its questions first, then
 * settles a changed main body, and applies the answers to a copy that replaces the caller's block
 * at the very end. Options, request items and OptionValue run in parallel, so one index means the
 * same option in all three. An option is stored as the position of its value in the value list,
 * whereas tray media are stored as row ids. ReadPrinterDefaultDevOption passes stored printer data
 * through FindBadDevOption and refuses the whole block on a single bad value.
 */
#include "common/device/device_acquire.h"

#include <cstring>
#include <iterator>
#include <string>

#include "common/settings/settings_text.h"
#include "common/system/field_text.h"
#include "common/system/file_problem.h"
#include "common/system/key_compare.h"
#include "common/system/printer_info.h"

namespace {

constexpr char kMachineOption[] = "OpMachine";
constexpr char kAutoTray[] = "InTrayAuto";

// A key of the device's answer, read only up to the end of its field.
void DeviceKey(const char* field, size_t bytes, char (&out)[kOptionKeyBytes])
{
    CopyTextCut(out, sizeof out, field, bytes < sizeof out ? bytes : sizeof out);
}

// Stops at the first row with an empty key or at kDevOptionValues, whichever comes first, so the
// count fits the request arrays of that size. A null table counts as 0, which makes
// AcquireDeviceSettings return at once.
int CountOptions(const DEVOPTIONDEF* options)
{
    int n = 0;
    while (options && n < kDevOptionValues && options[n].hd.szKey[0]) {
        ++n;
    }
    return n;
}

// The position of the row keyed `key` (without regard to case) in a list, or -1.
int FindRow(const OPTIONROW* rows, const char* key)
{
    // An empty key never enters the loop and gives -1, as does a null list. Callers read -1 as
    // "keep the present value", which is how an unanswered question leaves a setting alone.
    for (int i = 0; key[0] && rows && rows[i].hd.szKey[0]; ++i) {
        if (SameKeyFieldNoCase(rows[i].hd.szKey, sizeof rows[i].hd.szKey, key)) {
            return i;
        }
    }
    return -1;
}

// The options device communication left without a value, asked again by SNMP when the device
// passes its access check; an option SNMP does not answer either stays without one.
void AskSnmpForUnanswered(const DeviceQueries& q, LPCSTR address, OPTIONREQITEM* items, int count)
{
    if (!q.snmpAccess || !q.snmpOptions) {
        return;
    }
    // The unanswered items are packed into a request of their own, and from[k] remembers where
    // question k came from. With items 1 and 3 of four unanswered, m is 2 and from holds 1 and 3,
    // so the second answer goes back to items[3].
    OPTIONREQITEM ask[kDevOptionValues] = {};
    int from[kDevOptionValues] = {};
    int m = 0;
    for (int i = 0; i < count; ++i) {
        if (!items[i].value[0]) {
            std::memcpy(ask[m].key, items[i].key, sizeof ask[m].key);
            from[m++] = i;
        }
    }
    // The access check runs only when something is left to ask. A failed request returns before
    // the copy below, so a partly filled ask never reaches items.
    if (m == 0 || !q.snmpAccess(address) || !q.snmpOptions(address, static_cast<DWORD>(m), ask)) {
        return;
    }
    for (int k = 0; k < m; ++k) {
        CopyTextCut(items[from[k]].value, sizeof items[from[k]].value, ask[k].value, sizeof ask[k].value);
    }
}

// Whether the device's main body differs from the one the block holds (an empty answer does not).
bool MainBodyDiffers(const DEVOPTIONDEF* options, const OPTIONREQITEM* items, int count, const DEVOPTION& dev)
{
    for (int n = 0; n < count; ++n) {
        if (!SameKeyFieldNoCase(options[n].hd.szKey, sizeof options[n].hd.szKey, kMachineOption)) {
            continue;
        }
        // An empty answer returns false here, so a device that does not name its main body never
        // triggers the caller's decision.
        char answer[kOptionKeyBytes] = {};
        DeviceKey(items[n].value, sizeof items[n].value, answer);
        if (!answer[0]) {
            return false;
        }
        char current[kOptionKeyBytes] = {};
        // The list is walked up to the stored position instead of being indexed by it, because
        // that position may lie past the list's end. In that case current stays empty and any
        // answer counts as a different main body.
        for (DWORD v = 0; options[n].pValues && options[n].pValues[v].hd.szKey[0]; ++v) {
            if (v == dev.OptionValue[n]) {
                CopyTextCut(current, sizeof current, options[n].pValues[v].hd.szKey, kOptionKeyBytes);
                break;
            }
        }
        return !SameKeyNoCase(answer, current);
    }
    return false;
}

// Only the trays, the encryption key, the passphrase with its length, and the options are
// replaced. Other members, AutoAcquisition among them, keep what the block held.
void ResetToDefaults(DEVOPTION* dev, const DEVOPTION& defaults)
{
    std::memcpy(dev->SourceTray, defaults.SourceTray, sizeof dev->SourceTray);
    dev->EncryptionKey = defaults.EncryptionKey;
    std::memcpy(dev->szDevPassphrase, defaults.szDevPassphrase, sizeof dev->szDevPassphrase);
    dev->wDevPassphraseLen = defaults.wDevPassphraseLen;
    dev->OptionCount = defaults.OptionCount;
    std::memcpy(dev->OptionValue, defaults.OptionValue, sizeof dev->OptionValue);
}

LONG AutoTrayId(const INTRAYROW* trays)
{
    for (int i = 0; trays && trays[i].hd.szKey[0]; ++i) {
        if (SameKeyFieldNoCase(trays[i].hd.szKey, sizeof trays[i].hd.szKey, kAutoTray)) {
            return trays[i].hd.nId;
        }
    }
    return -1;
}

// The media of one tray from the device's answer: each attribute whose key its list holds.
bool TakeTrayMedia(const TRAYSTATUSITEM& item, const MEDIALISTSET& media, LONG mediaDlgType, SOURCETRAY* tray)
{
    // The order of the rows matters three times: it must match kTrayUnreportedKeys and the case
    // numbers of the switch below. The static_assert compares only the number of entries, so a
    // swap of two rows would compile and put media into the wrong fields.
    struct Attr {
        const OPTIONROW* list;
        const char* field;
        bool take;
    } const attrs[] = {
        {media.pSizes, item.szPaperSize, true},           {media.pOrientations, item.szOrientation, true},
        {media.pTypes, item.szMediaType, true},           {media.pWeights, item.szWeight, mediaDlgType == 1},
        {media.pColors, item.szColor, mediaDlgType != 3}, {media.pPrePunched, item.szPunch, mediaDlgType != 3},
    };
    static_assert(std::size(attrs) == std::size(kTrayUnreportedKeys));
    bool taken = false;
    for (size_t a = 0; a < std::size(attrs); ++a) {
        char key[kOptionKeyBytes] = {};
        // The field arrives as a plain pointer, so its size is written out: 32 is the width of
        // each media field of TRAYSTATUSITEM.
        DeviceKey(attrs[a].field, 32, key);
        const bool reported = !SameKeyNoCase(key, kTrayUnreportedKeys[a]);
        const int row = attrs[a].take && reported ? FindRow(attrs[a].list, key) : -1;
        if (row < 0) {
            continue;
        }
        // The tray keeps the row's id, not its position in the list, which is also what
        // FindBadDevOption compares tray media with.
        const LONG id = attrs[a].list[row].hd.nId;
        switch (a) {
        case 0:
            tray->PaperSize = static_cast<SHORT>(id);
            break;
        case 1:
            tray->PaperDir = static_cast<SHORT>(id);
            break;
        case 2:
            tray->PaperType = static_cast<SHORT>(id);
            break;
        case 3:
            tray->PaperWeight = static_cast<SHORT>(id);
            break;
        case 4:
            tray->PaperColor = static_cast<SHORT>(id);
            break;
        default:
            tray->PaperPrePunched = static_cast<BYTE>(id);
            break;
        }
        taken = true;
    }
    return taken;
}

// The trays the acquisition asks about: the model's input trays but the automatic one, at most
// ten, in list order. The count.
int TrayQuestions(const MODELINFO* model, TRAYSTATUSITEM (&items)[kSourceTrayRows],
                  const INTRAYROW* (&rows)[kSourceTrayRows])
{
    int count = 0;
    if (!model) {
        return 0;
    }
    const LONG autoId = AutoTrayId(model->pInTray);
    // items and rows grow together, so items[t] and rows[t] always describe the same tray. The
    // automatic tray uses up no slot: for the list automatic, A, B the questions are A at 0 and B
    // at 1.
    for (const INTRAYROW* row = model->pInTray; row && row->hd.szKey[0] && count < kSourceTrayRows; ++row) {
        if (row->hd.nId == autoId) {
            continue;
        }
        CopyTextCut(items[count].szTrayKey, sizeof items[count].szTrayKey, row->hd.szKey, sizeof row->hd.szKey);
        rows[count] = row;
        ++count;
    }
    return count;
}

// The trays' keys and ids into the block's tray rows, and the media the device answered.
void TakeTrays(const DeviceModel& m, const TRAYSTATUSITEM* items, const INTRAYROW* const* rows, int count,
               bool answered, DEVOPTION* dev, DeviceAcquisition& result)
{
    // Keys and ids are written even when the trays' media were not asked; rows of the block from
    // count onwards are left as they were.
    for (int t = 0; t < count; ++t) {
        SOURCETRAY& tray = dev->SourceTray[t];
        CopyTextCut(tray.szKey, sizeof tray.szKey, rows[t]->hd.szKey, sizeof rows[t]->hd.szKey);
        tray.nTrayId = rows[t]->hd.nId;
        // The model can be read here without a null test, because TrayQuestions returns 0 for a
        // null model and the loop then does not run.
        if (answered && m.media && TakeTrayMedia(items[t], *m.media, m.model->aFeature[MF_Dlg_MediaType], &tray)) {
            result.trayMediaTaken = true;
        }
    }
}

}  // namespace

DeviceAcquisition AcquireDeviceSettings(const DeviceQueries& queries, LPCSTR address, const DeviceModel& model,
                                        DEVOPTION* dev, MainBodyDecision decide, void* context)
{
    DeviceAcquisition result;
    const DEVOPTIONDEF* options = model.options;
    const int count = CountOptions(options);
    // Without a block, an address, the option query or any option, the result comes back with all
    // its flags false and no query made.
    if (!dev || !address || !queries.optionRequest || count == 0) {
        return result;
    }
    // Every question first: an answer that fails, in part or whole, changes nothing (nor asks the
    // user anything).
    OPTIONREQITEM items[kDevOptionValues] = {};
    for (int n = 0; n < count; ++n) {
        CopyTextCut(items[n].key, sizeof items[n].key, options[n].hd.szKey, sizeof options[n].hd.szKey);
    }
    if (!queries.optionRequest(address, static_cast<DWORD>(count), items)) {
        return result;
    }
    result.optionsAnswered = true;
    for (int n = 0; n < count; ++n) {
        // The values come from another module, so each one is made to end inside its field; an
        // answer that fills all 32 bytes loses its last one.
        items[n].value[sizeof items[n].value - 1] = 0;
    }
    AskSnmpForUnanswered(queries, address, items, count);
    TRAYSTATUSITEM trays[kSourceTrayRows] = {};
    const INTRAYROW* trayRows[kSourceTrayRows] = {};
    const int trayCount = TrayQuestions(model.model, trays, trayRows);
    // A model without trays to ask about, or a caller without the tray query, is no failure: the
    // options are still taken and traysAsked stays false.
    if (trayCount > 0 && queries.trayStatus) {
        result.traysAsked = true;
        // On this return optionsAnswered and traysAsked are true while traysAnswered and taken are
        // false, which tells the caller which question failed.
        if (!queries.trayStatus(address, static_cast<DWORD>(trayCount), trays)) {
            return result;
        }
        result.traysAnswered = true;
    }

    // All changes go to this copy, so a decline can return with the caller's block untouched.
    DEVOPTION work = *dev;
    if (MainBodyDiffers(options, items, count, work)) {
        switch (decide ? decide(context) : MainBodyChange::Keep) {
        case MainBodyChange::Decline:
            result.declined = true;
            return result;
        case MainBodyChange::Reset:
            // Without defaults a Reset acts like Keep, and result.reset stays false to say so.
            if (model.defaults) {
                ResetToDefaults(&work, *model.defaults);
                result.reset = true;
                result.optionsChanged = true;
            }
            break;
        case MainBodyChange::Keep:
            break;
        }
    }
    // This runs after a possible reset so that the device's answers win over the defaults; the
    // defaults remain only where the device gave no usable answer.
    for (int n = 0; n < count; ++n) {
        char answer[kOptionKeyBytes] = {};
        DeviceKey(items[n].value, sizeof items[n].value, answer);
        // The position found is the value stored: for a list A, B, C the answer "b" gives 1. An
        // empty or unlisted answer gives -1 and changes nothing.
        const int v = FindRow(options[n].pValues, answer);
        if (v >= 0 && work.OptionValue[n] != static_cast<DWORD>(v)) {
            work.OptionValue[n] = static_cast<DWORD>(v);
            result.optionsChanged = true;
        }
    }
    TakeTrays(model, trays, trayRows, trayCount, result.traysAnswered, &work, result);
    *dev = work;
    result.taken = true;
    return result;
}

// The block is looked at through context alone, so the caller has to pass its DEVOPTION there; a
// null context keeps.
MainBodyChange ResetWhenAutomatic(void* context)
{
    const auto* dev = static_cast<const DEVOPTION*>(context);
    return dev && dev->AutoAcquisition ? MainBodyChange::Reset : MainBodyChange::Keep;
}

namespace {

// Whether `id` is 0 or the id of a row of `list` (a list without rows takes any id).
bool IdOfList(LONG id, const OPTIONROW* list, std::string* allowed)
{
    if (id == 0 || !list || !list[0].hd.szKey[0]) {
        return true;
    }
    std::string ids = "0";
    // The text of permitted ids is built while searching and handed out only on a miss. For rows
    // with ids 3 and 7, the id 5 gives "one of 0, 3, 7"; on a match, allowed is not written.
    for (int i = 0; list[i].hd.szKey[0] && i < 512; ++i) {
        if (list[i].hd.nId == id) {
            return true;
        }
        ids += ", " + std::to_string(list[i].hd.nId);
    }
    *allowed = "one of " + ids;
    return false;
}

}  // namespace

std::vector<DevOptionProblem> FindBadDevOption(const DEVOPTION& dev, const DEVOPTIONDEF* options,
                                               const MODELINFO* model, const MEDIALISTSET* media)
{
    std::vector<DevOptionProblem> problems;
    const int count = CountOptions(options);
    if (options && dev.OptionCount > static_cast<DWORD>(count)) {
        problems.push_back({"OptionCount", std::to_string(dev.OptionCount), "0 to " + std::to_string(count)});
    }
    // The block's own count cannot be relied on, so the index is also held below the model's count
    // and the size of OptionValue.
    for (DWORD i = 0; options && i < dev.OptionCount && i < static_cast<DWORD>(count) && i < std::size(dev.OptionValue);
         ++i) {
        DWORD values = 0;
        while (options[i].pValues && options[i].pValues[values].hd.szKey[0]) {
            ++values;
        }
        // Values are positions, so with three values 3 is refused as outside "0 to 2". An option
        // without values refuses even 0 and reports "no value".
        if (dev.OptionValue[i] >= values) {
            problems.push_back({"Option" + std::to_string(i + 1) + " (" + options[i].hd.szKey + ")",
                                std::to_string(dev.OptionValue[i]),
                                values ? "0 to " + std::to_string(values - 1) : std::string("no value")});
        }
    }
    // Problems already found among the options are still returned when the trays cannot be judged.
    if (!model || !media) {
        return problems;
    }
    for (int t = 0; t < kSourceTrayRows; ++t) {
        const SOURCETRAY& tray = dev.SourceTray[t];
        const std::string row = "SourceTray" + std::to_string(t + 1) + " ";
        std::string allowed;
        bool trayKnown = tray.nTrayId == 0;
        std::string trays = "0";
        // The search stops at a match, so trays lists every id only when none matched, the one
        // case in which it is used.
        for (const INTRAYROW* r = model->pInTray; r && r->hd.szKey[0] && !trayKnown; ++r) {
            trayKnown = r->hd.nId == tray.nTrayId;
            trays += ", " + std::to_string(r->hd.nId);
        }
        if (!trayKnown) {
            problems.push_back({row + "nTrayId", std::to_string(tray.nTrayId), "one of " + trays});
        }
        // The tray's narrower fields are widened to LONG here so that one loop can test all six
        // against their lists.
        const struct {
            const char* name;
            LONG value;
            const OPTIONROW* list;
        } fields[] = {
            {"PaperSize", tray.PaperSize, media->pSizes},
            {"PaperDir", tray.PaperDir, media->pOrientations},
            {"PaperType", tray.PaperType, media->pTypes},
            {"PaperWeight", tray.PaperWeight, media->pWeights},
            {"PaperColor", tray.PaperColor, media->pColors},
            {"PaperPrePunched", tray.PaperPrePunched, media->pPrePunched},
        };
        for (const auto& f : fields) {
            if (!IdOfList(f.value, f.list, &allowed)) {
                problems.push_back({row + f.name, std::to_string(f.value), allowed});
            }
        }
    }
    return problems;
}

BOOL ReadPrinterDefaultDevOption(HANDLE printer, const DEVOPTIONDEF* options, const MODELINFO* model,
                                 const MEDIALISTSET* media, DEVOPTION* out)
{
    if (!out || !printer || printer == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    DEVOPTION stored{};
    DWORD type = 0;
    DWORD needed = 0;
    WCHAR name[] = u"DefaultDevOption";
    // The size must match exactly: larger data makes the call fail, and shorter data succeeds but
    // leaves needed below the size of the block.
    if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&stored), sizeof stored, &needed) !=
            ERROR_SUCCESS ||
        needed != sizeof stored) {
        return FALSE;
    }
    // The texts are terminated before the block is judged or copied out.
    TerminateDevOptionTexts(&stored);
    // Data stored by other means than the driver's: a value the model does not offer is not taken.
    const std::vector<DevOptionProblem> problems = FindBadDevOption(stored, options, model, media);
    // Each problem gets its own log line, so all the bad values of a printer show up after one
    // attempt.
    for (const DevOptionProblem& p : problems) {
        WCHAR printerName[MAX_PATH] = u"";
        GetPrinterNameByHandle(printer, printerName, MAX_PATH);
        std::u16string where = u"printer \"";
        where += printerName;
        where += u"\", printer data \"DefaultDevOption\"";
        const std::string line = p.field + " " + p.value + " is out of range (" + p.allowed + ")";
        LogFileProblem(where.c_str(), line.c_str(), "the model's default device options are used");
    }
    if (!problems.empty()) {
        return FALSE;
    }
    *out = stored;
    return TRUE;
}
