// What the texts cost: reading the shipped table (once per loader, when it is created), one
// text lookup (every window does several per GUI pass), and filling the shared styles.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/src/ContentFiles.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "settings/SetupGUIStyles.h"
#include "settings/xmlReader.h"

namespace {

std::string Table() {
    // A read that yields no value becomes an empty table, so the caller needs no error path.
    return sf::content::ReadContentFile(xmlReader::kTablePath).value_or("");
}

void BM_ReadShippedTable(benchmark::State& state) {
    // Loaded before the loop, so the timing covers parsing and leaves out the file read.
    std::string table = Table();
    for (auto _ : state) {
        xmlReader::ReadResult r = xmlReader::ReadTable(table);
        benchmark::DoNotOptimize(r.languages.data());
    }
    // Bytes are passes times table size: 1000 passes over a 50,000-byte table count as 50,000,000,
    // from which the library derives a throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_ReadShippedTable)->Unit(benchmark::kMicrosecond);

struct Device {
    Device() {
        sf::ContextOptions o;
        o.echoLog = false;
        o.configFolder = std::filesystem::temp_directory_path() / "sitefall-text-bench";
        // Both folders point into the temp directory, which keeps the bench out of a real profile.
        o.dataFolder = o.configFolder;
        context = std::make_unique<sf::Context>(o);
        scope = std::make_unique<sf::ContextScope>(*context);
    }
    // Declared before the scope because members are destroyed in reverse order: the scope, built
    // on this context, must end first.
    std::unique_ptr<sf::Context> context;
    std::unique_ptr<sf::ContextScope> scope;
};

void BM_TextLookup(benchmark::State& state) {
    Device d;
    auto* xml = d.context->world.CreateNode("texts")->AddComponent<xmlReader>();
    xml->currentLanguage = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(xml->Text("button65"));
}
BENCHMARK(BM_TextLookup);

void BM_ApplyStyles(benchmark::State& state) {
    Device d;
    // Built once outside the loop, so only the repeated Apply is timed.
    SetupGUIStyles styles(SetupGUIStyles::Shipped(d.context->log));
    for (auto _ : state)
        styles.Apply();
}
BENCHMARK(BM_ApplyStyles)->Unit(benchmark::kMicrosecond);

}  // namespace
