// Splitting a batch of SQL into statements: one pass over the text whatever
// it holds. The goal: time per byte stays flat from 64 KB to 4 MB, also for
// an open quote followed by nothing but ';' (each ';' once rescanned the
// whole text before it: 390 KB took 13.6 s).
#include <benchmark/benchmark.h>

#include <string>

#include "services/sql_db.h"

namespace {

void BM_StatementLengthOpenQuote(benchmark::State& s) {
    const std::string sql = "SELECT 'x" + std::string(size_t(s.range(0)), ';');
    for (auto _ : s) benchmark::DoNotOptimize(svc::SqlStatementLength(sql));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(sql.size()));
}
BENCHMARK(BM_StatementLengthOpenQuote)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20);

void BM_BatchIgnoringErrors(benchmark::State& s) {
    const std::string sql = "CREATE TABLE IF NOT EXISTS t(a); SELECT \"x" + std::string(size_t(s.range(0)), ';');
    svc::SqlDatabase db;
    db.Open(":memory:");
    std::string err;
    for (auto _ : s) benchmark::DoNotOptimize(db.Batch(sql, true, &err));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(sql.size()));
}
BENCHMARK(BM_BatchIgnoringErrors)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20);

}  // namespace
