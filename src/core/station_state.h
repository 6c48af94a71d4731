#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/heard_records.h"
#include "core/key_macros.h"
#include "core/log_records.h"
#include "core/tnc_records.h"
#include "core/update_records.h"
#include "core/weather_records.h"

namespace zephyx {

// The one program-wide record of modes, switches, counters and timer values.
// Flags hold 0 for false and -1 (or 1) for true; toggles are the complement.
struct StationState {
    std::string version_text = "Ver 9.1 ";
    std::string start_stamp;             // MM-DD-YYYY, three blanks, HH:MM:SS at start
    std::int16_t monitor_mode = 0;       // 1 with "/RCV": no weather station
    std::int16_t wx_query_off = 0;       // 1 with "/RCV" or "/NOWX"
    std::int16_t serve_unconnected = 0;  // 1 with "/NC"
    std::int16_t clock_allowed = 1;      // 0 with "/NOCLOCK"
    std::string copy_drive = "A:";       // "B:" with "/B:"
    std::int16_t quick_start = 0;        // -1 with "/Q": data log continued without opening records
    std::int16_t beacon_on = 0;
    std::int16_t beacon_interval = 0;         // update ticks between automatic beacons
    std::int16_t beacon_tick_count = 0;       // update ticks since the last beacon
    std::int16_t remote_beacon_interval = 4;  // what //BEACON sets
    std::int16_t updates_off = 0;
    std::int16_t wxnode_off = 0;
    std::int16_t beacon_log_on = 0;
    std::int16_t show_fahrenheit = -1;
    std::int32_t tick_base = 0;      // seconds since midnight: start of the current update interval
    std::int16_t tick_length = 300;  // seconds in the current update interval
    std::string last_date;           // MM-DD-YYYY of the day being recorded
    std::string history_date;        // MM-DD-YYYY whose daily history has been written
    std::int16_t connected = 0;
    std::int16_t idle_timer_on = 0;
    std::int32_t idle_since = 0;  // seconds since midnight
    std::int16_t accesses = 0;
    std::string last_access_time;
    std::string greeting;  // at most 50 characters
    std::int16_t query_answered = 0;
    std::int16_t message_waiting = 0;
    std::int16_t error_count = 0;
    std::string last_error;

    // Main loop.
    std::string pending_key;  // the key read in this pass (DOS key text)

    // Keyboard.
    FunctionKeyMacros function_keys;
    std::int32_t previous_key_code = 0;  // the file viewer's last key code, 0 before any

    // Station input and derived values.
    StationInput station_input;
    WeatherSample sample;
    OwnExtremes extremes;
    float lowest_chill = 70;  // degrees Fahrenheit, lowest wind chill of the day
    std::string lowest_chill_time;
    RainTally rain;
    ChangeMask change;
    UpdateHistory history;
    std::int16_t lower_row = 0;  // next row for lines of the lower area; 0: its top

    // Beacon.
    std::string beacon_text;  // free text of the weather beacon
    std::int16_t high_low_mode = 0;

    // TNC side.
    TncLink tnc;
    ConnectLog connect_log;
    ScrollBack scroll_back;

    // Stations heard and the weather they send (the lower area's row is lower_row).
    HeardStationTable heard;
    WeatherStationTable weather_stations;
    BeaconLineList beacon_lines;
    LocationList locations;
    std::string beacon_key;    // last four characters of the last decoded reading's callsign
    std::string beacon_stamp;  // DDHHMM of the last decoded reading

    // Messages.
    std::int16_t message_number = 0;   // last message number composed, 0-9
    std::int16_t bulletin_number = 0;  // last bulletin number composed, 0-9
    std::string last_sender;     // sender of the last line heard for us: the proposed addressee
    std::string last_addressee;  // last addressee typed, at most 9 characters
    std::string ack_key;         // sender and text of the last message line handled
    double ack_time = 0;         // steady seconds when ack_key was set

    // Logs: the data log, the day's record and the error log.
    std::int16_t log_open = 0;                // the data log is open for appending
    double log_speed_factor = 1;              // 1.55f while "*" records are logged, else 1
    DataLogCursor log_cursor;                 // where a reader of the data log stands now
    std::string last_tick_date;               // MM-DD-YYYY of the latest update tick
    std::int32_t last_tick_seconds = -1;      // its seconds since midnight
    std::map<int, double> fault_recorded_at;  // fault number -> steady seconds of its last record
};

}  // namespace zephyx
