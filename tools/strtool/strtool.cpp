// strtool: builds the string table "strings.bin" from a tab-separated UTF-8
// text source and dumps a table back to that text.
//
// Source format: lines starting with '#' and blank lines are skipped. The
// first other line names the languages: "key<TAB>Eng<TAB>Deu...". Every
// further line is one key followed by one text per language, separated by
// tabs. In texts, \t, \n and \\ stand for a tab, a line break and a
// backslash. Texts are stored as Latin-1 when all of them fit, else all as
// UTF-8 in a table marked so, which StrHost returns in any language.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "storage/string_source.h"
#include "storage/string_table.h"

namespace {

const char kUsage[] =
    "usage: strtool build SOURCE.txt OUT.bin   build a string table\n"
    "       strtool dump TABLE.bin             print a table as source text\n";

int Fail(const std::string& msg) {
    std::fprintf(stderr, "strtool: %s\n", msg.c_str());
    return 1;
}

// Latin-1 (or, with `utf8`, UTF-8) text as escaped UTF-8.
std::string ToUtf8Escaped(std::string_view in, bool utf8 = false) {
    std::string out;
    for (char ch : in) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x80 || utf8) out += ch;
        else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int Build(const std::string& src, const std::string& outPath) {
    std::string text, bytes, err;
    if (!platform::ReadWholeFile(src, &text)) return Fail("cannot read \"" + src + "\"");
    if (!gl::StringTableFromSource(text, src, &bytes, &err)) return Fail(err);
    if (!platform::WriteFileAtomic(outPath, bytes, &err)) return Fail(err);
    return 0;
}

int Dump(const std::string& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes)) return Fail("cannot read \"" + path + "\"");
    gl::StringTable t;
    if (!t.Load(bytes, nullptr)) return Fail("\"" + path + "\" is not a valid string table");
    std::string line = "key";
    for (uint32_t l = 0; l < t.LangCount(); ++l) line += "\t" + ToUtf8Escaped(t.LangName(l));
    std::printf("%s\n", line.c_str());
    for (uint32_t k = 0; k < t.KeyCount(); ++k) {
        line = ToUtf8Escaped(t.KeyAt(k));
        for (uint32_t l = 0; l < t.LangCount(); ++l) line += "\t" + ToUtf8Escaped(t.TextAt(l, k), t.Utf8());
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (!a.empty() && (a[0] == "--help" || a[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (a.size() == 3 && a[0] == "build") return Build(a[1], a[2]);
    if (a.size() == 2 && a[0] == "dump") return Dump(a[1]);
    std::fputs(kUsage, stderr);
    return 2;
}
