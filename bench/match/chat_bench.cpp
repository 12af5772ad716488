// Cost of the chat's text rules per received line: markup stripped and cut on letters, and the
// kill feed's icon lookup per drawn row (run for every row in every GUI pass).
#include <benchmark/benchmark.h>

#include <string>

#include "match/MultiplayerChatText.h"

namespace {

void BM_CleanPeerText(benchmark::State& state) {
    // A forged line at the relay's size limit: tags, Cyrillic and stray less-than signs.
    std::string line;
    while (line.size() < 4000)
        line += "<color=#ff0000>Привет</color> a < b <b>";
    for (auto _ : state)
        benchmark::DoNotOptimize(chat::CleanPeerText(line, chat::kMaxTextLetters));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_CleanPeerText);

void BM_KillIconOf(benchmark::State& state) {
    // The last entries of the table and an unknown tag: the longest searches.
    const std::string rows[] = {" killed [KNIFE]Hd", " killed [SK]", " killed [GLOCK]"};
    for (auto _ : state)
        for (const std::string& row : rows)
            benchmark::DoNotOptimize(chat::KillIconOf(row));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 3);
}
BENCHMARK(BM_KillIconOf);

}  // namespace
