// The pictures of ZUNTAR_R that the paper view draws (outside/imgres/pictures/paper_view.list).
// Unless a name says MASK, a picture drawn as a pair has its mask at the id after it; the tables of
// ids by setting (page pictures, badges, marks) are in the drawing code, built from these names.
#pragma once

// Backdrop and sheets.
#define IDB_PV_BACKDROP_TILE 204
#define IDB_PV_TWO_COLOUR_BADGE_0 9956  // by nSelectTwoColors 0-5
#define IDB_PV_TWO_COLOUR_BADGE_1 9964
#define IDB_PV_TWO_COLOUR_BADGE_2 9960
#define IDB_PV_TWO_COLOUR_BADGE_3 9962
#define IDB_PV_TWO_COLOUR_BADGE_4 9966
#define IDB_PV_TWO_COLOUR_BADGE_5 9958
#define IDB_PV_SHEET_PORTRAIT 213
#define IDB_PV_SHEET_PORTRAIT_MASK 214
#define IDB_PV_SHEET_LANDSCAPE 215
#define IDB_PV_SHEET_LANDSCAPE_MASK 216
// Posters: the mask is the id before the image.
#define IDB_PV_POSTER_LINES_PORTRAIT_2 536
#define IDB_PV_POSTER_LINES_PORTRAIT_3 538
#define IDB_PV_POSTER_LINES_PORTRAIT_4 540
#define IDB_PV_POSTER_LINES_LANDSCAPE_2 530
#define IDB_PV_POSTER_LINES_LANDSCAPE_3 532
#define IDB_PV_POSTER_LINES_LANDSCAPE_4 534
#define IDB_PV_POSTER_PORTRAIT_2 9983
#define IDB_PV_POSTER_PORTRAIT_3 9985
#define IDB_PV_POSTER_PORTRAIT_4 9987
#define IDB_PV_POSTER_LANDSCAPE_2 9977
#define IDB_PV_POSTER_LANDSCAPE_3 9979
#define IDB_PV_POSTER_LANDSCAPE_4 9981
#define IDB_PV_ADHESIVE_LANDSCAPE 9968
#define IDB_PV_ADHESIVE_PORTRAIT 9972
#define IDB_PV_ADHESIVE_PORTRAIT_2 9974

// Page pictures: rows 2-7 of the twelve tables follow one rule from this id.
#define IDB_PV_PAGE_ROWS_BASE 551

// Frames.
#define IDB_PV_PAGE_FRAME_LANDSCAPE 295
#define IDB_PV_PAGE_FRAME_PORTRAIT 296
#define IDB_PV_LAYOUT_FRAME_LANDSCAPE 348
#define IDB_PV_LAYOUT_FRAME_PORTRAIT 350
#define IDB_PV_CELLS_FIRST 297  // N-up 1-5: landscape sheet, then portrait sheet
#define IDB_PV_LAYOUT_CELLS_2UP_LANDSCAPE 334
#define IDB_PV_LAYOUT_CELLS_2UP_PORTRAIT 337
#define IDB_PV_LAYOUT_CELLS_FIRST 339  // N-up 2-5: landscape sheet, then portrait sheet

// Page-number badges.
#define IDB_PV_BADGE_1 307
#define IDB_PV_BADGE_8 491
#define IDB_PV_TURNED_BADGE_1 509

// Marks.
#define IDB_PV_OVERLAY_LANDSCAPE 331
#define IDB_PV_OVERLAY_PORTRAIT 332
#define IDB_PV_BOOKLET_OVERLAY_PORTRAIT 11018
#define IDB_PV_BOOKLET_OVERLAY_LANDSCAPE 11020
#define IDB_PV_DUPLEX_FIRST 415  // colour marks 415-429, two ids apart
#define IDB_PV_DUPLEX_GRAY_FIRST 11000
#define IDB_PV_DUPLEX_GRAY_3 11048
#define IDB_PV_DUPLEX_GRAY_7 11050
#define IDB_PV_BIND_LONG_TOP 433  // four-edge binding marks; the "on" picture is two ids on
#define IDB_PV_BIND_LONG_LEFT 437
#define IDB_PV_BIND_SHORT_TOP 441
#define IDB_PV_BIND_SHORT_LEFT 445
#define IDB_PV_BOOKLET_BIND_PORTRAIT 11022
#define IDB_PV_BOOKLET_BIND_LANDSCAPE 11023
#define IDB_PV_BOOKLET_BIND_PORTRAIT_OFF 11062
#define IDB_PV_BOOKLET_BIND_LANDSCAPE_OFF 11063
#define IDB_PV_PUNCH_FIRST 10008  // 10008-10030, two ids apart
#define IDB_PV_STAPLE_FIRST 9988  // 9988-10006, two ids apart
#define IDB_PV_BOOKLET_STAPLE_BOTTOM 11064
#define IDB_PV_FOLD_LEFT 11012
#define IDB_PV_FOLD_CENTRE 11014
#define IDB_PV_FOLD_TOP 11016
#define IDB_PV_FOLD_MIDDLE 11052
#define IDB_PV_FINISH_ROW0 11032  // the four columns of a row, two ids apart
#define IDB_PV_FINISH_ROW1 11040
#define IDB_PV_FINISH_ROW2 11024
#define IDB_PV_FINISH_ROW3 11054
