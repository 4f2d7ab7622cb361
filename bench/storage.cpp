// Storage lookups and opening. The lookup goal is to stay within 2x of a
// std::unordered_map keyed by the same lower-cased names; opening should cost
// the same whatever the storage size (the file is mapped, not read).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/atomic_file.h"
#include "storage/folder_storage.h"
#include "storage/storage.h"
#include "storage/storage_writer.h"

namespace {

constexpr int kEntries = 50000;

struct Fixture {
    std::string path;
    std::vector<std::string> names;   // as stored
    std::vector<std::string> misses;  // not in the storage
    sl::CSLFileMap map;
    std::unordered_map<std::string, std::pair<const uint8_t*, size_t>> table;

    Fixture() {
        path = (std::filesystem::temp_directory_path() / "bf_bench_50k.stg").string();
        gl::StorageBuilder b;
        std::string err;
        std::mt19937 rng(1);
        for (int i = 0; i < kEntries; ++i) {
            // Nested folders: Area<a>/Set<b>/Item<i>.png
            std::string n = "Area" + std::to_string(i % 10) + "/Set" + std::to_string(i % 97) +
                            "/Item" + std::to_string(i) + ".png";
            names.push_back(n);
            misses.push_back("Area" + std::to_string(i % 10) + "/Set" + std::to_string(i % 97) +
                             "/Gone" + std::to_string(i) + ".png");
            b.AddFile(n, std::string(1 + rng() % 16, 'x'), &err);
        }
        std::string bytes;
        b.Build(&bytes, &err);
        platform::WriteFileAtomic(path, bytes, &err);
        gl::StorageOpen(map, path);
        gl::CGLFileStorage2Entry e;
        for (const std::string& n : names) {
            gl::EntryFind(map, n.c_str(), e);
            std::string lower = n;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            table.emplace(lower, std::make_pair(e.data, e.size));
        }
        std::shuffle(names.begin(), names.end(), rng);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_EntryFindHit(benchmark::State& s) {
    Fixture& f = F();
    gl::CGLFileStorage2Entry e;
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(gl::EntryFind(f.map, f.names[i++ % kEntries].c_str(), e));
    }
}
BENCHMARK(BM_EntryFindHit);

void BM_EntryFindMiss(benchmark::State& s) {
    Fixture& f = F();
    gl::CGLFileStorage2Entry e;
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(gl::EntryFind(f.map, f.misses[i++ % kEntries].c_str(), e));
    }
}
BENCHMARK(BM_EntryFindMiss);

// The same work through a hash map: the name is lower-cased into a string
// first, as a case-insensitive lookup needs.
void LookupMap(benchmark::State& s, const std::vector<std::string>& keys) {
    Fixture& f = F();
    size_t i = 0;
    std::string lower;
    for (auto _ : s) {
        const std::string& n = keys[i++ % kEntries];
        lower.assign(n);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        benchmark::DoNotOptimize(f.table.find(lower));
    }
}
void BM_UnorderedMapHit(benchmark::State& s) { LookupMap(s, F().names); }
void BM_UnorderedMapMiss(benchmark::State& s) { LookupMap(s, F().misses); }
BENCHMARK(BM_UnorderedMapHit);
BENCHMARK(BM_UnorderedMapMiss);

// A sparse storage of the given size: a valid header and root directory at
// the start, the rest a hole.
std::string SparseStorage(size_t bytes) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("bf_bench_open_" + std::to_string(bytes) + ".stg")).string();
    gl::StorageBuilder b;
    std::string err, head;
    b.AddFile("a", "x", &err);
    b.Build(&head, &err);
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd >= 0) {
        if (::write(fd, head.data(), head.size()) < 0) {}
        if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {}
        ::close(fd);
    }
    return path;
}

void BM_StorageOpen(benchmark::State& s) {
    std::string path = SparseStorage(static_cast<size_t>(s.range(0)));
    sl::CSLFileMap m;
    for (auto _ : s) {
        benchmark::DoNotOptimize(gl::StorageOpen(m, path));
        sl::FileMapClose(m);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_StorageOpen)->Arg(1 << 20)->Arg(1 << 30);

// A folder of 20 000 small files standing in for a storage: packed from the
// folder (every pass while it is not watched, or after a change in it)
// against reopened from what is kept while a watched folder did not change.
// The goal: the kept reopen costs no more than opening a packed file, so a
// reload does not grow with the folder.
struct FolderFixture {
    std::string data;
    FolderFixture() {
        data = (std::filesystem::temp_directory_path() / "bf_bench_folder").string();
        std::filesystem::remove_all(data);
        std::string err;
        for (int i = 0; i < 20000; ++i) {
            const std::string dir = data + "/pelk/D" + std::to_string(i % 100);
            if (i < 100) std::filesystem::create_directories(dir);
            platform::WriteFileAtomic(dir + "/f" + std::to_string(i) + ".txt", "x" + std::to_string(i), &err);
        }
    }
    ~FolderFixture() { std::filesystem::remove_all(data); }
};

FolderFixture& Folder() {
    static FolderFixture f;
    return f;
}

void BM_FolderStoragePack(benchmark::State& s) {
    const std::string stg = Folder().data + "/pelk.stg";
    sl::CSLFileMap m;
    for (auto _ : s) {
        gl::FolderStorageChanged(Folder().data);  // as after a change
        benchmark::DoNotOptimize(gl::StorageOpenOrFolder(m, stg));
        sl::FileMapClose(m);
    }
}
BENCHMARK(BM_FolderStoragePack)->Unit(benchmark::kMillisecond);

void BM_FolderStorageKept(benchmark::State& s) {
    const std::string stg = Folder().data + "/pelk.stg";
    sl::CSLFileMap m;
    gl::StorageFoldersClear();
    gl::StorageOpenOrFolder(m, stg);
    gl::FolderStorageKeep(gl::StorageFoldersInUse().at(0));
    gl::StorageOpenOrFolder(m, stg);  // built while watched: kept
    for (auto _ : s) {
        benchmark::DoNotOptimize(gl::StorageOpenOrFolder(m, stg));
        sl::FileMapClose(m);
    }
    gl::FolderStorageChanged(Folder().data);
}
BENCHMARK(BM_FolderStorageKept)->Unit(benchmark::kMillisecond);

}  // namespace

