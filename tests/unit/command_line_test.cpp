/*
 * Checks two command-line helpers against case tables: which single argument asks for the
 * configuration dialog, and how a whole line splits into arguments with quotes, doubled quotes,
 * unterminated quotes and runs of spaces.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

TEST(CommandLine, DialogFlag) {
    struct Case {
        const char* arg;
        bool want;
    } cases[] = {
        {"-c", true},  {"/C", true},  {"\\c", true}, {"-cx", true}, {"-Config", true},
        {"c", false},  {"-", false},  {"-x", false}, {"", false},   {nullptr, false},
        {"--c", false},
    };
    for (const Case& c : cases) {
        // On failure the argument is printed, with "(none)" in place of a null pointer, since
        // streaming a null char pointer is undefined.
        EXPECT_EQ(app::DialogFlagWanted(c.arg), c.want) << (c.arg ? c.arg : "(none)");
    }
}

TEST(CommandLine, QuoteSplitting) {
    using V = std::vector<std::string>;
    struct Case {
        const char* line;
        V want;
    } cases[] = {
        {R"(C:\Games\pelk.exe plain "two words" "say ""hi""")",
         V{R"(C:\Games\pelk.exe)", "plain", "two words", "say \"hi\""}},
        {"", V{}},
        {"   ", V{}},
        {"  a   b  ", V{"a", "b"}},
        {R"("unterminated quote)", V{"unterminated quote"}},
        {R"("" x)", V{"", "x"}},
        {R"(a"b c)", V{"a\"b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::SplitCommandLine(c.line), c.want) << c.line;
}

}  // namespace
