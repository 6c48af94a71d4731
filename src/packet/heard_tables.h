#pragma once

namespace zephyx {

struct Node;

// The stations-heard, weather-station and beacon-line tables: counting, the
// two full views, their files and the daily reset.

// Counts the source of the TNC's current line and the digipeater that relayed
// it; nothing while a user is connected. A raw weather reading is decoded first.
void count_heard_station(Node& node);
// Sorts the stations heard by last heard, newest first (stable).
void evict_oldest(Node& node);
// Sorts the stations heard by callsign, ascending by character codes (stable).
void sort_by_callsign(Node& node);

// The full view of the stations heard today, two pages of 44 (ALT+R).
void show_stations_heard(Node& node);
// The full views of the decoded reading lines and the day's highs and lows (ALT+A).
void show_all_beacons(Node& node);

// Loads TBEACON.ZPX, and traf.zpx and RBEACON.ZPX when both were written today.
// A damaged file is a fault; the entries read whole before it stay.
void load_heard_tables(Node& node);
// Writes TBEACON.ZPX, traf.zpx and (when it has an entry) RBEACON.ZPX, each replaced whole.
void save_heard_tables(Node& node);
// Empties the stations-heard and weather-station tables at the change of date;
// the beacon-line list stays.
void reset_heard_tables(Node& node);

}  // namespace zephyx
