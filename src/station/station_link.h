#pragma once
#include <string>

namespace zephyx {

struct Node;

// Reading and decoding the weather station's records.

// Opens the station's serial port (2400 baud, 16382-byte buffer).
void open_station_link(Node& node);
// Throws away one whole line from the station, then returns the next one.
std::string sync_station_record(Node& node);
// Reads the first record, fixes the record length and speed divisor, runs the first update.
void start_station_input(Node& node);
// Takes the waiting station characters, at most a second's worth at 2400
// baud, and decodes each record they complete; the rest waits for the next pass.
void poll_station_link(Node& node);
// Decodes a record into the WeatherSample and keeps the own extremes.
void decode_station_record(Node& node, std::string record);

}  // namespace zephyx
