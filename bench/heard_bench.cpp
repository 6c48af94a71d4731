// Completed monitor lines through the heard-line dispatch, per CPU second: the
// lines of the weather-packet corpus in turn, on a node as it runs (main
// screen, tables filling, BEACON.LOG off).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/main_screen.h"
#include "core/node.h"
#include "packet/heard_line.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {
namespace {

// The packets of the corpus, each ended by the TNC's carriage return.
std::vector<std::string> corpus_lines() {
    std::ifstream in(std::string(ZEPHYX_FIXTURES) + "/aprs/weather_packets.tsv");
    std::vector<std::string> lines;
    std::string row;
    bool heading = true;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        if (!heading) lines.push_back(row.substr(0, row.find('\t')) + "\r");
        heading = false;
    }
    return lines;
}

void BM_DispatchHeardLines(benchmark::State& state) {
    FakePlatform fake;
    Node node(fake.platform);
    fake.clock.set(2026, 6, 15, 14, 35, 0);
    node.config.callsign = "MYCALL   ";
    node.full_screen = true;
    node.screen.set_colour(7, 1);
    draw_main_frame(node);
    open_tnc_link(node);
    node.state.locations.entries[0] = {"K6YG", "RIDGECREST"};
    const std::vector<std::string> lines = corpus_lines();
    for (auto _ : state) {
        for (const std::string& line : lines) {
            node.state.tnc.current_line = line;
            node.state.tnc.last_char = "\r";
            dispatch_heard_line(node);
        }
    }
    benchmark::DoNotOptimize(node.state.heard.count);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_DispatchHeardLines);

}  // namespace
}  // namespace zephyx
