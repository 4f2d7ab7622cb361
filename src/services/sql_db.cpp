// SQL databases over SQLite 3. Connections close with sqlite3_close_v2, so
// a statement that outlives its database never touches freed memory: the
// connection lingers until the last statement is finalized, and the
// statement refuses to step once its database object has let go of it.
#include "services/sql_db.h"

#include <sqlite3.h>

namespace svc {

namespace {

std::string MessageOf(sqlite3* db) {
    const char* m = db ? sqlite3_errmsg(db) : nullptr;
    return (m && *m) ? std::string(m) : std::string("database error");
}

bool StepOk(int rc) { return rc == SQLITE_ROW || rc == SQLITE_DONE; }

}  // namespace

namespace {

// The tokens of SQLite's own completeness check (sqlite3_complete), which
// knows about quotes, comments and trigger bodies.
enum Tok { kTkSemi, kTkWs, kTkOther, kTkExplain, kTkCreate, kTkTemp, kTkTrigger, kTkEnd };

bool IdChar(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '$' || c >= 0x80; }

bool WordIs(std::string_view w, std::string_view k) {
    if (w.size() != k.size()) return false;
    for (size_t i = 0; i < w.size(); ++i) {
        if ((static_cast<unsigned char>(w[i]) | 0x20) != static_cast<unsigned char>(k[i])) return false;
    }
    return true;
}

}  // namespace

size_t SqlStatementLength(std::string_view sql) {
    // One pass of sqlite3_complete's state machine: the statement ends at the
    // first ';' after which the text so far is complete (outside quotes,
    // comments and a trigger's BEGIN ... END). Asking sqlite3_complete about
    // each prefix instead walks the text once per ';': an unterminated quote
    // followed by many ';' made that quadratic.
    static const uint8_t kTrans[8][8] = {
        // SEMI WS OTHER EXPLAIN CREATE TEMP TRIGGER END
        {1, 0, 2, 3, 4, 2, 2, 2},  // 0 invalid
        {1, 1, 2, 3, 4, 2, 2, 2},  // 1 start
        {1, 2, 2, 2, 2, 2, 2, 2},  // 2 normal
        {1, 3, 3, 2, 4, 2, 2, 2},  // 3 explain
        {1, 4, 2, 2, 2, 4, 5, 2},  // 4 create
        {6, 5, 5, 5, 5, 5, 5, 5},  // 5 trigger
        {6, 6, 5, 5, 5, 5, 5, 7},  // 6 semi (inside a trigger)
        {1, 7, 5, 5, 5, 5, 5, 5},  // 7 end
    };
    const size_t n = sql.size();
    uint8_t state = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        Tok tok = kTkOther;
        switch (c) {
        case '\0':
            return n;  // SQLite reads no further either
        case ';':
            tok = kTkSemi;
            ++i;
            break;
        case ' ': case '\r': case '\t': case '\n': case '\f':
            tok = kTkWs;
            ++i;
            break;
        case '/':
            if (i + 1 < n && sql[i + 1] == '*') {
                const size_t end = sql.find("*/", i + 2);
                if (end == std::string_view::npos) return n;  // an open comment: no end
                i = end + 2;
                tok = kTkWs;
            } else {
                ++i;
            }
            break;
        case '-':
            if (i + 1 < n && sql[i + 1] == '-') {
                const size_t end = sql.find('\n', i + 2);
                if (end == std::string_view::npos) return n;
                i = end + 1;
                tok = kTkWs;
            } else {
                ++i;
            }
            break;
        case '[':
        case '`':
        case '"':
        case '\'': {
            // A doubled quote inside reads as two strings in a row, which
            // changes nothing here.
            const size_t end = sql.find(c == '[' ? ']' : char(c), i + 1);
            if (end == std::string_view::npos) return n;  // an open quote: no end
            i = end + 1;
            break;
        }
        default:
            if (IdChar(c)) {
                const size_t start = i;
                while (i < n && IdChar(static_cast<unsigned char>(sql[i]))) ++i;
                const std::string_view w = sql.substr(start, i - start);
                if (WordIs(w, "create")) tok = kTkCreate;
                else if (WordIs(w, "trigger")) tok = kTkTrigger;
                else if (WordIs(w, "temp") || WordIs(w, "temporary")) tok = kTkTemp;
                else if (WordIs(w, "end")) tok = kTkEnd;
                else if (WordIs(w, "explain")) tok = kTkExplain;
            } else {
                ++i;
            }
            break;
        }
        state = kTrans[state][tok];
        if (tok == kTkSemi && state == 1) return i;
    }
    return n;
}

bool SqlDatabase::Open(const std::string& path) {
    Close();
    sqlite3* db = nullptr;
    // Paths are used as given: a library built to read URIs everywhere would
    // take "file:..." as one (with its own query parameters), so such a
    // relative path is named from the current folder instead.
    const std::string plain = path.compare(0, 5, "file:") == 0 ? "./" + path : path;
    const int rc = sqlite3_open_v2(plain.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);  // a handle comes back even on failure
        return false;
    }
    db_ = db;
    return true;
}

void SqlDatabase::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlDatabase::Query(std::string_view sql, SqlStatement* out, std::string* err) {
    out->Finalize();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        *err = MessageOf(db_);
        return false;
    }
    if (!stmt) return true;  // nothing but blanks or comments
    const int rc = sqlite3_step(stmt);
    if (!StepOk(rc)) {
        *err = MessageOf(db_);
        sqlite3_finalize(stmt);
        return false;
    }
    out->stmt_ = stmt;
    out->rowWaiting_ = rc == SQLITE_ROW;
    return true;
}

bool SqlDatabase::Batch(std::string_view sql, bool ignoreErrors, std::string* err) {
    while (!sql.empty()) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
        size_t used = tail ? static_cast<size_t>(tail - sql.data()) : sql.size();
        if (rc != SQLITE_OK) {
            if (!ignoreErrors) {
                *err = MessageOf(db_);
                return false;
            }
            // Where the compiler stopped is not always the statement's end:
            // skip the whole statement.
            used = SqlStatementLength(sql);
        } else if (stmt) {
            const int step = sqlite3_step(stmt);
            if (!StepOk(step) && !ignoreErrors) {
                *err = MessageOf(db_);
                sqlite3_finalize(stmt);
                return false;
            }
            sqlite3_finalize(stmt);
        }
        if (used == 0 || used > sql.size()) break;  // no progress: the rest holds no statement
        sql.remove_prefix(used);
    }
    return true;
}

int64_t SqlDatabase::LastRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::vector<SqlValue> SqlStatement::Row() const {
    std::vector<SqlValue> row;
    if (!RowWaiting()) return row;
    const int n = sqlite3_column_count(stmt_);
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const unsigned char* text = sqlite3_column_text(stmt_, i);
        if (!text) {
            row.emplace_back();
            continue;
        }
        row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                     static_cast<size_t>(sqlite3_column_bytes(stmt_, i))));
    }
    return row;
}

bool SqlStatement::Next(const sqlite3* db) {
    if (!RowWaiting()) return false;
    rowWaiting_ = false;
    if (db == nullptr || sqlite3_db_handle(stmt_) != db) return false;
    const int rc = sqlite3_step(stmt_);
    rowWaiting_ = rc == SQLITE_ROW;
    // A damaged page or a lost file is an error, not the end of the rows.
    if (!StepOk(rc)) error_ = MessageOf(sqlite3_db_handle(stmt_));
    return rowWaiting_;
}

std::string SqlStatement::ErrorTake() {
    std::string e;
    e.swap(error_);
    return e;
}

void SqlStatement::Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    rowWaiting_ = false;
    error_.clear();
}

}  // namespace svc
