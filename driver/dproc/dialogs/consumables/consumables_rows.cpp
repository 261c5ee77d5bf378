// The display table of the consumables dialog ("Dlg_Consumables"): the caption, the twelve slot
// labels, the status texts (rows without a control) and the buttons.
#include "dproc/dialogs/consumables/consumables_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr LONG T = kDispTextOnly;

DISPSTRING g_rows[] = {
    {{IDD_CONSUMABLES}, {}, "Dlg_Consumables"},
    {{IDC_CONSUM_LABEL(1)}, {}, "Consumable1"},
    {{IDC_CONSUM_LABEL(2)}, {}, "Consumable2"},
    {{IDC_CONSUM_LABEL(3)}, {}, "Consumable3"},
    {{IDC_CONSUM_LABEL(4)}, {}, "Consumable4"},
    {{IDC_CONSUM_LABEL(5)}, {}, "Consumable5"},
    {{IDC_CONSUM_LABEL(6)}, {}, "Consumable6"},
    {{IDC_CONSUM_LABEL(7)}, {}, "Consumable7"},
    {{IDC_CONSUM_LABEL(8)}, {}, "Consumable8"},
    {{IDC_CONSUM_LABEL(9)}, {}, "Consumable9"},
    {{IDC_CONSUM_LABEL(10)}, {}, "Consumable10"},
    {{IDC_CONSUM_LABEL(11)}, {}, "Consumable11"},
    {{IDC_CONSUM_LABEL(12)}, {}, "Consumable12"},
    {{T}, {}, "ConsumReady"},
    {{T}, {}, "ConsumNearFull"},
    {{T}, {}, "ConsumFull"},
    {{T}, {}, "ConsumNearEmpty"},
    {{T}, {}, "ConsumEmpty"},
    {{IDC_CONSUM_SUPPLIES}, {}, "Trovmart"},
    {{IDC_CONSUM_REFRESH}, {}, "RefreshConsum"},
    {{IDCANCEL}, {}, "CloseConsumDlg"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_Consumables = {g_rows, nullptr};
