/* Ids of the colour matching page (template 147) of the colour adjustment dialog beyond the labels
   in color_adjust_ids.h: its controls, its sample pictures in ZUNTAR_R and the dialog's object list
   that its Default reads. Only #define lines: the resource compiler's preprocessor reads this file
   too. */
#ifndef ZUNTAR_DPROC_DIALOGS_COLOUR_COL_ADJ_MATCHING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_COLOUR_COL_ADJ_MATCHING_IDS_H

#include "dproc/dialogs/colour/color_adjust_ids.h"

/* The dialog's object list (text, photo, figure). */
#define IDC_COLADJ_OBJECT_LIST 1739

/* Matching type */
#define IDC_COLADJ_MATCH_TYPE 1744
#define IDC_COLADJ_MATCH_TYPE_STOP 2281

/* Brightness */
#define IDC_COLADJ_BRIGHTNESS_BAR 1733
#define IDC_COLADJ_BRIGHTNESS 1453
#define IDC_COLADJ_BRIGHTNESS_SPIN 1454
#define IDC_COLADJ_BRIGHTNESS_UNIT 1455
#define IDC_COLADJ_BRIGHTNESS_MIN 1456
#define IDC_COLADJ_BRIGHTNESS_MAX 1457
#define IDC_COLADJ_BRIGHTNESS_SAMPLE 2024
#define IDC_COLADJ_BRIGHTNESS_STOP 2231

/* Contrast */
#define IDC_COLADJ_CONTRAST_BAR 1734
#define IDC_COLADJ_CONTRAST 1459
#define IDC_COLADJ_CONTRAST_SPIN 1460
#define IDC_COLADJ_CONTRAST_UNIT 1461
#define IDC_COLADJ_CONTRAST_MIN 1462
#define IDC_COLADJ_CONTRAST_MAX 1463
#define IDC_COLADJ_CONTRAST_SAMPLE 2025
#define IDC_COLADJ_CONTRAST_STOP 2232

/* Saturation */
#define IDC_COLADJ_SATURATION_BAR 1472
#define IDC_COLADJ_SATURATION 1478
#define IDC_COLADJ_SATURATION_SPIN 1479
#define IDC_COLADJ_SATURATION_UNIT 1480
#define IDC_COLADJ_SATURATION_MIN 1474
#define IDC_COLADJ_SATURATION_MAX 1476
#define IDC_COLADJ_SATURATION_SAMPLE 2026
#define IDC_COLADJ_SATURATION_STOP 2233

/* The Default button */
#define IDC_COLADJ_MATCHING_DEFAULT 1032

/* Sample pictures (8-bit, colour table) and their masks */
#define IDB_COLADJ_BRIGHTNESS_SAMPLE 485
#define IDB_COLADJ_BRIGHTNESS_SAMPLE_MASK 486
#define IDB_COLADJ_SATURATION_SAMPLE 487
#define IDB_COLADJ_SATURATION_SAMPLE_MASK 488
#define IDB_COLADJ_CONTRAST_SAMPLE 489
#define IDB_COLADJ_CONTRAST_SAMPLE_MASK 490

#endif
