// SQL databases in files for the game scripts, over SQLite 3: an open
// database, a running query whose rows are read as text, and batches of
// statements run once each. Plain C++; the SQLite script module wraps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace svc {

// One value of a row: its UTF-8 text, or nothing for SQL NULL.
using SqlValue = std::optional<std::string>;

class SqlStatement;

class SqlDatabase {
public:
    SqlDatabase() = default;
    ~SqlDatabase() { Close(); }
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Closes an open database, then opens (creating when missing) the file
    // at `path`, used as given (never read as a "file:" URI). False leaves
    // the object closed.
    bool Open(const std::string& path);
    // Closes the database. Statements still alive keep the connection's
    // memory until they are finalized, but read no more rows.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }

    // Compiles the first statement of `sql` and runs it up to its first
    // row. False with SQLite's message in `err`; `out` then holds nothing.
    // An empty text (or only comments) gives a statement without rows.
    bool Query(std::string_view sql, SqlStatement* out, std::string* err);
    // Runs every statement of `sql` once, in order. A statement that fails
    // to compile or run stops the batch unless `ignoreErrors`; then false
    // with SQLite's message. A statement that cannot be compiled is
    // skipped as a whole, so a batch always moves forward.
    bool Batch(std::string_view sql, bool ignoreErrors, std::string* err);
    // The row id of the last row inserted through this connection.
    int64_t LastRowId() const;

private:
    sqlite3* db_ = nullptr;
};

// A compiled statement positioned on its current row.
class SqlStatement {
public:
    SqlStatement() = default;
    ~SqlStatement() { Finalize(); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Whether a row is waiting to be read.
    bool RowWaiting() const { return stmt_ != nullptr && rowWaiting_; }
    // The waiting row's values in column order.
    std::vector<SqlValue> Row() const;
    // Moves to the next row; false (and no row waiting) at the end or on
    // an error, or when `db` is no longer the connection that compiled it.
    // An error (such as a damaged database) is kept for ErrorTake.
    bool Next(const sqlite3* db);
    // SQLite's message of the error that ended the rows, once; empty when
    // they simply ended.
    std::string ErrorTake();
    void Finalize();

private:
    friend class SqlDatabase;
    sqlite3_stmt* stmt_ = nullptr;
    bool rowWaiting_ = false;
    std::string error_;
};

// The length of the first complete statement at the start of `sql` (up to
// and including its ';'), or the whole text when no statement ends in it.
size_t SqlStatementLength(std::string_view sql);

}  // namespace svc
