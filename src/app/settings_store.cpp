/*
 * Stores a settings key as a line-based text file and keeps one parsed copy per file path in
 * memory. SettingsKey holds values in first-written order with an index keyed by case-folded name.
 * Format writes a header line, two comment lines and one line per value, and Parse reverses that
 * through LineReader and ParseValueLine. KeyFileView and KeyFileRead go through Refresh, which
 * rereads a file only when its identity changed and renames a damaged one aside. KeyFileChange
 * takes a lock file shared between processes, then the in-process mutex, refreshes, applies the
 * change and writes atomically unless the formatted text is unchanged.
 */
#include "app/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/store_file.h"

namespace app {

namespace fs = std::filesystem;

const char kGameKeyPath[] = "SOFTWARE\\Falchery\\pelk";

namespace {

const char kHeader[] = "brackenfold-settings 1";
// The header without its version, so Parse can tell a store of another version from a file that is
// no store at all.
const char kHeaderWord[] = "brackenfold-settings";

// Folds one byte to lower case: 'A' (0x41) becomes 0x61 and Latin-1 0xC0 becomes 0xE0. Every other
// byte, including those already lower case and any byte of a multi-byte UTF-8 sequence outside
// 0xC0..0xDE, is returned unchanged.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Latin-1 capitals À..Þ except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

// Builds the key under which index_ stores a name. It uses the same FoldCase as ValueNamesEqual,
// so two names share an index entry exactly when ValueNamesEqual holds for them.
std::string FoldedName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return out;
}

// Lower-case digits, so Format always writes lower-case hex; HexDigit still accepts both cases
// when reading.
const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Quoted text: printable ASCII as it is, everything else escaped, so the
// file is plain ASCII and one value always stays on one line.
void AppendQuoted(std::string* out, std::string_view bytes) {
    *out += '"';
    // Example: the byte 0x0A becomes the four characters \x0a and a quote becomes \" which Quoted
    // reads back to the same bytes.
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            *out += '\\';
            *out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            *out += ch;
        } else {
            *out += "\\x";
            *out += kHex[c >> 4];
            *out += kHex[c & 15];
        }
    }
    *out += '"';
}

// Reads one line of the file; `pos` walks along it.
class LineReader {
public:
    // Only views the line, so the text passed in must outlive the reader.
    explicit LineReader(std::string_view line) : s_(line) {}

    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool AtEnd() const { return pos_ >= s_.size(); }
    // Reads without a bounds check; every caller tests AtEnd first.
    char Peek() const { return s_[pos_]; }
    bool Take(char c) {
        if (AtEnd() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // Takes only lower-case ASCII letters, so a type such as "utf8" stops before its digit and
    // ParseValueLine has to take the '8' itself.
    std::string_view Word() {
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= 'a' && s_[pos_] <= 'z') ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // A quoted text after its opening quote.
    bool Quoted(std::string* out, std::string* err) {
        // Stops at the first unescaped quote and leaves pos_ just after it. Besides the escapes
        // AppendQuoted writes, \n and \t are accepted. Raw bytes of 0x80 and above pass through as
        // they are.
        for (;;) {
            if (AtEnd()) return Fail(err, "unterminated quoted text");
            unsigned char c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return true;
            if (c == '\\') {
                if (AtEnd()) return Fail(err, "unterminated quoted text");
                char e = s_[pos_++];
                if (e == '\\' || e == '"') {
                    *out += e;
                } else if (e == 'n') {
                    *out += '\n';
                } else if (e == 't') {
                    *out += '\t';
                } else if (e == 'x') {
                    // Both digits are checked before pos_ moves, so "\x4" at the end of the line
                    // fails instead of reading past it.
                    int hi = pos_ < s_.size() ? HexDigit(s_[pos_]) : -1;
                    int lo = pos_ + 1 < s_.size() ? HexDigit(s_[pos_ + 1]) : -1;
                    if (hi < 0 || lo < 0) return Fail(err, "\\x needs two hex digits");
                    *out += static_cast<char>(hi * 16 + lo);
                    pos_ += 2;
                } else {
                    return Fail(err, "unknown escape in quoted text");
                }
            } else if (c < 0x20 || c == 0x7F) {
                return Fail(err, "control character in quoted text");
            } else {
                *out += static_cast<char>(c);
            }
        }
    }

    // Consumes the rest of the line, so ParseValueLine needs no trailing-text check for binary
    // values. A line with no pairs gives empty data.
    bool HexBytes(std::string* out, std::string* err) {
        for (;;) {
            SkipSpace();
            if (AtEnd()) return true;
            int hi = HexDigit(s_[pos_]);
            int lo = pos_ + 1 < s_.size() ? HexDigit(s_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) return Fail(err, "binary data must be hex byte pairs");
            pos_ += 2;
            // Each pair must end at a space, tab or the line end, so "0a0b" is refused rather than
            // read as two bytes.
            if (!AtEnd() && s_[pos_] != ' ' && s_[pos_] != '\t') {
                return Fail(err, "binary data must be hex byte pairs");
            }
            *out += static_cast<char>(hi * 16 + lo);
        }
    }

    // Checks the range after every digit, so a long run of digits cannot overflow v. For example,
    // "4294967295" passes and "4294967296" fails.
    bool Number(uint32_t* out, std::string* err) {
        uint64_t v = 0;
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            v = v * 10 + static_cast<uint64_t>(s_[pos_] - '0');
            if (v > 0xFFFFFFFFu) return Fail(err, "dword out of range");
            ++pos_;
        }
        if (pos_ == start) return Fail(err, "dword needs a decimal number");
        *out = static_cast<uint32_t>(v);
        return true;
    }

    // Always false, so callers can write `return Fail(...)`.
    static bool Fail(std::string* err, const char* why) {
        *err = why;
        return false;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

// One value line. False with the reason in `err`.
bool ParseValueLine(LineReader& in, StoreValue* v, std::string* err) {
    // On failure, `v` may hold part of the name or data; Parse discards it together with the whole
    // key.
    if (!in.Take('"')) return LineReader::Fail(err, "a value line starts with a quoted name");
    if (!in.Quoted(&v->name, err)) return false;
    in.SkipSpace();
    if (!in.Take('=')) return LineReader::Fail(err, "'=' expected after the name");
    in.SkipSpace();
    std::string_view type = in.Word();
    if (type == "utf" && !in.AtEnd() && in.Peek() == '8') {
        in.Take('8');
        type = "utf8";
    }
    if (type == "binary") {
        v->type = ValueType::kBinary;
        // A word such as "binary" followed directly by another character, e.g. "binary1", is
        // refused instead of having that character read as data.
        if (!in.AtEnd() && in.Peek() != ' ' && in.Peek() != '\t') {
            return LineReader::Fail(err, "unknown value type");
        }
        return in.HexBytes(&v->data, err);
    }
    in.SkipSpace();
    if (type == "string" || type == "utf8") {
        v->type = type == "utf8" ? ValueType::kUtf8String : ValueType::kString;
        if (!in.Take('"')) return LineReader::Fail(err, "string data must be quoted");
        if (!in.Quoted(&v->data, err)) return false;
    } else if (type == "dword") {
        v->type = ValueType::kDword;
        uint32_t n = 0;
        if (!in.Number(&n, err)) return false;
        // Stores the number little-endian: 258 gives the bytes 02 01 00 00.
        for (int i = 0; i < 4; ++i) v->data += static_cast<char>((n >> (8 * i)) & 0xFF);
    } else {
        return LineReader::Fail(err, "unknown value type");
    }
    in.SkipSpace();
    if (!in.AtEnd()) return LineReader::Fail(err, "unexpected text after the value");
    return true;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    char buf[32] = "unknown-time";
    // If gmtime fails, the stamp stays "unknown-time". Otherwise it is the year, month and day, a
    // hyphen, then the hour, minute and second, all digits.
    if (const std::tm* tm = std::gmtime(&now)) std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", tm);
    return buf;
}

}  // namespace

// Names of different byte length are never equal, even if they differ only in case.
bool ValueNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

const StoreValue* SettingsKey::Find(std::string_view name) const {
    auto it = index_.find(FoldedName(name));
    return it == index_.end() ? nullptr : &values_[it->second];
}

void SettingsKey::Set(std::string_view name, ValueType type, std::string data) {
    // The index entry is added first, pointing at the slot push_back is about to fill. An existing
    // name keeps its first spelling and position; only its type and data change.
    auto [it, added] = index_.try_emplace(FoldedName(name), values_.size());
    if (!added) {
        StoreValue& v = values_[it->second];
        v.type = type;
        v.data = std::move(data);
        return;
    }
    try {
        values_.push_back(StoreValue{std::string(name), type, std::move(data)});
    } catch (...) {
        // Keeps index_ and values_ in step if push_back throws, so no index entry points past the
        // end of values_.
        index_.erase(it);
        throw;
    }
}

void SettingsKey::SetBinary(std::string_view name, std::string_view bytes) {
    Set(name, ValueType::kBinary, std::string(bytes));
}

void SettingsKey::SetString(std::string_view name, std::string_view bytes, bool utf8) {
    Set(name, utf8 ? ValueType::kUtf8String : ValueType::kString, std::string(bytes));
}

void SettingsKey::SetDword(std::string_view name, uint32_t value) {
    std::string data;
    for (int i = 0; i < 4; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
    Set(name, ValueType::kDword, std::move(data));
}

// Values come out in values_ order. The output has no CR characters and ends with a newline.
std::string SettingsKey::Format() const {
    std::string out = kHeader;
    out +=
        "\n# One value a line: \"name\" = binary HEX BYTES | string \"TEXT\" | utf8 \"TEXT\" | dword NUMBER\n"
        "# In quotes \\\\, \\\" and \\xHH stand for a backslash, a quote and any byte.\n";
    for (const StoreValue& v : values_) {
        AppendQuoted(&out, v.name);
        switch (v.type) {
        case ValueType::kBinary:
            out += " = binary";
            for (char ch : v.data) {
                unsigned char c = static_cast<unsigned char>(ch);
                out += ' ';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
            break;
        case ValueType::kString:
        case ValueType::kUtf8String:
            out += v.type == ValueType::kString ? " = string " : " = utf8 ";
            AppendQuoted(&out, v.data);
            break;
        case ValueType::kDword: {
            uint32_t n = 0;
            // Data shorter than four bytes gives the number from the bytes present, so the output
            // is always a valid dword line.
            for (size_t i = 0; i < 4 && i < v.data.size(); ++i) {
                n |= static_cast<uint32_t>(static_cast<unsigned char>(v.data[i])) << (8 * i);
            }
            out += " = dword " + std::to_string(n);
            break;
        }
        }
        out += '\n';
    }
    return out;
}

bool SettingsKey::Parse(std::string_view text, SettingsKey* out, std::string* err) {
    *out = SettingsKey();
    SettingsKey key;
    size_t lineNo = 0;
    size_t pos = 0;
    // A final newline does not start another line, because the loop stops when pos reaches the
    // end. A trailing CR is dropped so files with CRLF line ends still parse.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string why;
        if (lineNo == 1) {
            if (line == kHeader) continue;
            // sizeof counts the terminating null, hence the minus one. A first line such as
            // "<header word> 2" gives "unsupported version"; anything else gives "not a settings
            // store".
            why = line.substr(0, sizeof kHeaderWord - 1) == kHeaderWord ? "unsupported version"
                                                                          : "not a settings store";
        } else {
            LineReader in(line);
            in.SkipSpace();
            // Blank lines and lines whose first non-blank character is '#' are skipped, but only
            // after the first line.
            if (in.AtEnd() || in.Peek() == '#') continue;
            StoreValue v{{}, ValueType::kBinary, {}};
            if (ParseValueLine(in, &v, &why)) {
                // Names are compared case-folded, so "Level" and "level" in one file are refused
                // as a duplicate.
                if (key.index_.try_emplace(FoldedName(v.name), key.values_.size()).second) {
                    key.values_.push_back(std::move(v));
                    continue;
                }
                why = "a value name appears twice";
            }
        }
        *err = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    }
    if (lineNo == 0) {
        *err = "empty file";
        return false;
    }
    *out = std::move(key);
    return true;
}

std::string StoreRootDir(StoreRoot root) {
    return root == StoreRoot::kUser ? platform::ConfigHome() : platform::SystemConfigDir();
}

// Splits on backslashes and drops a leading SOFTWARE part in any case, but not when it is the only
// part. Example: root "/r" and "SOFTWARE\A\b" give "/r/A/b.reg".
std::string KeyFilePath(const std::string& rootDir, std::string_view keyPath) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    for (;;) {
        size_t end = keyPath.find('\\', pos);
        parts.push_back(keyPath.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    if (parts.size() > 1 && ValueNamesEqual(parts.front(), "SOFTWARE")) parts.erase(parts.begin());
    std::string path = rootDir;
    for (std::string_view p : parts) {
        // The key path is the engine's own constant; refuse anything that
        // would not stay a plain folder or file name below the root.
        if (p.empty() || p == "." || p == ".." || p.find('/') != std::string_view::npos ||
            p.find('\0') != std::string_view::npos) {
            // An empty string means no usable file. A trailing or doubled backslash gives an empty
            // part and so also lands here.
            return {};
        }
        path += '/';
        path += p;
    }
    return path + ".reg";
}


namespace {

// One key file as last read or written by this process.
struct HeldKey {
    // False whenever the held data may differ from the file, which forces Refresh to read it
    // again.
    bool current = false;  // `key` and `exists`/`id` describe the file on disk
    bool exists = false;
    platform::FileIdentity id;
    SettingsKey key;
};

// Guards the map returned by Held and every HeldKey in it.
std::mutex g_heldMutex;
std::unordered_map<std::string, HeldKey>& Held() {
    static std::unordered_map<std::string, HeldKey> held;
    return held;
}

std::string ErrorText(int error) { return std::strerror(error); }

// Renames a damaged file aside with one line on stderr.
KeyReadResult SetAside(const std::string& file, const std::string& why) {
    std::error_code ec;
    std::string aside = file + ".corrupt-" + UtcStamp();
    // While a name is taken, tries the same stamp with "-2", "-3" and so on. UtcStamp is called
    // again each time, so the second can change between tries.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) {
        aside = file + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        std::fprintf(stderr,
                     "brackenfold: settings store \"%s\" is unreadable (%s) and cannot be moved "
                     "aside (%s); defaults used, the file is left as it is\n",
                     file.c_str(), why.c_str(), ec.message().c_str());
        return KeyReadResult::kStuck;
    }
    std::fprintf(stderr, "brackenfold: settings store \"%s\" is unreadable (%s); kept as \"%s\", defaults used\n",
                 file.c_str(), why.c_str(), aside.c_str());
    return KeyReadResult::kSetAside;
}

// Brings `h` up to date with the file. Only kRead leaves a key in `h`.
KeyReadResult Refresh(const std::string& file, HeldKey* h, int* error) {
    *error = 0;
    platform::FileIdentity id;
    int e = 0;
    std::string why;
    switch (platform::FileIdentityOf(file, &id, &e)) {
    case platform::FileStatus::kOk:
        // This shortcut skips the read only when an earlier read recorded the same identity. A
        // recorded missing file always takes the full path.
        if (h->current && h->exists && h->id == id) return KeyReadResult::kRead;
        break;
    case platform::FileStatus::kMissing:
        *h = HeldKey{true, false, {}, {}};
        return KeyReadResult::kMissing;
    case platform::FileStatus::kNotRegular:
        why = "not a regular file";
        break;
    case platform::FileStatus::kFailed:
        why = ErrorText(e);
        break;
    }
    // The held copy is dropped before reading, so a failure cannot leave a stale key marked
    // current.
    h->current = false;
    h->key = SettingsKey();
    if (why.empty()) {
        std::string text;
        // Takes the identity from the same read that produced the text, so the recorded id matches
        // what was parsed.
        switch (platform::ReadFileWithIdentity(file, &text, &id, &e)) {
        case platform::FileStatus::kOk:
            try {
                SettingsKey key;
                if (SettingsKey::Parse(text, &key, &why)) {
                    *h = HeldKey{true, true, id, std::move(key)};
                    return KeyReadResult::kRead;
                }
            } catch (const std::bad_alloc&) {
                e = ENOMEM;
                why = ErrorText(e);
            }
            break;
        case platform::FileStatus::kMissing:
            *h = HeldKey{true, false, {}, {}};
            return KeyReadResult::kMissing;
        case platform::FileStatus::kNotRegular:
            why = "not a regular file";
            break;
        case platform::FileStatus::kFailed:
            why = ErrorText(e);
            break;
        }
    }
    // A passing failure says nothing about the file: it stays where it is.
    if (e != 0 && platform::IsTransientError(e)) {
        *error = e;
        return KeyReadResult::kFailed;
    }
    return SetAside(file, why);
}

// Given to `use` for every result other than kRead.
const SettingsKey kEmptyKey;

}  // namespace

// The mutex is held while `use` runs, so `use` sees h.key directly. Calling any function here that
// locks g_heldMutex from inside `use` would lock the same std::mutex twice.
KeyReadResult KeyFileView(const std::string& file, const std::function<void(const SettingsKey&)>& use,
                          int* error) {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    HeldKey& h = Held()[file];
    int e = 0;
    KeyReadResult r = Refresh(file, &h, &e);
    if (error) *error = e;
    use(r == KeyReadResult::kRead ? h.key : kEmptyKey);
    return r;
}

KeyReadResult KeyFileRead(const std::string& file, SettingsKey* key, int* error) {
    *key = SettingsKey();
    return KeyFileView(file, [&](const SettingsKey& k) { *key = k; }, error);
}

bool KeyFileChange(const std::string& file, const std::function<void(SettingsKey&)>& change, std::string* err,
                   int* error, bool endOnSignal) {
    int e = 0;
    // Gives EIO when the failing step left no errno.
    auto fail = [&](std::string why) {
        if (err) *err = std::move(why);
        if (error) *error = e != 0 ? e : EIO;
        return false;
    };
    if (file.empty()) {
        e = ENOENT;
        return fail("no settings file");
    }
    fs::path dir = fs::path(file).parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        e = ec.value();
        return fail("cannot create \"" + dir.string() + "\": " + ec.message());
    }
    // Other processes writing the same key wait here, so each one changes
    // the values it means to on top of the others' latest file.
    platform::FileLock fileLock;
    // The file lock is taken before g_heldMutex, so other threads of this process can still read
    // held keys while this one waits on another process.
    if (!fileLock.Acquire(file + ".lock", &e, kKeyLockWaitMs, endOnSignal)) {
        if (e == ETIMEDOUT) {
            return fail("settings store \"" + file + "\" is locked by another process (waited " +
                        std::to_string(kKeyLockWaitMs / 1000) + " s)");
        }
        return fail("cannot lock \"" + file + "\": " + ErrorText(e));
    }

    std::lock_guard<std::mutex> lock(g_heldMutex);
    HeldKey& h = Held()[file];
    // kRead, kMissing and kSetAside go on. Only kRead leaves values in h.key; the other two start
    // `change` from an empty key.
    switch (Refresh(file, &h, &e)) {
    case KeyReadResult::kStuck:
        e = EIO;
        return fail("the damaged settings store \"" + file + "\" is left as it is");
    case KeyReadResult::kFailed:
        return fail("settings store \"" + file + "\" cannot be read now: " + ErrorText(e));
    default:
        break;
    }
    // A change that leaves the stored values as they are (a game ending
    // with the settings it started with) writes nothing: the file already
    // says the same, and a synced write costs a visible moment at exit.
    const bool existed = h.exists;
    const bool wasCurrent = h.current;
    // Until the write succeeds the held copy does not match the file.
    h.current = false;
    std::string why;
    bool written = false;
    try {
        // The text is formatted only when the held state says a file exists. Otherwise `before`
        // stays empty and the result is always written.
        const std::string before = existed ? h.key.Format() : std::string();
        change(h.key);
        platform::RemoveStaleTemporaries(file);
        std::string text = h.key.Format();
        if (existed && text == before) {
            // Nothing was written, so the held copy still matches the file as far as it did
            // before.
            h.current = wasCurrent;
            if (error) *error = 0;
            return true;
        }
        written = platform::WriteFileAtomic(file, text, &why, &e);
    } catch (const std::bad_alloc&) {
        e = ENOMEM;
        why = "cannot write \"" + file + "\": " + ErrorText(e);
    }
    if (!written) {
        // A failed write, or a change that threw bad_alloc, leaves the held copy empty and not
        // current, so the next call reads the file again.
        h.key = SettingsKey();
        return fail(why);
    }
    int statError = 0;
    h.exists = true;
    // If the new file's identity cannot be read, current stays false and the next access rereads
    // the file instead of trusting the copy.
    h.current = platform::FileIdentityOf(file, &h.id, &statError) == platform::FileStatus::kOk;
    if (error) *error = 0;
    return true;
}

bool KeyFileWrite(const std::string& file, const SettingsKey& key, std::string* err, int* error) {
    // Replaces the whole key. An existing file whose formatted text would not change is left
    // untouched, as in KeyFileChange.
    return KeyFileChange(file, [&](SettingsKey& k) { k = key; }, err, error);
}

// Held keys are dropped under the mutex, so the next call for any file reads it from disk.
void KeyFileCacheClear() {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    Held().clear();
}

}  // namespace app
