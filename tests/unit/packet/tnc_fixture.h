#pragma once
#include <gtest/gtest.h>

#include <string>

#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {

// A node with its TNC link open on the fake COM1; tables of cases make one per case.
struct TncNode : TestNode {
    FakeSerialLink& link = fake.ports.link("COM1");

    TncNode() {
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

// The same node as a test fixture.
struct TncFixture : ::testing::Test, TncNode {};

}  // namespace zephyx
