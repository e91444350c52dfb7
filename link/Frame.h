#pragma once

// The frame around every command and reply: "{", address character, text, check character, "}".

#include <string>
#include <string_view>

namespace SSPA_Public {

// The check character over a run of characters (a frame's address and text, a snapshot line).
char ChecksumChar(std::string_view text);

// The character that carries an address 0 to 31 ("@" to "_").
char AddressChar(int address);

std::string BuildFrame(int address, std::string_view command);

// Seconds a frame of frameLength bytes takes on a line with this settings text, plus the
// 0.01 s margin ("9600,n,8,1", 7 bytes: 0.0172917 s). Rates above 9600 count as 9600.
double TransmitSeconds(std::string_view settings, int frameLength);

enum class FrameCheck {
    Ok,
    Empty,     // no byte received
    BadBraces, // no "{" first or "}" last
    BadChecksum,
    WrongAddress,
    ExpectedMissing,
};

// Validates the received bytes of one attempt, in the exchange's order of tests. On Ok,
// reply is the text between the address character and the check character.
FrameCheck CheckReplyFrame(std::string_view received, int deviceAddress, std::string_view expected,
                           std::string& reply);

} // namespace SSPA_Public
