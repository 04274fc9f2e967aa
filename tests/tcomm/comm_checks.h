#pragma once
// Checks that every serial test fixture makes of its component: each chunk as the exchange
// would take it, a few bytes both ways, and an opening that fails as it should.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/tcomm.h"
#include "support/queue_dispatcher.h"
#include "tcomm/byte_patterns.h"

// Collects what `comm` delivers in `chunks`, each from `comm` and within the buffer's size.
inline void CollectChunks(platform::TComm& comm, std::vector<Bytes>& chunks) {
    comm.OnReceiveData = [&comm, &chunks](platform::TComm* sender, const uint8_t* buffer,
                                          uint16_t length) {
        EXPECT_EQ(sender, &comm);
        EXPECT_GE(length, 1);
        EXPECT_LE(length, platform::TComm::ReadBufferSize);
        chunks.emplace_back(buffer, buffer + length);
    };
}

// Both directions carry a few bytes; `line` is the far end, `ui` runs what `comm` posts.
template <typename Far>
void ExpectDataFlowsBothWays(platform::TComm& comm, std::vector<Bytes>& chunks, Far& line,
                             QueueDispatcher& ui) {
    const Bytes out = Text("ping\r\n");
    ASSERT_TRUE(comm.WriteCommData(out.data(), static_cast<uint16_t>(out.size())));
    EXPECT_EQ(line.Receive(out.size(), std::chrono::milliseconds(5000)), out);
    chunks.clear();
    const Bytes in = Text("pong\r\n");
    line.Send(in);
    EXPECT_TRUE(
        ui.RunUntil([&] { return Concat(chunks).size() >= in.size(); }, std::chrono::seconds(5)));
    EXPECT_EQ(Concat(chunks), in);
}

// The opening fails with `text`, and the component stays closed.
inline void ExpectOpeningFails(platform::TComm& comm, const std::string& text) {
    try {
        comm.StartComm();
        ADD_FAILURE() << "opening succeeded";
    } catch (const platform::ECommsError& e) {
        EXPECT_STREQ(e.what(), text.c_str());
    }
    EXPECT_FALSE(comm.IsOpen());
    const uint8_t byte = 0x55;
    EXPECT_FALSE(comm.WriteCommData(&byte, 1));
}
