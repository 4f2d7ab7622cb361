/*
 * Turns a tab-separated UTF-8 text source into the bytes of a string table. The first line that is
 * neither blank nor a comment fixes the languages; every later line gives a key and one text per
 * language, each decoded into code points with the escapes resolved. Only after the last line is
 * one encoding chosen for all texts, and keys and texts go to BuildStringTable, which sorts and
 * lays them out. The first offending line stops the build.
 */
#include "storage/string_source.h"

#include <algorithm>
#include <set>
#include <vector>

#include "storage/string_table.h"

namespace gl {

namespace {

// Returns false so callers can return its result directly; err may be null.
bool Fail(std::string* err, const std::string& msg) {
    if (err) *err = msg;
    return false;
}

// Always at least one column: an empty field between tabs, or a trailing tab, gives an empty
// column, so "a\t\tb" splits into a, empty, b.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// UTF-8 with the escapes resolved, as code points; false for malformed
// UTF-8 or an unknown escape.
bool Decode(const std::string& in, std::u32string* out, std::string* why) {
    out->clear();
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // Sequence length from the lead byte: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
        // continuation byte, or 0xF8 and above, as lead gives 0 and fails.
        const int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > in.size()) {
            *why = "malformed UTF-8";
            return false;
        }
        // 0x7F >> len keeps the lead byte's payload bits (0x1F, 0x0F, 0x07); C3 A9 gives 0x03,
        // then (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(in[i + k]);
            if ((t & 0xC0) != 0x80) {
                *why = "malformed UTF-8";
                return false;
            }
            cp = (cp << 6) | (t & 0x3Fu);
        }
        static const char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 a two-byte form needs),
        // values past 0x10FFFF and UTF-16 surrogates.
        if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *why = "malformed UTF-8";
            return false;
        }
        i += len;
        // Escapes apply to keys as well as texts; a backslash ending the field stays a literal
        // backslash.
        if (cp == '\\' && i < in.size()) {
            const char e = in[i];
            if (e == 't') cp = '\t';
            else if (e == 'n') cp = '\n';
            else if (e == '\\') cp = '\\';
            else {
                *why = "unknown escape \\";
                why->push_back(e);
                return false;
            }
            ++i;
        }
        out->push_back(cp);
    }
    return true;
}

bool FitsLatin1(const std::u32string& t) {
    return std::all_of(t.begin(), t.end(), [](char32_t c) { return c <= 0xFF; });
}

std::string Latin1Of(const std::u32string& t) { return std::string(t.begin(), t.end()); }

std::string Utf8Of(const std::u32string& t) {
    std::string out;
    for (char32_t c : t) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

bool StringTableFromSource(std::string_view text, const std::string& src, std::string* out,
                           std::string* err) {
    std::vector<std::string> langs, keys;
    // Texts as code points: stored as Latin-1 when every one fits, as in
    // every table made before; else all as UTF-8 in a table marked so.
    std::vector<std::vector<std::u32string>> texts;
    bool wide = false;
    std::set<std::string> seen;
    // lineNo counts every physical line, skipped ones included, so messages point at the line as
    // an editor numbers it.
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
        // The first column here is ignored; names are limited to 31 bytes so each fits the 32-byte
        // field with its terminating zero.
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
        std::u32string decoded;
        if (!Decode(cols[0], &decoded, &why)) return Fail(err, where + ": key has " + why);
        if (!FitsLatin1(decoded)) return Fail(err, where + ": key has a character outside Latin-1");
        key = Latin1Of(decoded);
        if (key.empty()) return Fail(err, where + ": empty key");
        // Duplicates are found with A to Z folded, as CompareKeys orders keys, so the binary
        // search never meets two equal keys; "Menu" and "menu" clash, while letters above ASCII
        // are not folded.
        std::string folded = key;
        for (char& c : folded) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (!seen.insert(folded).second) return Fail(err, where + ": duplicate key \"" + cols[0] + "\"");
        // cols is never empty, so the subtraction cannot wrap; with three languages and one text,
        // cols.size() is 2 and langs[1] is named as missing.
        if (cols.size() - 1 < langs.size()) {
            return Fail(err, where + ": key \"" + cols[0] + "\" lacks a text for " + langs[cols.size() - 1]);
        }
        if (cols.size() - 1 > langs.size()) {
            return Fail(err, where + ": key \"" + cols[0] + "\" has more texts than languages");
        }
        keys.push_back(key);
        for (size_t l = 0; l < langs.size(); ++l) {
            std::u32string t;
            if (!Decode(cols[l + 1], &t, &why)) {
                return Fail(err, where + ": " + langs[l] + " text of \"" + cols[0] + "\" has " + why);
            }
            // Once any text needs more than Latin-1, every text in every language is stored as
            // UTF-8.
            wide = wide || !FitsLatin1(t);
            texts[l].push_back(std::move(t));
        }
    }
    if (langs.empty()) return Fail(err, src + ": no language line");
    // Keys stay Latin-1 whatever the text encoding; a language line with no keys yields a table
    // with zero keys.
    std::vector<std::vector<std::string>> stored(texts.size());
    for (size_t l = 0; l < texts.size(); ++l) {
        for (const std::u32string& t : texts[l]) stored[l].push_back(wide ? Utf8Of(t) : Latin1Of(t));
    }
    *out = BuildStringTable(langs, keys, stored, wide);
    return true;
}

}  // namespace gl
