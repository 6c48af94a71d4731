/*
 * Tests the loaders for the function-key file FKEYS.ZPX and the location file LOC.ZPX, and how
 * read_key types out a key's text. Each file is put into the fake file system and loaded into
 * node.state, and the slots or entries are compared whole. A missing file leaves everything empty.
 * A bad record raises a fault, and the records before it stay stored. The last test presses keys
 * and reads them back through read_key until it returns an empty string.
 */
#include "console/macros.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/key_input.h"
#include "fault_of.h"
#include "test_node.h"

namespace zephyx {
namespace {

// An extended key is a zero byte followed by the scan code.
std::string f_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

TEST(Macros, KeyNumbersFillTheirSlots) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::pair<int, std::string>> slots;  // slot (0 = F1) and its text
    };
    // Key numbers 1 to 10 fill slots 0 to 9, and 30 and 31 fill slots 10 and 11; 0, 11 and 12 are
    // dropped. An Enter is added to the text and the result is kept to 15 characters. So 14
    // letters plus Enter make exactly 15, while 20 letters lose both the Enter and everything
    // after the 15th.
    const Case cases[] = {
        {"text and Enter", "2,BTNC\r\n", {{1, "BTNC\r"}}},
        {"a longer text keeps 15 characters",
         "5,ABCDEFGHIJKLMNOPQRST\r\n",
         {{4, "ABCDEFGHIJKLMNO"}}},
        {"14 characters still end with Enter", "1,ABCDEFGHIJKLMN\r\n", {{0, "ABCDEFGHIJKLMN\r"}}},
        {"number 12 is no key", "12,TEXT\r\n", {}},
        {"0 and 11 are no keys", "0,A\r\n11,B\r\n", {}},
        {"F10, F11 and F12",
         "10,TEN\r\n30,ELEVEN\r\n31,TWELVE\r\n",
         {{9, "TEN\r"}, {10, "ELEVEN\r"}, {11, "TWELVE\r"}}},
        {"a later record replaces", "3,FIRST\r\n3,SECOND\r\n", {{2, "SECOND\r"}}},
        {"quoted text keeps its comma", "4,\"CQ, CQ\"\r\n", {{3, "CQ, CQ\r"}}},
        {"lines ended by LF, empty lines between and after",
         "6,A\n\n7,B\n\n\n",
         {{5, "A\r"}, {6, "B\r"}}},
        {"an empty text types Enter", "8,\r\n", {{7, "\r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.fake.files.put("FKEYS.ZPX", c.file);
        load_function_keys(t.node);
        // Every slot a case does not name must be an empty string.
        std::array<std::string, 12> expected{};
        for (const auto& [slot, text] : c.slots) expected[static_cast<std::size_t>(slot)] = text;
        EXPECT_EQ(t.node.state.function_keys.slots, expected);
    }
}

TEST(Macros, LocationsAreReadInPairs) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<Location> first;  // the entries from 1 on; the rest stay empty
    };
    std::string lines25;
    for (int i = 1; i <= 25; ++i)
        lines25 += "CALL" + std::to_string(i) + ",PLACE " + std::to_string(i) + "\r\n";
    std::vector<Location> first20;
    for (int i = 1; i <= 20; ++i)
        first20.push_back({"CALL" + std::to_string(i), "PLACE " + std::to_string(i)});
    const Case cases[] = {
        {"one pair", "MYCALL,HILLTOP\r\n", {{"MYCALL", "HILLTOP"}}},
        // An unquoted comma splits the location: the rest becomes the next callsign.
        {"a comma in a location",
         "MYCALL,HILL, WEST SIDE\r\nRIVER\r\n",
         {{"MYCALL", "HILL"}, {"WEST SIDE", "RIVER"}}},
        {"quoted location", "MYCALL,\"HILL, WEST SIDE\"\r\n", {{"MYCALL", "HILL, WEST SIDE"}}},
        {"callsigns kept as written", "n0call ,Low Field\r\n", {{"n0call", "Low Field"}}},
        {"25 lines fill 20 entries", lines25, first20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.fake.files.put("LOC.ZPX", c.file);
        load_locations(t.node);
        std::vector<Location> expected = c.first;
        // resize pads the expected list with empty entries up to the 20 the node holds.
        expected.resize(20);
        const auto& entries = t.node.state.locations.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].callsign, expected[i].callsign) << "entry " << i + 1;
            EXPECT_EQ(entries[i].location, expected[i].location) << "entry " << i + 1;
        }
    }
}

TEST(Macros, MissingFilesLeaveTheListsEmpty) {
    TestNode t;
    load_function_keys(t.node);
    load_locations(t.node);
    EXPECT_EQ(t.node.state.function_keys.slots, (std::array<std::string, 12>{}));
    for (const Location& entry : t.node.state.locations.entries) {
        EXPECT_EQ(entry.callsign, "");
        EXPECT_EQ(entry.location, "");
    }
}

// A record that cannot be read is a fault; what was read before it stays.
TEST(Macros, UnreadableRecordKeepsTheRecordsBeforeIt) {
    struct Case {
        const char* name;
        const char* file_name;
        std::string file;
        int fault;
    };
    // A key number that is not a number raises fault 13. A last line with a single item raises
    // fault 62. Either way, no later record is stored.
    const Case cases[] = {
        {"key number that is not a number", "FKEYS.ZPX", "1,ONE\r\nMYCALL,N0CALL\r\n2,TWO\r\n", 13},
        {"last key line with one item", "FKEYS.ZPX", "1,ONE\r\n2\r\n", 62},
        {"last location line with one item", "LOC.ZPX", "W1AW,NEWINGTON\r\nN0CALL\r\n", 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.fake.files.put(c.file_name, c.file);
        // Both loaders run under one fault_of. The file a case does not write is missing, so its
        // loader does nothing and the fault comes from the written file.
        EXPECT_EQ(fault_of([&] {
                      load_function_keys(t.node);
                      load_locations(t.node);
                  }),
                  c.fault);
        if (std::string(c.file_name) == "FKEYS.ZPX") {
            EXPECT_EQ(t.node.state.function_keys.slots[0], "ONE\r");
            EXPECT_EQ(t.node.state.function_keys.slots[1], "");
        } else {
            EXPECT_EQ(t.node.state.locations.entries[0].callsign, "W1AW");
            EXPECT_EQ(t.node.state.locations.entries[0].location, "NEWINGTON");
            EXPECT_EQ(t.node.state.locations.entries[1].callsign, "");
        }
    }
}

// Every key reader sees a function key's text one character at a time, as if
// typed; a key without a text arrives as itself.
TEST(Macros, FunctionKeysTypeTheirTexts) {
    struct Case {
        const char* name;
        std::vector<std::string> pressed;
        std::vector<std::string> read;
    };
    // As the case names give them, 59 and 60 are F1 and F2, and 133 and 134 are F11 and F12. Only
    // slots 1 and 11 hold texts, so F2 and F12 expand, while the empty F1 and F11 arrive as
    // themselves.
    const Case cases[] = {
        {"F2 types its text", {f_key(60), "x"}, {"B", "T", "N", "C", "\r", "x"}},
        {"F12 types its text", {f_key(134)}, {"T", "W", "\r"}},
        {"empty F1 and F11 arrive as keys", {f_key(59), f_key(133)}, {f_key(59), f_key(133)}},
        {"other extended keys", {f_key(73), f_key(72)}, {f_key(73), f_key(72)}},
        {"plain keys", {"a", "\r"}, {"a", "\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.node.state.function_keys.slots[1] = "BTNC\r";
        t.node.state.function_keys.slots[11] = "TW\r";
        for (const std::string& key : c.pressed) t.fake.keyboard.press(key);
        std::vector<std::string> read;
        // read_key returns an empty string once no key is queued, which ends the loop.
        for (std::string key; !(key = read_key(t.node)).empty();) read.push_back(key);
        EXPECT_EQ(read, c.read);
    }
}

}  // namespace
}  // namespace zephyx
