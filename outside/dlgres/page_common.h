/* The controls every page of a sheet has, for the page templates to include: #define lines only.

   DOC_PAGE_COMMON(PREVIEW) is the left column of a document page (the preset area, the preview
   PREVIEW with its function-icon panel, the view toggle and the device web-page button one above
   the other, as wide as the column for their longest captions, the line that closes the column,
   the hint line and the line the logo sits on) and the Default button at the bottom right; the
   Quality page passes its own preview id. DEVICE_PAGE_COMMON is the same for a page of the device
   sheet: the printer picture, the line under it and the hint line. The texts are placeholders that
   the model file relabels. */
#ifndef ZUNTAR_OUTSIDE_DLGRES_PAGE_COMMON_H
#define ZUNTAR_OUTSIDE_DLGRES_PAGE_COMMON_H

#include "common/sheet/common_ids.h"

/* clang-format off */
#define PAGE_OWNERDRAWN (WS_CHILD | WS_VISIBLE | SS_OWNERDRAW)
#define EASYSET_COMBO_STYLE (CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP)

#define DOC_PAGE_COMMON(PREVIEW)                                                                      \
    LTEXT "Fa&vorites:", IDC_EASYSET_LABEL, 6, 6, 118, 8                                              \
    COMBOBOX IDC_EASYSET_COMBO, 6, 16, 118, 120, EASYSET_COMBO_STYLE                                  \
    PUSHBUTTON "Sa&ve...", IDC_EASYSET_ADD, 6, 32, 58, 14                                             \
    PUSHBUTTON "&Edit...", IDC_EASYSET_EDIT, 66, 32, 58, 14                                           \
    CONTROL "", IDC_PRESET_SEPARATOR, "Static", SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE, 6, 50, 118, 2  \
    CONTROL "", PREVIEW, "Static", PAGE_OWNERDRAWN, 6, 56, 118, 118                                   \
    CONTROL "", IDC_PAGE_FUNCTION_ICONS, "Static", PAGE_OWNERDRAWN, 6, 178, 118, 22                   \
    PUSHBUTTON "Printer &View", IDC_PAGE_VIEW, 6, 204, 118, 14                                        \
    PUSHBUTTON "Device &Web Page", IDC_PAGE_DEVICE_WEB_PAGE, 6, 220, 118, 14                          \
    CONTROL "", IDC_PAGE_LEFT_FRAME, "Static", SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE, 6, 236, 118, 2  \
    CONTROL "", IDC_PAGE_HINT_ICON, "Static", PAGE_OWNERDRAWN, 6, 240, 12, 12                         \
    LTEXT "", IDC_PAGE_HINT_TEXT, 20, 240, 104, 36                                                    \
    LTEXT "", IDC_PAGE_LOGO_LINE, 6, 294, 118, 2                                                      \
    PUSHBUTTON "&Default", IDC_PAGE_DEFAULT, 244, 282, 50, 14

#define DEVICE_PAGE_COMMON                                                                            \
    CONTROL "", IDC_PAGE_PRINTER_PREVIEW, "Static", PAGE_OWNERDRAWN, 6, 6, 118, 148                   \
    CONTROL "", IDC_PAGE_DEVICE_FRAME, "Static", SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE, 6, 158, 118, 2 \
    CONTROL "", IDC_PAGE_HINT_ICON, "Static", PAGE_OWNERDRAWN, 6, 224, 12, 12                         \
    LTEXT "", IDC_PAGE_HINT_TEXT, 20, 224, 104, 36
/* clang-format on */

#endif
