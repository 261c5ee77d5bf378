// The display tables of the media dialogs: the paper source by tray ("Dlg_MediaType") and the
// media for automatic tray selection ("Dlg_MediaTypeAuto").
#include "dproc/dialogs/paper/media_type_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_byTrayRows[] = {
    {{IDD_MEDIA_TYPE}, {}, "Dlg_MediaType"},
    {{IDC_MT_DEV_GROUP}, {}, "MediaInfo"},
    {{IDC_MT_DOC_GROUP}, {}, "MediaSettings"},
    {{IDC_MT_TYPE_LABEL}, {}, "MediaType"},
    {{IDC_MT_WEIGHT_LABEL}, {}, "MediaWeight"},
    {{IDC_MT_COLOR_LABEL}, {}, "MediaColor"},
    {{IDC_MT_HOLE_LABEL}, {}, "MediaPrePunched"},
    {{IDC_MT_COPY}, {}, "DevStatusCopy"},
    {},
};

DISPSTRING g_autoRows[] = {
    {{IDD_MEDIA_TYPE_AUTO}, {}, "Dlg_MediaTypeAuto"},
    {{IDC_MT_DEV_GROUP}, {}, "MediaInfo"},
    {{IDC_MT_TYPE_LABEL}, {}, "MediaType"},
    {{IDC_MT_WEIGHT_LABEL}, {}, "MediaWeight"},
    {{IDC_MT_COLOR_LABEL}, {}, "MediaColor"},
    {{IDC_MT_HOLE_LABEL}, {}, "MediaPrePunched"},
    {{IDC_MT_COPY}, {}, "DevStatusCopy"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Dlg_MediaType = {g_byTrayRows, nullptr};
const DispTableDef kDispTable_Dlg_MediaTypeAuto = {g_autoRows, nullptr};
