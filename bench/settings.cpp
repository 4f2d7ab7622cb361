// The settings store under a script that keeps many values: 4000 RCfgIntSet
// calls in a row (each a durable atomic write), and the first read of a
// store of 40000 values. Both should grow linearly with the number of values.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/settings_store.h"
#include "app/settings_values.h"
#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;

std::string TempStore(const char* name) {
    fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return app::KeyFilePath(dir.string(), app::kGameKeyPath);
}

// `count` RCfgIntSet calls, each with a name of its own, into an empty store.
void BM_IntSetCalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = TempStore("bf_bench_settings_set");
        state.ResumeTiming();
        std::string err;
        for (int i = 0; i < count; ++i) {
            if (!app::ScriptValueSetInt(file, "Value" + std::to_string(i), i, &err)) {
                state.SkipWithError(err.c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_IntSetCalls)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first RCfgIntGet after the store file changed on disk: reading and
// parsing a store of `count` values.
void BM_OpenStore(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string file = TempStore("bf_bench_settings_open");
    fs::create_directories(fs::path(file).parent_path());
    app::SettingsKey key;
    for (int i = 0; i < count; ++i) key.SetDword("Value" + std::to_string(i), static_cast<uint32_t>(i));
    const std::string text = key.Format();
    std::string err;
    for (auto _ : state) {
        state.PauseTiming();
        platform::WriteFileAtomic(file, text, &err);  // a new file each time
        state.ResumeTiming();
        benchmark::DoNotOptimize(app::ScriptValueGetInt(file, "Value7"));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenStore)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
