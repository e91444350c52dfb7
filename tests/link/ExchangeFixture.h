/*
 * Gives each link test a reset shared state in RS232 mode with an open fake port attached, and
 * undoes that afterwards. The counter is declared before the port and the installed override
 * because both are built from it and must be destroyed first.
 */
#pragma once

// A device link on a scripted port and virtual time: nothing here waits in real time.

#include <gtest/gtest.h>

#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"

class ExchangeTest : public ::testing::Test {
protected:
    static constexpr int64_t kCountsPerSecond = 1'000'000'000;

    void SetUp() override {
        SSPA_Public::ResetSharedState();
        SSPA_Public::RS232 = true;
        ASSERT_TRUE(port.SetPortOpen(true));
        SSPA_Public::AttachPort(&port);
    }
    void TearDown() override {
        // The link is detached here because the port is a member and dies with the fixture, which
        // would leave the link a dangling pointer.
        SSPA_Public::AttachPort(nullptr);
        SSPA_Public::ResetSharedState();
    }

    bool Send(const std::string& command, uint8_t attempts = 3, uint8_t maxReplyLen = 20,
              const std::string& expected = "") {
        return SSPA_Public::SendCommand(command, reply, attempts, maxReplyLen, expected);
    }
    int64_t Counts(double seconds) const { return counter.CountsFor(seconds); }

    platform::FakeCounter counter{kCountsPerSecond, 1'000};
    platform::ScopedTestCounter installed{counter};
    platform::FakeSerialPort port{counter};
    std::string reply;
};
