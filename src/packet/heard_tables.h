#pragma once
#include <string>

namespace zephyx {

struct Node;

// The stations-heard, weather-station and beacon-line tables.

// Loads TBEACON.ZPX, and today's traf.zpx and RBEACON.ZPX.
void load_heard_tables(Node& node);
// Writes TBEACON.ZPX, traf.zpx and RBEACON.ZPX.
void save_heard_tables(Node& node);
// Empties the tables at the change of date.
void reset_heard_tables(Node& node);
// The full view of all decoded weather stations (ALT+A).
void show_all_beacons(Node& node);
// The full view of the stations heard today (ALT+R).
void show_stations_heard(Node& node);

}  // namespace zephyx
