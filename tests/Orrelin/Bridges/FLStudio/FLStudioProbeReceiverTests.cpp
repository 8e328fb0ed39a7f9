#include "Orrelin/Bridges/FLStudio/FLStudioProbeReceiver.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace qel;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(const std::string& payload, char tag = '1', const std::string& maker = "QEL") {
    Bytes bytes{0xF0, 0x7D};
    bytes.insert(bytes.end(), maker.begin(), maker.end());
    bytes.push_back(std::uint8_t(tag));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.push_back(0xF7);
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string status(int n) {
    return "{\"probe_version\":1,\"n\":" + std::to_string(n) + "}";
}

class Receiver : public ::testing::Test {
protected:
    std::optional<std::string> written() const {
        std::ifstream in(file(), std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path file() const { return dir / "status.json"; }
    void feed(const Bytes& bytes) { receiver.receive(bytes); }

    test::TempDir dir;
    FLStudioProbeReceiver receiver{dir / "status.json"};
};

} // namespace

TEST_F(Receiver, AssemblesFramesAcrossPacketsAndKeepsTheLastValidOne) {
    const Bytes one = frame(status(1));
    feed(Bytes(one.begin(), one.begin() + 4));
    feed(Bytes(one.begin() + 4, one.begin() + 12));
    EXPECT_FALSE(written());
    feed(Bytes(one.begin() + 12, one.end()));
    EXPECT_EQ(written(), status(1));

    feed(frame(status(2)) + frame(status(3)));
    EXPECT_EQ(written(), status(3));

    // Real-time bytes inside a frame are skipped; an F0 inside one starts afresh.
    Bytes clocked = frame(status(4));
    clocked.insert(clocked.begin() + 9, 0xF8);
    feed(clocked);
    EXPECT_EQ(written(), status(4));
    Bytes restarted = Bytes{0xF0, 0x7D, 'Q'} + frame(status(5));
    feed(Bytes{0x90, 0x40} + restarted);
    EXPECT_EQ(written(), status(5));
}

TEST_F(Receiver, LeavesThePreviousStatusForEveryRefusedFrame) {
    feed(frame(status(1)));
    const std::vector<std::pair<const char*, Bytes>> refused = {
        {"command tag", frame(status(9), '2')},
        {"Studio Pro tag", frame(status(9), 'G')},
        {"other maker", frame(status(9), '1', "QEX")},
        {"raw umlaut", frame("{\"probe_version\":1,\"name\":\"M\xC3\xBCller\"}")},
        {"empty object", frame("{}")},
        {"array", frame("[]")},
        {"version 2", frame("{\"probe_version\":2}")},
        {"no version", frame("{\"n\":1}")},
        {"not JSON", frame("{\"probe_version\":1")},
    };
    for (const auto& [what, bytes] : refused) {
        feed(bytes);
        EXPECT_EQ(written(), status(1)) << what;
    }
    feed(frame("{\"probe_version\":1,\"name\":\"M\\u00fcller\"}"));
    EXPECT_EQ(written(), "{\"probe_version\":1,\"name\":\"M\\u00fcller\"}");
}

TEST_F(Receiver, SixtyFourKilobytesIsTheLargestFrame) {
    const std::string head = "{\"probe_version\":1,\"pad\":\"";
    const std::string largest = head + std::string(65'536 - 7 - head.size() - 2, 'p') + "\"}";
    ASSERT_EQ(frame(largest).size(), 65'536u);
    feed(frame(largest));
    EXPECT_EQ(written(), largest);

    const std::string over = head + std::string(65'537 - 7 - head.size() - 2, 'q') + "\"}";
    // The rest of the oversized frame, and bytes before the next F0, are ignored.
    feed(frame(over) + Bytes{'x', 0xF7});
    EXPECT_EQ(written(), largest);
    feed(Bytes{'{', '}', 0xF7} + frame(status(2)));
    EXPECT_EQ(written(), status(2));
}
