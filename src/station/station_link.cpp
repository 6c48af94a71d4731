#include "station/station_link.h"

#include <algorithm>
#include <utility>

#include "console/main_screen.h"
#include "console/output.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "platform/fault.h"
#include "station/station_cutter.h"
#include "station/station_record.h"
#include "station/update.h"

namespace zephyx {

namespace {

constexpr int kStationBaud = 2400;
constexpr std::size_t kStationBufferBytes = 16382;
// A station that sends no whole line for this long is taken as silent.
constexpr double kLineTimeoutSeconds = 10;
// Longest single wait while a line is awaited; the waiter wakes earlier on input.
constexpr double kWaitSliceSeconds = 1;
// Implausible records in a row after which the previous reading is kept.
constexpr int kMaxRejectedRecords = 3;
constexpr float kMaxWindMph = 100;
constexpr float kMaxTemperatureF = 150;
// Characters one pass takes from the station, about a second of it at 2400
// baud: a faster stream must not keep the TNC and the keys waiting.
constexpr int kCharsPerPass = 256;
// An overflow that goes on is reported once in this time.
constexpr double kOverflowReportSeconds = 60;

SerialLink& station_link(Node& node) {
    if (!node.station_link) throw Fault(FaultCode::bad_file_number, "station link not open");
    return *node.station_link;
}

// Everything up to the next carriage return, which is consumed; fault 24 when
// no carriage return arrives within the time-out.
std::string read_whole_line(Node& node) {
    SerialLink& link = station_link(node);
    Clock& clock = node.platform.clock;
    const double deadline = clock.steady_seconds() + kLineTimeoutSeconds;
    std::string line;
    for (;;) {
        const int c = link.read_char();
        if (c == '\r') return line;
        if (c >= 0) {
            line += static_cast<char>(c);
            continue;
        }
        const double left = deadline - clock.steady_seconds();
        if (left <= 0) throw Fault(FaultCode::device_timeout, "no data from the weather station");
        node.platform.waiter.wait(std::min(left, kWaitSliceSeconds));
    }
}

// Takes a record as the first of the run: it fixes the record length and the
// speed divisor, and its rain counter is not booked as rain.
void take_first_record(Node& node, const std::string& record) {
    StationState& s = node.state;
    s.station_input.current_record = record;
    const float counter = record_rain_counter(record);
    s.sample.rain_counter = counter;
    s.rain.rain_at_last_update = counter;
    s.station_input.speed_divisor =
        record.find('*') != std::string::npos ? 1.0 : static_cast<double>(1.55f);
    s.station_input.record_length = to_int16(static_cast<double>(record.size()));
}

// Realigns the stream on whole lines and decodes the record found there. A
// stream never measured (no start-up record) is measured here first.
void resync_station_input(Node& node) {
    StationInput& in = node.state.station_input;
    in.resync_due = false;
    in.pending_text.clear();
    in.discarding = false;
    std::string record = sync_station_record(node);
    if (record.empty()) return;  // an empty line holds no reading
    if (in.record_length == 0) take_first_record(node, record);
    decode_station_record(node, std::move(record));
}

// The decoded values of a record, or false when it fails the plausibility rule.
bool read_sample(const std::string& record, double speed_divisor, WeatherSample& sample) {
    const char direction = record.size() >= 3 ? record[2] : '\0';
    if (const CompassPoint* point = compass_point(direction)) {
        sample.direction_text = point->text;
        sample.direction_degrees = point->degrees;
    } else {
        // Shown as received; the degrees stay those of the last known point.
        sample.direction_text = record.size() >= 3 ? std::string(1, direction) : std::string();
    }
    sample.wind_speed = record_wind_speed(record, speed_divisor);
    sample.temperature = record_temperature(record);
    sample.rain_counter = record_rain_counter(record);
    return !(sample.wind_speed > kMaxWindMph || sample.temperature > kMaxTemperatureF);
}

void keep_extremes(Node& node, const WeatherSample& sample) {
    OwnExtremes& x = node.state.extremes;
    const std::string now = time_text(node.platform.clock.now());
    const std::string hh_mm = now.substr(0, 5);
    if (sample.wind_speed > x.peak_wind) {
        x.peak_wind = sample.wind_speed;
        x.peak_wind_time = hh_mm;
    }
    if (sample.wind_speed > x.gust) {
        x.gust = sample.wind_speed;
        x.gust_direction = sample.direction_degrees;
    }
    if (sample.temperature > x.high_temperature) {
        x.high_temperature = sample.temperature;
        x.high_time = hh_mm;
    }
    if (sample.temperature < x.low_temperature) {
        x.low_temperature = sample.temperature;
        x.low_time = hh_mm;
    }
    // A new or equalled peak carries the full time and the direction.
    if (sample.wind_speed >= x.peak_wind) {
        x.peak_wind = sample.wind_speed;
        x.peak_wind_time = now;
        x.peak_wind_direction = sample.direction_text;
    }
}

// The chill is only worked out in the cold; the day's lowest counts only
// readings with enough wind for the chill to mean anything.
void keep_wind_chill(Node& node) {
    StationState& s = node.state;
    if (!(s.sample.temperature < 51)) return;
    s.sample.wind_chill = wind_chill_of(s.sample.wind_speed, s.sample.temperature);
    if (s.sample.wind_speed > 4 && s.sample.wind_chill < s.lowest_chill) {
        s.lowest_chill = s.sample.wind_chill;
        s.lowest_chill_time = time_text(node.platform.clock.now());
    }
}

}  // namespace

void open_station_link(Node& node) {
    if (node.station_link) node.station_link->close();
    node.station_link.reset();
    node.station_link =
        node.platform.ports.open(node.station_port, kStationBaud, kStationBufferBytes);
    // A new stream: whatever was half received before belongs to no record.
    node.state.station_input.pending_text.clear();
    node.state.station_input.discarding = false;
}

std::string sync_station_record(Node& node) {
    read_whole_line(node);  // may have begun in the middle of a record
    return read_whole_line(node);
}

void start_station_input(Node& node) {
    print_line(node, "Standby. Getting data ready...");
    const std::string record = sync_station_record(node);
    take_first_record(node, record);
    node.screen.write_text(15, 1, std::string(34, ' '), node.screen.attribute());
    run_update(node);
}

void poll_station_link(Node& node) {
    if (!node.station_link) return;
    SerialLink& link = *node.station_link;
    StationInput& in = node.state.station_input;

    FaultCode fault = link.take_fault();
    if (fault == FaultCode::buffer_overflow) {
        // A stream too fast to keep up with overflows again at every pass: it
        // is one fault a minute, so the TNC's lines are not lost to the error
        // handler. The torn record fails the cutter's length check.
        const double now = node.platform.clock.steady_seconds();
        if (in.overflow_reported >= 0 && now - in.overflow_reported < kOverflowReportSeconds)
            fault = FaultCode::none;
        else
            in.overflow_reported = now;
    }
    if (fault == FaultCode::device_io_error) {
        // The link reopens by itself; what follows starts at no known place.
        in.resync_due = true;
        in.pending_text.clear();
        in.discarding = false;
    }
    if ((in.resync_due || in.record_length == 0) && link.waiting() > 0) {
        try {
            resync_station_input(node);
        } catch (const Fault&) {
            if (fault != FaultCode::none) throw Fault(fault);
            throw;
        }
    }
    if (fault != FaultCode::none) throw Fault(fault);
    // Until a whole record has given the length, nothing can be cut by it.
    if (in.record_length == 0) return;

    std::string record;
    for (int taken = 0; taken < kCharsPerPass && link.waiting() > 0; ++taken) {
        const int c = link.read_char();
        if (c < 0) break;
        if (!cut_station_char(in, static_cast<char>(c), record)) continue;
        if (in.records_to_skip > 0) {
            --in.records_to_skip;
            continue;
        }
        decode_station_record(node, std::move(record));
    }
    // A station that went silent while a replacement was awaited.
    if (in.replacement_due > 0 && node.platform.clock.steady_seconds() > in.replacement_due) {
        in.replacement_due = 0;
        in.rejected_in_row = 0;
        in.records_to_skip = 0;
        throw Fault(FaultCode::device_timeout, "no data from the weather station");
    }
}

void decode_station_record(Node& node, std::string record) {
    StationState& s = node.state;
    StationInput& in = s.station_input;
    WeatherSample sample = s.sample;
    if (!read_sample(record, in.speed_divisor, sample)) {
        // An implausible record is replaced by the record after the next one,
        // taken as it arrives: the main loop goes on meanwhile. A station that
        // keeps sending them leaves the last good reading in place.
        if (++in.rejected_in_row >= kMaxRejectedRecords) {
            in.rejected_in_row = 0;
            in.records_to_skip = 0;
            in.replacement_due = 0;
            return;
        }
        in.records_to_skip = 1;
        in.replacement_due = node.platform.clock.steady_seconds() + 2 * kLineTimeoutSeconds;
        return;
    }
    in.rejected_in_row = 0;
    in.records_to_skip = 0;
    in.replacement_due = 0;
    s.sample = sample;
    s.station_input.current_record = std::move(record);
    keep_extremes(node, s.sample);
    keep_wind_chill(node);
    if (s.rain.rain_last_hour < 1) s.rain.rain_last_hour = 0;
    draw_live_values(node);
}

}  // namespace zephyx
