// The tables that the library's attach leaves to their first reader, each built once per attach by
// the first call of an accessor that reads it (EnsureTable): nothing outside an attach, while the
// table is being built, or once it is built, by its reader or by a direct call of its builder
// (which calls NoteTableBuilt). The builders are registered by the start-up (ui_startup.h), so
// that the tables' owners, which read them, need not know who builds them.
#pragma once

enum class LazyTable {
    // The texts of the pages and dialogs from the model file (the display, option and message
    // tables, the tab hints, the settings files' and the authentication messages), in the order the
    // loader gives them: read through those tables' accessors (and by the authentication dialog,
    // whose messages are read through common/model/auth_result_msgs.h).
    Texts,
    Rules,     // the constraint rule file and its version
    Slots,     // the per-page lists' constraint slots, one per rule
    Features,  // the feature table with the binding edge's key
    Xref,      // the cross-reference of the rules and the feature table
    Count
};

// What builds a table; runs under the lock that every build shares (one build may read another
// table, which is then built within it).
using TableBuilder = void (*)();
void SetTableBuilder(LazyTable table, TableBuilder build);

// Attach: every table waits for its first reader. Detach: nothing is built any more; a table
// disarmed alone (the texts without a model record) keeps what it holds.
void ArmTables();
void DisarmTables();
void DisarmTable(LazyTable table);

void EnsureTable(LazyTable table);
void NoteTableBuilt(LazyTable table);
inline void EnsureModelTexts() { EnsureTable(LazyTable::Texts); }
