// WxNode work per received line: the beacon line, the replies of the commands
// that build the most text, and a monitored line that passes the server by.
#include <benchmark/benchmark.h>

#include <string>

#include "beacon/weather_beacon.h"
#include "core/node.h"
#include "packet/command_server.h"
#include "packet/heard_beacon.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {
namespace {

void prepare(FakePlatform& fake, Node& node) {
    fake.clock.set(2026, 6, 15, 14, 35, 0);
    node.config.latitude = "3150.50N";
    node.config.longitude = "10225.30W";
    node.state.sample.wind_speed = 12;
    node.state.sample.temperature = 85;
    node.state.extremes.gust = 18;
    node.state.extremes.gust_direction = "225";
    node.state.beacon_text = "H+L";
    node.state.connected = 1;
    node.state.start_stamp = "06-15-2026   09:00:00";
    for (std::size_t i = 0; i < BeaconLineList::size; ++i)
        set_beacon_line(node.state.beacon_lines, i, "151435 N0CALL     NNE   5   72");
    open_tnc_link(node);
}

void BM_ComposeBeacon(benchmark::State& state) {
    FakePlatform fake;
    Node node(fake.platform);
    prepare(fake, node);
    for (auto _ : state) benchmark::DoNotOptimize(compose_beacon(node));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeBeacon);

// One served line; the fake link's output is dropped after each.
void serve_repeatedly(benchmark::State& state, const std::string& line) {
    FakePlatform fake;
    Node node(fake.platform);
    prepare(fake, node);
    FakeSerialLink& link = fake.ports.link("COM1");
    for (auto _ : state) {
        serve_command_line(node, line);
        benchmark::DoNotOptimize(link.written.size());
        link.written.clear();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ServeStatus(benchmark::State& state) {
    serve_repeatedly(state, "//STATUS\r");
}
BENCHMARK(BM_ServeStatus);

void BM_ServeAll(benchmark::State& state) {
    serve_repeatedly(state, "//ALL\r");
}
BENCHMARK(BM_ServeAll);

void BM_PassMonitoredLine(benchmark::State& state) {
    serve_repeatedly(state, "N0CALL>APRS,WIDE2-1:/151435z3150.50N/10225.30W_225/012g018 //WX\r");
}
BENCHMARK(BM_PassMonitoredLine);

}  // namespace
}  // namespace zephyx
