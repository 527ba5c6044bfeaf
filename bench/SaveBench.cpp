// One Save and one Load of the player record beside one bare PBKDF2 derivation.
// Each Save and Load benchmark also reports "perDerivation": its mean time divided by the mean time of one
// derivation measured in the same run (goal for a save with fsync excluded: at most 1.5).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "game/progression/SaveData.h"
#include "platform/core/Log.h"
#include "platform/serialization/Pbkdf2.h"
#include "platform/storage/PosixFileSystem.h"
#include "platform/storage/PreferencesStore.h"

namespace {

using Velk::Games::Skarn::SaveData;
using Velk::Utils::EncryptionHelper;
using Velk::Utils::JsonSerialization;

// The store's file calls with the two fsyncs taken out: a save still writes and renames its file.
class NoFsyncFileSystem final : public Platform::FileSystem {
public:
    int CreateDirectories(const std::string& path) override { return _posix.CreateDirectories(path); }
    int Exists(const std::string& path) override { return _posix.Exists(path); }
    int ReadFile(const std::string& path, std::string& content) override { return _posix.ReadFile(path, content); }
    int OpenForWrite(const std::string& path, int& handle) override { return _posix.OpenForWrite(path, handle); }
    int Write(int handle, std::string_view data) override { return _posix.Write(handle, data); }
    int Fsync(int) override { return 0; }
    int Close(int handle) override { return _posix.Close(handle); }
    int Rename(const std::string& from, const std::string& to) override { return _posix.Rename(from, to); }
    int FsyncDirectory(const std::string&) override { return 0; }
    int Remove(const std::string& path) override { return _posix.Remove(path); }

private:
    Platform::PosixFileSystem _posix;
};

const std::string& Salt() {
    static const std::string salt(EncryptionHelper::DefaultSalt);
    return salt;
}

void Derive() {
    auto stream = Platform::Pbkdf2::DeriveHmacSha1(EncryptionHelper::DefaultPassword,
                                                   {reinterpret_cast<const std::uint8_t*>(Salt().data()), Salt().size()},
                                                   EncryptionHelper::Iterations, 48);
    benchmark::DoNotOptimize(stream);
}

// Mean seconds of one derivation (key and IV: 48 bytes), measured once per run.
double DerivationSeconds() {
    static const double seconds = [] {
        for (int i = 0; i < 20; ++i) Derive();
        constexpr int Runs = 400;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Runs; ++i) Derive();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Runs;
    }();
    return seconds;
}

// A data directory under /tmp with a store on it, used as JsonSerialization's store.
struct BenchStore {
    explicit BenchStore(Platform::FileSystem* fileSystem) : store(fileSystem) {
        Platform::Log::SetEchoEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "skarn-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) dir = pattern;
        store.Open(dir);
        JsonSerialization::SetStore(&store);
    }
    ~BenchStore() {
        JsonSerialization::SetStore(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
    Platform::PreferencesStore store;
};

SaveData TypicalRecord() {
    SaveData data;
    data.HighestScore = 4821;
    data.Gems = 1375;
    data.CurrentHero = 2;
    data.BoughtHeroes = {true, true, true, false};
    data.DailyGemsCurrentTier = 3;
    data.DailyGemsLastClaimDate = 133800000000000000LL;
    return data;
}

template <class F>
void Timed(benchmark::State& state, F&& body) {
    const double derivation = DerivationSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["perDerivation"] = total / static_cast<double>(state.iterations()) / derivation;
}

void BM_Pbkdf2Derivation(benchmark::State& state) {
    for (auto _ : state) Derive();
}

void BM_SaveFsyncExcluded(benchmark::State& state) {
    NoFsyncFileSystem fileSystem;
    BenchStore bench(&fileSystem);
    SaveData data = TypicalRecord();
    Timed(state, [&] {
        ++data.Gems;  // a changed record, so the store really writes its file
        benchmark::DoNotOptimize(JsonSerialization::SaveJSON(data));
    });
}

void BM_SaveDurable(benchmark::State& state) {
    BenchStore bench(nullptr);
    SaveData data = TypicalRecord();
    Timed(state, [&] {
        ++data.Gems;
        benchmark::DoNotOptimize(JsonSerialization::SaveJSON(data));
    });
}

void BM_Load(benchmark::State& state) {
    NoFsyncFileSystem fileSystem;
    BenchStore bench(&fileSystem);
    JsonSerialization::SaveJSON(TypicalRecord());
    Timed(state, [&] {
        SaveData data = JsonSerialization::LoadJSON<SaveData>();
        benchmark::DoNotOptimize(data);
    });
}

void BM_LoadWithStoreOpen(benchmark::State& state) {
    NoFsyncFileSystem fileSystem;
    BenchStore bench(&fileSystem);
    JsonSerialization::SaveJSON(TypicalRecord());
    Timed(state, [&] {
        bench.store.Open(bench.dir);  // reads prefs.json, as at a start
        SaveData data = JsonSerialization::LoadJSON<SaveData>();
        benchmark::DoNotOptimize(data);
    });
}

BENCHMARK(BM_Pbkdf2Derivation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFsyncExcluded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWithStoreOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDurable)->Unit(benchmark::kMicrosecond);

} // namespace
namespace {
// The file part of a save alone (write and rename of prefs.json, fsync excluded): the rest of a save
// is one derivation plus microseconds of JSON, AES and Base64.
void BM_StoreWriteFsyncExcluded(benchmark::State& state) {
    NoFsyncFileSystem fileSystem;
    BenchStore bench(&fileSystem);
    int n = 0;
    Timed(state, [&] {
        bench.store.SetString("com.velk.skarn", std::string(344, 'A') + std::to_string(++n));
        benchmark::DoNotOptimize(bench.store.Save());
    });
}
BENCHMARK(BM_StoreWriteFsyncExcluded)->Unit(benchmark::kMicrosecond);
} // namespace
