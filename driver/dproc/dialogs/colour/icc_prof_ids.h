/* Controls of the colour adjustment dialog's ICC profile page (template 189) besides the labels
   of color_adjust_ids.h: the four owner-drawn choice lists, the stop icons and the Default button.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_COLOUR_ICC_PROF_IDS_H
#define ZUNTAR_DPROC_DIALOGS_COLOUR_ICC_PROF_IDS_H

#include "dproc/dialogs/colour/color_adjust_ids.h"

#define IDC_COLADJ_RGB_PROFILE 2268
#define IDC_COLADJ_DESTINATION_PROFILE 2270
#define IDC_COLADJ_SIMULATION_PROFILE 2273
#define IDC_COLADJ_SIMULATION_CMYK_GRAY 2276

/* Stop icons, beside the RGB source, destination and simulation lists, the paper colour check box
   and the CMYK grey list */
#define IDC_COLADJ_RGB_PROFILE_STOP 2271
#define IDC_COLADJ_DESTINATION_PROFILE_STOP 2290
#define IDC_COLADJ_SIMULATION_PROFILE_STOP 2291
#define IDC_COLADJ_MATCH_PAPER_COLOR_STOP 2292
#define IDC_COLADJ_SIMULATION_CMYK_GRAY_STOP 2293

#define IDC_COLADJ_ICC_DEFAULT 1032

/* The colour adjustment dialog's object list, which Default looks at */
#define IDC_COLADJ_OBJECT_LIST 1739

#endif
