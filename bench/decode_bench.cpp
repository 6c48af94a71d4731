// Station records decoded per second: one record on its own, and records cut
// out of the character stream by the poll.
#include <benchmark/benchmark.h>

#include <string>

#include "core/node.h"
#include "platform/fake/fake_platform.h"
#include "station/station_link.h"

namespace zephyx {
namespace {

void prepare(FakePlatform& fake, Node& node) {
    fake.clock.set(2026, 6, 15, 14, 35, 0);
    node.station_port = "COM2";
    node.full_screen = true;
    node.screen.set_print_area(15, 22);
    open_station_link(node);
    node.state.station_input.record_length = 15;
    // The divisor gets the float 1.55f widened to double, so it holds that float's value rather
    // than the exact decimal 1.55.
    node.state.station_input.speed_divisor = static_cast<double>(1.55f);
}

void BM_DecodeStationRecord(benchmark::State& state) {
    FakePlatform fake;
    Node node(fake.platform);
    prepare(fake, node);
    // The index cycles through the three records with i % 3: iterations 0, 1, 2, 3 decode records
    // 0, 1, 2, 0.
    const std::string records[] = {"x*41C5D00000012\r", "x#C205000000013\r", "x*a0A3A0000FFFF\r"};
    std::size_t i = 0;
    for (auto _ : state) {
        decode_station_record(node, records[i++ % 3]);
        // Reading the wind chill after each decode keeps the compiler from dropping the decode as
        // unused work.
        benchmark::DoNotOptimize(node.state.sample.wind_chill);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeStationRecord);

void BM_PollStationRecords(benchmark::State& state) {
    FakePlatform fake;
    Node node(fake.platform);
    prepare(fake, node);
    constexpr int kRecords = 100;
    std::string stream;
    // Even i appends the second text and odd i the first, so the 100 records alternate and come to
    // 1600 characters, 16 each.
    for (int i = 0; i < kRecords; ++i) stream += i % 2 ? "x*41C5D00000012\r" : "x*E205000000013\r";
    FakeSerialLink& link = fake.ports.link("COM2");
    for (auto _ : state) {
        link.receive(stream);
        poll_station_link(node);
    }
    // Each iteration receives the whole stream and polls once, so it is counted as all 100
    // records.
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PollStationRecords);

}  // namespace
}  // namespace zephyx
