// Libraries loaded at their first use: a table filled from a library of the system, and the errors
// that name a missing library or function and leave the table as it was.
#include <gtest/gtest.h>

#include <string>

#include "kernel/system_library.h"

namespace {

using zplat::LoadedTable;
using zplat::LoadSystemLibrary;
using zplat::LoadSystemLibraryOnce;
using zplat::SystemFunction;

struct MathCalls {
    double (*cos)(double) = nullptr;
    double (*sqrt)(double) = nullptr;
};

void StoreCos(MathCalls& t, void* a) { t.cos = reinterpret_cast<double (*)(double)>(a); }
void StoreSqrt(MathCalls& t, void* a) { t.sqrt = reinterpret_cast<double (*)(double)>(a); }

TEST(SystemLibraryTest, FillsTheTableOrNamesWhatIsMissing)
{
    const SystemFunction<MathCalls> present[] = {{"cos", StoreCos}, {"sqrt", StoreSqrt}};
    const SystemFunction<MathCalls> oneMissing[] = {{"cos", StoreCos}, {"zuntar_no_such_function", StoreSqrt}};
    struct Case {
        const char* what;
        const char* soname;
        const SystemFunction<MathCalls> (&functions)[2];
        bool ok;
        std::string error;  // the start of the error
    };
    const Case cases[] = {
        {"all present", "libm.so.6", present, true, ""},
        {"library missing", "libzuntar-missing.so.0", present, false, "cannot load libzuntar-missing.so.0: "},
        {"function missing", "libm.so.6", oneMissing, false, "libm.so.6 has no function zuntar_no_such_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MathCalls calls;
        std::string error;
        ASSERT_EQ(LoadSystemLibrary(c.soname, c.functions, &calls, &error), c.ok) << error;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (c.ok) {
            ASSERT_NE(calls.cos, nullptr);
            ASSERT_NE(calls.sqrt, nullptr);
            EXPECT_EQ(calls.cos(0.0), 1.0);
            EXPECT_EQ(calls.sqrt(16.0), 4.0);
        } else {
            EXPECT_EQ(calls.cos, nullptr) << "a table that could not be filled was changed";
            EXPECT_EQ(calls.sqrt, nullptr);
        }
    }
}

// One place that loads libm's table once, counting the calls of its `then`.
int g_thenCalls = 0;

const LoadedTable<MathCalls>& LoadMathOnce()
{
    static constexpr SystemFunction<MathCalls> functions[] = {ZPLAT_SYSTEM_FUNCTION(MathCalls, "", cos)
                                                                  ZPLAT_SYSTEM_FUNCTION(MathCalls, "", sqrt)};
    return LoadSystemLibraryOnce("libm.so.6", functions, [](const LoadedTable<MathCalls>& l) {
        ++g_thenCalls;
        EXPECT_TRUE(l.ok) << l.error;
    });
}

TEST(SystemLibraryTest, OncePerProcessAndHandedToThen)
{
    const LoadedTable<MathCalls>& first = LoadMathOnce();
    const LoadedTable<MathCalls>& second = LoadMathOnce();
    EXPECT_EQ(&first, &second) << "loaded again";
    EXPECT_EQ(g_thenCalls, 1);
    ASSERT_NE(first.Calls(), nullptr) << first.error;
    EXPECT_EQ(first.Calls()->cos(0.0), 1.0);
    EXPECT_EQ(first.Calls()->sqrt(16.0), 4.0);
}

}  // namespace
