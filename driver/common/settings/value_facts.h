// Facts about settings values that the pages, the preview, the constraint check and the rendering
// core all test: each is written here once.
#pragma once

#include "common/settings/oemdev.h"

// The N-up codes 7, 8 and 9 are posters (one page over 2 x 2, 3 x 3 or 4 x 4 sheets), not N-up.
constexpr bool IsPosterNup(LONG nup) { return nup >= 7 && nup <= 9; }

// The settings print a poster: N-up on, with a poster code.
inline bool PrintsPoster(const OEMDEV& s) { return s.bNup && IsPosterNup(s.nNup); }
