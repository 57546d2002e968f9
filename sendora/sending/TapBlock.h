// TAP blocks: the pager id of a recipient, the escaping of control
// characters inside a field, the block with its three-character checksum.
#pragma once

#include "QueuedMessage.h"

#include <string>
#include <string_view>

namespace sendora::sending {

namespace tap {

inline constexpr char STX = 2, ETX = 3, EOT = 4, ACK = 6, CR = 13, NAK = 21, SUB = 26, ESC = 27, RS = 30;

// Country code, area code without a leading "0", number, run together.
std::string PagerId(const QueuedMessage& message);

// A field as it travels inside a block: every control character (below 32)
// becomes SUB followed by the character plus 0x40, so that no field byte can
// be taken for a separator or the end of the block.
std::string EscapeField(std::string_view field);

// Pager id + CR + text + CR, each field escaped.
std::string BlockFields(std::string_view pagerId, std::string_view text);

// The three checksum characters: the low twelve bits of the unsigned byte
// sum, as three hexadecimal digits each written as "0" + its value.
std::string Checksum(std::string_view stxToEtx);

// STX + fields + ETX + checksum + CR.
std::string BuildTapBlock(std::string_view fields);

}  // namespace tap

}  // namespace sendora::sending
