/*
 * Builds the "BfTest" engine module once from six test method tables, none with a constants hook,
 * and reports whether BRACKENFOLD_TEST is exactly "1".
 */
#include <cstdlib>
#include <cstring>

#include "script/test_parts.h"

namespace script {

EngineModule& TestModule() {
    static EngineModule m("BfTest", {
        {kTestWindowMethods, nullptr},
        {kTestPadMethods, nullptr},
        {kTestSoundMethods, nullptr},
        {kTestGfxMethods, nullptr},
        {kTestGameBaseMethods, nullptr},
        {kTestWorldMethods, nullptr},
    });
    return m;
}

bool TestModuleWanted() {
    const char* v = std::getenv("BRACKENFOLD_TEST");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace script
