#include "storage/string_source.h"

#include <set>
#include <vector>

#include "storage/string_table.h"

namespace gl {

namespace {

bool Fail(std::string* err, const std::string& msg) {
    if (err) *err = msg;
    return false;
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

}  // namespace

bool StringTableFromSource(std::string_view text, const std::string& src, std::string* out,
                           std::string* err) {
    std::vector<std::string> langs, keys;
    std::vector<std::vector<std::string>> texts;
    std::set<std::string> seen;
    size_t lineNo = 0, pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols = SplitTabs(line);
        std::string where = src + ":" + std::to_string(lineNo);
        if (langs.empty()) {
            if (cols.size() < 2) return Fail(err, where + ": the first line must be \"key<TAB>Lang...\"");
            for (size_t i = 1; i < cols.size(); ++i) {
                if (cols[i].empty() || cols[i].size() > 31) {
                    return Fail(err, where + ": language names must be 1 to 31 characters");
                }
                langs.push_back(cols[i]);
            }
            texts.resize(langs.size());
            continue;
        }
        std::string key, why;
        if (!ToLatin1(cols[0], &key, &why)) return Fail(err, where + ": key has " + why);
        if (key.empty()) return Fail(err, where + ": empty key");
        std::string folded = key;
        for (char& c : folded) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (!seen.insert(folded).second) return Fail(err, where + ": duplicate key \"" + cols[0] + "\"");
        if (cols.size() - 1 < langs.size()) {
            return Fail(err, where + ": key \"" + cols[0] + "\" lacks a text for " + langs[cols.size() - 1]);
        }
        if (cols.size() - 1 > langs.size()) {
            return Fail(err, where + ": key \"" + cols[0] + "\" has more texts than languages");
        }
        keys.push_back(key);
        for (size_t l = 0; l < langs.size(); ++l) {
            std::string t;
            if (!ToLatin1(cols[l + 1], &t, &why)) {
                return Fail(err, where + ": " + langs[l] + " text of \"" + cols[0] + "\" has " + why);
            }
            texts[l].push_back(std::move(t));
        }
    }
    if (langs.empty()) return Fail(err, src + ": no language line");
    *out = BuildStringTable(langs, keys, texts);
    return true;
}

}  // namespace gl
