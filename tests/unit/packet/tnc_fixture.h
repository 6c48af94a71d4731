#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/node.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {

// A node with its TNC link open on the fake COM1.
struct TncFixture : ::testing::Test {
    FakePlatform fake;
    Node node{fake.platform};
    FakeSerialLink& link = fake.ports.link("COM1");

    TncFixture() {
        node.config.tnc_port = "COM1";
        node.config.tnc_baud = "9600";
        open_tnc_link(node);
    }

    // Receives the text and runs one poll per character, as the main loop would.
    void feed(const std::string& text) {
        link.receive(text);
        for (std::size_t i = 0; i < text.size(); ++i) poll_tnc(node);
    }
};

}  // namespace zephyx
