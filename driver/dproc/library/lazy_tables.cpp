/*
 * Each table pairs a first-use gate with a registered builder, and EnsureTable runs the builder
 * through the gate under one shared lock. The lock is recursive because a builder may read another
 * table, which is then built on the same thread while the outer build still holds it.
 */
#include "dproc/library/lazy_tables.h"

#include <mutex>

#include "common/system/first_use.h"

namespace {

constexpr int kTableCount = static_cast<int>(LazyTable::Count);

FirstUse g_tables[kTableCount];
TableBuilder g_builders[kTableCount] = {};
std::recursive_mutex g_buildLock;

bool Known(LazyTable t) { return t >= LazyTable::Texts && t < LazyTable::Count; }

}  // namespace

void SetTableBuilder(LazyTable t, TableBuilder build)
{
    if (Known(t)) {
        g_builders[static_cast<int>(t)] = build;
    }
}

void ArmTables()
{
    for (auto& t : g_tables) {
        t.Arm();
    }
}

void DisarmTables()
{
    for (auto& t : g_tables) {
        t.Disarm();
    }
}

void DisarmTable(LazyTable t)
{
    if (Known(t)) {
        g_tables[static_cast<int>(t)].Disarm();
    }
}

void EnsureTable(LazyTable t)
{
    if (!Known(t)) {
        return;
    }
    const int i = static_cast<int>(t);
    g_tables[i].BuildOnce(g_buildLock, [i] {
        // A table without a registered builder is passed over.
        if (g_builders[i]) {
            g_builders[i]();
        }
    });
}

void NoteTableBuilt(LazyTable t)
{
    if (Known(t)) {
        g_tables[static_cast<int>(t)].TakenDirectly();
    }
}
