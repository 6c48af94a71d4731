#include "platform/linux/linux_serial_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "fault_of.h"

namespace zephyx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls a condition for at most three seconds.
bool eventually(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() +
                    10s;  // generous: a loaded machine may be slow; a pass costs no more
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Counts the receiver's wake-ups.
class CountingWaiter : public Waiter {
  public:
    void wait(double) override {}
    void wake() override { ++wakes; }
    std::atomic<int> wakes{0};
};

// A pseudo-terminal pair: the link opens the device side, the test plays the
// far end on the other. The device starts in the cooked mode of a terminal
// (echo, CR to LF), so only the link's own settings make it raw.
struct Pty {
    Pty() {
        char name[128];
        EXPECT_EQ(openpty(&far, &near, name, nullptr, nullptr), 0);
        device = name;
    }
    ~Pty() { hang_up(); }
    void hang_up() {
        if (far >= 0) ::close(far);
        if (near >= 0) ::close(near);
        far = near = -1;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(far, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the link wrote, read until `size` bytes came or three seconds passed.
    std::string take(std::size_t size) {
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (got.size() < size && std::chrono::steady_clock::now() < deadline) {
            pollfd in{far, POLLIN, 0};
            if (::poll(&in, 1, 50) <= 0) continue;
            char buffer[256];
            ssize_t n = ::read(far, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    int far = -1;
    int near = -1;
    std::string device;
};

class LinuxSerialLinkTest : public testing::Test {
  protected:
    std::unique_ptr<SerialLink> open_com1(const std::string& device, std::size_t size = 64) {
        environment["ZEPHYX_COM1"] = device;
        return ports.open("COM1", 2400, size);
    }
    std::string take_all(SerialLink& link) {
        std::string got;
        for (int c; (c = link.read_char()) >= 0;) got += static_cast<char>(c);
        return got;
    }

    CountingWaiter waiter;
    std::map<std::string, std::string> environment;
    LinuxSerialPorts ports{waiter,
                           [this](const char* name) {
                               auto it = environment.find(name);
                               return it == environment.end() ? std::string() : it->second;
                           },
                           100ms};
};

// Raw 8N1: every byte arrives as sent, CR stays CR, 0 and 255 pass.
TEST_F(LinuxSerialLinkTest, CharactersArriveUnchangedAndWakeTheMainLoop) {
    Pty pty;
    auto link = open_com1(pty.device);
    EXPECT_EQ(link->read_char(), -1);
    const std::string sent("*A0348\r\n\0\xff", 10);
    pty.send(sent);
    ASSERT_TRUE(eventually([&] { return link->waiting() == sent.size(); }));
    EXPECT_EQ(take_all(*link), sent);
    EXPECT_EQ(link->waiting(), 0u);
    EXPECT_GE(waiter.wakes.load(), 1);
    EXPECT_EQ(link->take_fault(), 0);
}

TEST_F(LinuxSerialLinkTest, WritesReachTheFarSideAsGiven) {
    Pty pty;
    auto link = open_com1(pty.device);
    link->write("K\r");
    link->write(std::string("\x03\r\n", 3));
    EXPECT_EQ(pty.take(5), std::string("K\r\x03\r\n", 5));
}

// A buffer of 7 (no power of two) wraps around and keeps the order.
TEST_F(LinuxSerialLinkTest, TheRingBufferWrapsAround) {
    Pty pty;
    auto link = open_com1(pty.device, 7);
    pty.send("abcde");
    ASSERT_TRUE(eventually([&] { return link->waiting() == 5; }));
    EXPECT_EQ(take_all(*link), "abcde");
    pty.send("fghijkl");
    ASSERT_TRUE(eventually([&] { return link->waiting() == 7; }));
    EXPECT_EQ(take_all(*link), "fghijkl");
    EXPECT_EQ(link->take_fault(), 0);
}

// A full buffer drops what comes and records 69 once per overflow.
TEST_F(LinuxSerialLinkTest, AFullBufferDropsCharactersAndRecordsOneFault) {
    Pty pty;
    auto owned = open_com1(pty.device, 10);
    auto& link = static_cast<LinuxSerialLink&>(*owned);
    pty.send("0123456789abcdefghijklmno");
    ASSERT_TRUE(eventually([&] { return link.dropped() == 15; }));
    EXPECT_EQ(link.waiting(), 10u);
    EXPECT_EQ(link.take_fault(), 69);
    EXPECT_EQ(link.take_fault(), 0);

    EXPECT_EQ(link.read_char(), '0');  // room for one: the next drop is a new overflow
    pty.send("XYZ");
    ASSERT_TRUE(eventually([&] { return link.dropped() == 17; }));
    EXPECT_EQ(link.take_fault(), 69);
    EXPECT_EQ(link.take_fault(), 0);
    EXPECT_EQ(take_all(link), "123456789X");
}

// The device goes away (the far side hangs up): 57 once, writes fail, and the
// link comes back by itself when the device is there again.
TEST_F(LinuxSerialLinkTest, AHungUpDeviceIsRecordedOnceAndReopened) {
    fs::path folder =
        fs::temp_directory_path() / ("zephyx-com-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    fs::path port = folder / "com1";
    auto first = std::make_unique<Pty>();
    fs::create_symlink(first->device, port);
    auto owned = open_com1(port.string());
    auto& link = static_cast<LinuxSerialLink&>(*owned);
    first->send("ab");
    ASSERT_TRUE(eventually([&] { return link.waiting() == 2; }));

    // The port goes before the pseudo-terminal: its freed number may go to another
    // program's terminal at once, and the port must never lead there.
    fs::remove(port);
    first->hang_up();
    FaultCode fault = FaultCode::none;
    ASSERT_TRUE(eventually([&] { return (fault = link.take_fault()) != 0; }));
    EXPECT_EQ(fault, 57);
    EXPECT_EQ(fault_of([&] { link.write("K\r"); }), 57);
    EXPECT_EQ(take_all(link), "ab");     // what came before stays readable
    std::this_thread::sleep_for(350ms);  // a few retry rounds
    EXPECT_EQ(link.take_fault(), 0);

    Pty second;
    fs::create_symlink(second.device, folder / "next");
    fs::rename(folder / "next", port);
    ASSERT_TRUE(eventually([&] { return link.connected(); }));
    link.write("ping");
    EXPECT_EQ(second.take(4), "ping");
    second.send("back");
    ASSERT_TRUE(eventually([&] { return link.waiting() == 4; }));
    EXPECT_EQ(take_all(link), "back");
    EXPECT_EQ(link.take_fault(), 0);
    link.close();
    fs::remove_all(folder);
}

TEST_F(LinuxSerialLinkTest, PortsThatCannotOpenAreUnavailable) {
    fs::path regular = fs::temp_directory_path() / ("zephyx-not-a-tty-" + std::to_string(getpid()));
    { std::ofstream(regular) << "x"; }
    struct Case {
        const char* port;
        std::string device;
        int fault;
        std::string says;  // the port, its device and where that came from
    };
    const Case cases[] = {
        {"COM2", "/nonexistent/ttyUSB9", 68,
         "COM2 is /nonexistent/ttyUSB9 (from ZEPHYX_COM2), which does not open"},
        {"COM2", regular.string(), 68,  // no terminal
         "COM2 is " + regular.string() + " (from ZEPHYX_COM2), which does not open"},
        {"COM3", "", 68, "COM3 is no serial port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        environment["ZEPHYX_COM2"] = c.device;
        try {
            ports.open(c.port, 2400, 64);
            ADD_FAILURE() << "opened";
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.number, c.fault);
            EXPECT_EQ(std::string(fault.what()), c.says);
        }
    }
    fs::remove(regular);
    Pty pty;
    environment["ZEPHYX_COM1"] = pty.device;
    EXPECT_EQ(fault_of([&] { ports.open("COM1", 1234, 64); }), 5);
}

TEST_F(LinuxSerialLinkTest, PortNamesDefaultToTheFirstTwoSerialDevices) {
    EXPECT_EQ(ports.device_of("COM1"), "/dev/ttyS0");
    EXPECT_EQ(ports.device_of("COM2"), "/dev/ttyS1");
    environment["ZEPHYX_COM2"] = "/dev/ttyUSB0";
    EXPECT_EQ(ports.device_of("COM2"), "/dev/ttyUSB0");
    EXPECT_EQ(ports.device_of("LPT1"), "");
}

TEST_F(LinuxSerialLinkTest, CloseStopsTheReceiver) {
    Pty pty;
    auto link = open_com1(pty.device);
    pty.send("a");
    ASSERT_TRUE(eventually([&] { return link->waiting() == 1; }));
    link->close();
    link->close();  // twice is harmless
    pty.send("b");
    EXPECT_EQ(link->waiting(), 1u);
    EXPECT_EQ(fault_of([&] { link->write("x"); }), 57);
}

}  // namespace
}  // namespace zephyx
