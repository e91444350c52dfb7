#include "link/Frame.h"

#include "platform/LineSettings.h"

namespace SSPA_Public {

char ChecksumChar(std::string_view text) {
    unsigned sum = 0;
    for (unsigned char c : text) {
        sum += c;
    }
    const unsigned b = sum & 255u;
    return static_cast<char>(((b & 63u) ^ (b / 64u)) + 32u);
}

char AddressChar(int address) {
    return static_cast<char>(address + 64);
}

std::string BuildFrame(int address, std::string_view command) {
    std::string frame;
    frame.reserve(command.size() + 4);
    frame += '{';
    frame += AddressChar(address);
    frame += command;
    frame += ChecksumChar(std::string_view(frame).substr(1));
    frame += '}';
    return frame;
}

namespace {

// The data rate of the transmit time: 300, 1200 and 2400 by the first three characters of the
// text, 9600 for the rest, but a slower rate than 9600 that those do not name counts as itself:
// at 4800 a frame is on the wire up to twice the 9600 time, and RTS must stay up through it.
double TransmitRate(std::string_view settings) {
    const std::string_view rate = settings.substr(0, 3);
    if (rate == "300") {
        return 300;
    }
    if (rate == "120") {
        return 1200;
    }
    if (rate == "240") {
        return 2400;
    }
    constexpr int kFastestCounted = 9600;
    if (const auto line = platform::ParseLineSettings(settings);
        line && line->DataRate < kFastestCounted) {
        return line->DataRate;
    }
    return kFastestCounted;
}

} // namespace

double TransmitSeconds(std::string_view settings, int frameLength) {
    int bitsPerCharacter = 12;
    for (const char* mark : {",n", ",1", ",7"}) {
        if (settings.find(mark) != std::string_view::npos) {
            --bitsPerCharacter;
        }
    }
    return bitsPerCharacter * frameLength / TransmitRate(settings) + 0.01;
}

FrameCheck CheckReplyFrame(std::string_view received, int deviceAddress, std::string_view expected,
                           std::string& reply) {
    if (received.empty()) {
        return FrameCheck::Empty;
    }
    if (received.front() != '{' || received.back() != '}') {
        return FrameCheck::BadBraces;
    }
    // "{" and "}" alone, or with one byte between, carry no check character to compare.
    if (received.size() < 3) {
        return FrameCheck::BadChecksum;
    }
    const std::string_view covered =
        received.size() >= 4 ? received.substr(1, received.size() - 3) : std::string_view();
    if (ChecksumChar(covered) != received[received.size() - 2]) {
        return FrameCheck::BadChecksum;
    }
    if (deviceAddress != 0 && received[1] != AddressChar(deviceAddress)) {
        return FrameCheck::WrongAddress;
    }
    if (received.find(expected) == std::string_view::npos) {
        return FrameCheck::ExpectedMissing;
    }
    reply =
        received.size() >= 4 ? std::string(received.substr(2, received.size() - 4)) : std::string();
    return FrameCheck::Ok;
}

} // namespace SSPA_Public
