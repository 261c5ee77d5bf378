/* Control and picture ids that every page template has: the preset area, the preview with its
   view and device web-page buttons, the hint line and the Default button. Shared by the page
   framework, the page templates of ZUNTAR_S (outside/dlgres) and the tests; only #define lines,
   the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_COMMON_SHEET_COMMON_IDS_H
#define ZUNTAR_COMMON_SHEET_COMMON_IDS_H

/* Preset area (EasySetPageHook): the label, the owner-drawn preset combo (item data: the listed
   EASYSETNODE), the add and the edit button */
#define IDC_EASYSET_LABEL 1131
#define IDC_EASYSET_COMBO 1132
#define IDC_EASYSET_ADD 1133
#define IDC_EASYSET_EDIT 1134
/* The preset area's ids as the help maps and lock lists name them: 1199 (no topic) and 1131 to
   1134 in order, then the line under the area */
#define IDC_PRESET_LABEL 1199
#define IDC_PRESET_LIST 1131
#define IDC_PRESET_SAVE 1132
#define IDC_PRESET_EDIT 1133
#define IDC_PRESET_SUMMARY 1134
#define IDC_PRESET_SEPARATOR 1135

/* Pictures of ZUNTAR_R the preset combo draws: the kind images (16 x 16, shared then personal,
   one under the other) and the preset icons (a strip of 16 x 16 icons, icon n at y = 16 n), each
   with its mask (the kind images are the watermark list's row marks, listed with that dialog) */
#define IDB_EASYSET_ICONS 480
#define IDB_EASYSET_ICONS_MASK 481
#define IDB_EASYSET_KINDS 482
#define IDB_EASYSET_KINDS_MASK 483

/* Preview: the sheet picture (the quality picture on the Quality page, the printer picture on the
   device sheet's pages), the function-icon panel, the view toggle (its captions are rows 0 to 5 of
   "Property_0") and the device web-page button */
#define IDC_PAGE_PREVIEW 1235
#define IDC_PAGE_QUALITY_PREVIEW 1236
#define IDC_PAGE_PRINTER_PREVIEW 1104
#define IDC_PAGE_FUNCTION_ICONS 1123
#define IDC_PAGE_VIEW 1130
#define IDC_PAGE_DEVICE_WEB_PAGE 1201

/* Frames: of the preset area and preview (the left column of a document page), and of a device
   sheet's page */
#define IDC_PAGE_LEFT_FRAME 1069
#define IDC_PAGE_DEVICE_FRAME 1200

/* Hint line, the line the logo sits on, the Default button */
#define IDC_PAGE_HINT_ICON 1015
#define IDC_PAGE_HINT_TEXT 1016
#define IDC_PAGE_LOGO_LINE 1074
#define IDC_PAGE_DEFAULT 1032

/* Pictures of ZUNTAR_R (image, mask): the stop icon, the information icon of the stop icons that
   explain rather than forbid, the stop icons of the preset edit dialog and of the colour adjustment
   pages, and the hint icon */
#define IDB_STOP_ICON 198
#define IDB_STOP_ICON_MASK 199
#define IDB_INFO_ICON 202
#define IDB_INFO_ICON_MASK 203
#define IDB_PRESET_STOP_ICON 403
#define IDB_PRESET_STOP_ICON_MASK 404
#define IDB_COLOUR_ADJUST_STOP_ICON 405
#define IDB_COLOUR_ADJUST_STOP_ICON_MASK 406
#define IDB_HINT_ICON 410
#define IDB_HINT_ICON_MASK 411

#endif
