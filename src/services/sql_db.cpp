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

size_t SqlStatementLength(std::string_view sql) {
    // sqlite3_complete knows about quotes, comments and trigger bodies; the
    // first ';' after which the text so far is complete ends the statement.
    std::string prefix;
    for (size_t at = sql.find(';'); at != std::string_view::npos; at = sql.find(';', at + 1)) {
        prefix.assign(sql.substr(0, at + 1));
        if (sqlite3_complete(prefix.c_str())) return at + 1;
    }
    return sql.size();
}

bool SqlDatabase::Open(const std::string& path) {
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
    rowWaiting_ = db != nullptr && sqlite3_db_handle(stmt_) == db && sqlite3_step(stmt_) == SQLITE_ROW;
    return rowWaiting_;
}

void SqlStatement::Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    rowWaiting_ = false;
}

}  // namespace svc
