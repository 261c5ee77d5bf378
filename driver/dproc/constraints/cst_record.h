// The record of what constraint evaluations did (the effects a window was given, kept for the tests
// and the settings read-out while recording is on), and the composition of their message texts.
#pragma once

#include <string>
#include <vector>

#include "dproc/texts/msg_tables.h"
#include "winplat/windows.h"

enum class CstEffectKind {
    Warning,          // a change refused with this text (text)
    Question,         // the question asked before values are forced (text)
    ForcedValue,      // a pending forced value written into its field (row, value)
    Enable,           // a feature's controls enabled (value 1) or disabled (value 0) (row)
    Hints,            // hint numbers for the dialogs of a row (row, numbers)
    StopIconTips,     // the tips of the stop icons collected
    PerPageInfo,      // the per-page information box
    FixedValue,       // a built-in fix written into its field (row, value)
    PerPageQuestion,  // the per-page question (text)
};

struct CstEffect {
    CstEffectKind kind;
    LONG row = -1;
    LONG value = 0;
    std::u16string text;
    std::vector<LONG> numbers;
};

// The effects of the evaluations since recording was turned on (off at start: nothing is kept) or
// the last ClearCstEffects.
void SetCstEffectRecording(bool on);
const std::vector<CstEffect>& GetCstEffects();
void ClearCstEffects();
void RecordCstEffect(CstEffect effect);

// Adds message `number` of `table` to a composed text: the table's header (entry 1, line breaks
// turned) before the first entry, joined without separator; later entries on lines of their own; a
// number already in `used` is not added again. Never writes beyond `capacity` characters.
void AddCstMsgEntry(MsgTable table, LONG number, LPWSTR text, size_t capacity, std::vector<LONG>& used);
