// What a save costs the frame: handed to the background writer, against written at once
// (write, sync, rename) as saves were before. The files go to a fresh folder below the
// system's temporary folder, or below $HALVANE_BENCH_DIR to measure another disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_serializer.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/reflect.h"

namespace {

namespace fs = std::filesystem;

// About the size of a pretend scene's saved objects.
struct SceneRecord {
  std::int32_t m_visits = 0;
  std::vector<std::string> m_objects;
  void Reflect(Platform::FieldVisitor& v) {
    v("m_visits", m_visits);
    v("m_objects", m_objects);
  }
};

class BenchFolder {
 public:
  BenchFolder() {
    const char* base = std::getenv("HALVANE_BENCH_DIR");
    m_path = (base ? fs::path(base) : fs::temp_directory_path()) /
             ("halvane-bench-" + Platform::NewUniqueId());
    fs::create_directories(m_path);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  fs::path m_path;
};

SceneRecord Record() {
  SceneRecord record;
  for (int i = 0; i < 40; ++i)
    record.m_objects.push_back("{\"id\":\"Object" + std::to_string(i) + "\",\"x\":12,\"y\":-3}");
  return record;
}

void BM_SaveHandedToTheWriter(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.File("ptddata.txt");
  SceneRecord record = Record();
  Halvane::Serialization::JsonDataSerializer serializer;
  for (auto _ : state) {
    ++record.m_visits;
    benchmark::DoNotOptimize(serializer.Save(record, path));
  }
  serializer.Flush();  // past the timed loop
}
BENCHMARK(BM_SaveHandedToTheWriter);

void BM_SaveWrittenAtOnce(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.File("ptddata.txt");
  SceneRecord record = Record();
  for (auto _ : state) {
    ++record.m_visits;
    benchmark::DoNotOptimize(Platform::Files::WriteText(path, Platform::ToJsonText(record)));
  }
}
BENCHMARK(BM_SaveWrittenAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace
