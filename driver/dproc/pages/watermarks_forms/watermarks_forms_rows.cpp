// The display table of the Watermarks/Forms page ("Property_4"): row 0 names the page, the others
// label its controls.
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_WATERMARKS_FORMS_PAGE}, {}, "Prop_WatermarksForms"},
    {{IDC_WO_WATERMARK}, {}, "Watermark"},
    {{IDC_WO_WMARK_EDIT}, {}, "WM_AddEdit"},
    {{IDC_WO_HEADER_FOOTER}, {}, "HeaderFooter"},
    {{IDC_WO_HF_DETAIL}, {}, "HeaderFooterDetail"},
    {{IDC_WO_COPY_PROTECT}, {}, "CopyProtect"},
    {{IDC_WO_CP_DETAIL}, {}, "CopyProtectDetail"},
    {{IDC_WO_DATE_TIME}, {}, "DateTime"},
    {{IDC_WO_PAGE_NUMBER}, {}, "PageNumber"},
    {{IDC_WO_STAMP_DETAIL}, {}, "DateTimePageDetail"},
    {{IDC_WO_OVERLAY}, {}, "Overlay"},
    {{IDC_WO_CREATE_FORM}, {}, "Ovl_Create"},
    {{IDC_WO_FORM_INFO}, {}, "Ovl_Info"},
    {},
};

}  // namespace

const DispTableDef kDispTable_Property_4 = {g_dispRows, nullptr};
