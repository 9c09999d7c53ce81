// Reading a saved record whose object holds many members that the record does not declare:
// the time should grow with the text's length, not with its square.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/json_fields.h"
#include "platform/reflect.h"

namespace {

struct Counter {
  std::int32_t m_counter = 0;
  void Reflect(Platform::FieldVisitor& v) { v("m_counter", m_counter); }
};

std::string ManyMembers(std::int64_t members) {
  std::string text = "{";
  for (std::int64_t i = 0; i < members; ++i) text += "\"k" + std::to_string(i) + "\":0,";
  return text + "\"m_counter\":3}";
}

void BM_ObjectOfManyMembers(benchmark::State& state) {
  const std::string text = ManyMembers(state.range(0));
  for (auto _ : state) {
    Counter record;
    benchmark::DoNotOptimize(Platform::FromJsonText(text, record));
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ObjectOfManyMembers)
    ->RangeMultiplier(2)
    ->Range(10'000, 160'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
