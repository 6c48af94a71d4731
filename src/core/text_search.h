#pragma once
// Searches for the few characters every heard line is asked about. A library
// search is a call and a setup; these walk the bytes in place, for marks that
// stand a few characters in (a source callsign's ">").
#include <cstddef>
#include <string_view>

namespace zephyx {

// The first `mark` at or after `from` and before `end`; `end` when there is none.
inline std::size_t scan_to(std::string_view text, char mark, std::size_t from, std::size_t end) {
    if (end > text.size()) end = text.size();
    const char* const data = text.data();
    while (from < end && data[from] != mark) ++from;
    return from;
}

// The first `mark` in the text's first `limit` characters; npos when there is none.
inline std::size_t find_near(std::string_view text, char mark, std::size_t limit) {
    const std::size_t end = limit < text.size() ? limit : text.size();
    const std::size_t at = scan_to(text, mark, 0, end);
    return at < end ? at : std::string_view::npos;
}

// The first `mark` in the text; npos when there is none. Walked in place over
// the first `near` characters, where it mostly stands, and searched beyond.
inline std::size_t find_early(std::string_view text, char mark, std::size_t near = 16) {
    const std::size_t at = find_near(text, mark, near);
    return at != std::string_view::npos || text.size() <= near ? at : text.find(mark, near);
}

}  // namespace zephyx
