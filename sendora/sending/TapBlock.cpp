/*
 * Builds the bytes of one TAP block for a queued message. PagerId gives the recipient's digits,
 * BlockFields escapes them and the text into CR-ended fields, and BuildTapBlock frames those
 * fields with STX and ETX and appends a checksum worked out over everything from STX through ETX.
 */
#include "TapBlock.h"

namespace sendora::sending {

namespace tap {

std::string PagerId(const QueuedMessage& m) {
    std::string area = m.areaCode;
    // Only one leading zero is dropped: area "07700" with country "44" and number "900123" gives
    // "447700900123".
    if (!area.empty() && area.front() == '0') area.erase(0, 1);
    return m.countryCode + area + m.number;
}

std::string EscapeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32) {
            out += SUB;
            // For example, CR (13) becomes SUB then "M" (77). Bytes 128 and above are not below
            // 32, so they pass unchanged.
            out += static_cast<char>(code + 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

std::string BlockFields(std::string_view pagerId, std::string_view text) {
    return EscapeField(pagerId) + CR + EscapeField(text) + CR;
}

std::string Checksum(std::string_view stxToEtx) {
    uint32_t sum = 0;
    for (char c : stxToEtx) sum += static_cast<unsigned char>(c);
    std::string out(3, '0');
    out[0] = static_cast<char>('0' + ((sum >> 8) & 0xF));
    out[1] = static_cast<char>('0' + ((sum >> 4) & 0xF));
    out[2] = static_cast<char>('0' + (sum & 0xF));
    return out;
}

std::string BuildTapBlock(std::string_view fields) {
    std::string block;
    block.reserve(fields.size() + 6);
    block += STX;
    block += fields;
    block += ETX;
    // The checksum is taken here, while the block still ends at ETX, so it covers STX through ETX
    // inclusive.
    block += Checksum(block);
    block += CR;
    return block;
}

}  // namespace tap

}  // namespace sendora::sending
