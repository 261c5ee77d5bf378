// The rendering core's model record for tests that call the core directly: the sample model (with
// edits to its source when a test asks) in a folder of its own, read through a module loaded from
// that folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testkit/testkit.h"
#include "winplat/windows.h"

namespace rendertest {

using Edits = std::vector<std::pair<std::string, std::string>>;

// The loading of RenderModelTest for fixtures of their own: compiles the sample model with `edits`
// into a fresh folder `dir`, loads `module` from it, makes it the core's own and takes a model
// reference (`loaded`). Release undoes all of it.
struct SampleModel {
    void Load(const Edits& edits = {}, bool withDriver = false);
    void Release();
    std::string dir;
    HMODULE module = nullptr;
    bool loaded = false;
};

class RenderModelTest : public testkit::PlatformTest {
protected:
    void TearDown() override;
    // Compiles the sample model with `edits` into a fresh folder beside ZUNTAR_M.VPD and a module of
    // the driver folder (with withDriver, also ZUNTAR_C and what it loads), makes that module the
    // core's own and takes a model reference.
    void LoadModel(const Edits& edits = {}, bool withDriver = false);

    std::string dir;
    HMODULE module = nullptr;
    bool loaded = false;
};

}  // namespace rendertest
