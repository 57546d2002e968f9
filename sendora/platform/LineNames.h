// Texts for telephony numbers, and the small buffer helpers used with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LineTypes.h"
#include "common/result/Result.h"

namespace sendora::platform {

// "LINEERR_INUSE [8000000F]"; "Unknown TAPI Error! [80000004]" for codes without a name.
std::string LineErrorCodeText(std::int32_t code);
// The same text for a typed error ("LINEERR_INUSE [8000000F]").
std::string LineErrorText(LineError error);
// "LINE_REPLY [12]"; "Unknown Message [19]".
std::string LineMessageText(std::int32_t message);
// "LINECALLSTATE_CONNECTED [ 256]"; "Unknown Call State [ 3]".
std::string CallStateText(CallState state);
std::string MediaModesText(std::uint32_t flags);
std::string DigitModesText(std::uint32_t flags);

// Little-endian 32-bit value at index; refused when the bytes end before it.
Result<std::int32_t> ReadDWord(const std::vector<std::uint8_t>& bytes, std::size_t index);
// Replaces every NUL by a blank in place and returns the changed text.
std::string& NullsToSpaces(std::string& text);
// At most length characters from the 1-based start; empty past the end.
std::string MidString(const std::string& text, std::size_t start, std::size_t length);

}  // namespace sendora::platform
