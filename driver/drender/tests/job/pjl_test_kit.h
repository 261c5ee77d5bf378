// A PDEV with the command templates of a test model: ZUNTAR_M.VPD compiled from the given template
// sections, and the sample model ZUNTAR_D.VPD (with edits) with its key setting, in a folder of
// their own whose module becomes the rendering core's.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "drender/tests/xl_test_kit.h"

namespace pjltest {

using Edits = std::vector<std::pair<std::string, std::string>>;

class PjlTest : public xltest::PdevTest {
protected:
    void TearDown() override;
    // `sections`: the source of the template sections (PJL_StartCommand, PJL_EndCommand, ...).
    void UseModel(const std::string& sections, const Edits& modelEdits = {});
    // Expands one template and gives back the bytes written (the line, or nothing).
    std::string Expand(const std::string& text, BOOL* result = nullptr);

    std::string dir;
    HMODULE module = nullptr;
    bool modelLoaded = false;
    bool templatesLoaded = false;
};

}  // namespace pjltest
