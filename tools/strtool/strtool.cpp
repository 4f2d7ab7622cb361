// strtool: builds the string table "strings.bin" from a tab-separated UTF-8
// text source and dumps a table back to that text.
//
// Source format: lines starting with '#' and blank lines are skipped. The
// first other line names the languages: "key<TAB>Eng<TAB>Deu...". Every
// further line is one key followed by one text per language, separated by
// tabs. In texts, \t, \n and \\ stand for a tab, a line break and a
// backslash. Texts are stored as Latin-1.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "storage/string_table.h"

namespace {

const char kUsage[] =
    "usage: strtool build SOURCE.txt OUT.bin   build a string table\n"
    "       strtool dump TABLE.bin             print a table as source text\n";

int Fail(const std::string& msg) {
    std::fprintf(stderr, "strtool: %s\n", msg.c_str());
    return 1;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// UTF-8 to Latin-1 with the escapes resolved; false for a character above
// U+00FF or malformed UTF-8.
bool ToLatin1(const std::string& in, std::string* out, std::string* why) {
    out->clear();
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        unsigned cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < in.size() &&
                   (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            *why = "a character outside Latin-1 (or malformed UTF-8)";
            return false;
        }
        if (cp > 0xFF || (cp < 0x80 && c >= 0x80)) {
            *why = "a character outside Latin-1";
            return false;
        }
        if (cp == '\\' && i < in.size()) {
            char e = in[i];
            if (e == 't') cp = '\t';
            else if (e == 'n') cp = '\n';
            else if (e == '\\') cp = '\\';
            else {
                *why = std::string("unknown escape \\") + e;
                return false;
            }
            ++i;
        }
        *out += static_cast<char>(cp);
    }
    return true;
}

std::string ToUtf8Escaped(std::string_view in) {
    std::string out;
    for (char ch : in) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x80) out += ch;
        else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int Build(const std::string& src, const std::string& outPath) {
    std::string text;
    if (!platform::ReadWholeFile(src, &text)) return Fail("cannot read \"" + src + "\"");
    std::vector<std::string> langs, keys;
    std::vector<std::vector<std::string>> texts;
    std::set<std::string> seen;
    size_t lineNo = 0, pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols = SplitTabs(line);
        std::string where = src + ":" + std::to_string(lineNo);
        if (langs.empty()) {
            if (cols.size() < 2) return Fail(where + ": the first line must be \"key<TAB>Lang...\"");
            for (size_t i = 1; i < cols.size(); ++i) {
                if (cols[i].empty() || cols[i].size() > 31) {
                    return Fail(where + ": language names must be 1 to 31 characters");
                }
                langs.push_back(cols[i]);
            }
            texts.resize(langs.size());
            continue;
        }
        std::string key, why;
        if (!ToLatin1(cols[0], &key, &why)) return Fail(where + ": key has " + why);
        if (key.empty()) return Fail(where + ": empty key");
        std::string folded = key;
        for (char& c : folded) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (!seen.insert(folded).second) return Fail(where + ": duplicate key \"" + cols[0] + "\"");
        if (cols.size() - 1 < langs.size()) {
            return Fail(where + ": key \"" + cols[0] + "\" lacks a text for " + langs[cols.size() - 1]);
        }
        if (cols.size() - 1 > langs.size()) {
            return Fail(where + ": key \"" + cols[0] + "\" has more texts than languages");
        }
        keys.push_back(key);
        for (size_t l = 0; l < langs.size(); ++l) {
            std::string t;
            if (!ToLatin1(cols[l + 1], &t, &why)) {
                return Fail(where + ": " + langs[l] + " text of \"" + cols[0] + "\" has " + why);
            }
            texts[l].push_back(std::move(t));
        }
    }
    if (langs.empty()) return Fail(src + ": no language line");
    std::string bytes = gl::BuildStringTable(langs, keys, texts), err;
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
        for (uint32_t l = 0; l < t.LangCount(); ++l) line += "\t" + ToUtf8Escaped(t.TextAt(l, k));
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
