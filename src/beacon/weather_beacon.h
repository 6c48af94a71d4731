#pragma once
#include <cstdint>
#include <string>

namespace zephyx {

struct Node;

// The weather beacon packet.

// The whole number as decimal digits after zeros up to three characters
// ("007", "042", "0-5", "1234").
std::string three_digit_text(std::int16_t whole);
// Wind or gust field: whole mph (halves to even), zero-padded to three digits.
std::string beacon_speed_text(float mph);
// Temperature field: whole degrees Fahrenheit, three characters ("072", "-05", "-15").
std::string beacon_temperature_text(float fahrenheit);
// The same for whole degrees.
std::string whole_temperature_text(std::int16_t whole);
// Rain field from gauge counts: hundredths of an inch in three digits; "999"
// when it does not fit, "000" below zero.
std::string beacon_rain_text(float counts, std::int16_t rain_gauge_factor);
// The beacon line for the current readings; rebuilds the "H+L" text first.
std::string compose_beacon(Node& node);

}  // namespace zephyx
