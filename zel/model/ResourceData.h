// Binary data the program carries inside itself (the built-in samples font,
// the New contour shape), in the stored form of resource data: a length
// byte, a banner that carries the maker's marker word, then the payload
// unchanged. The build writes that form (cmake/EmbedResource.cmake, with the
// writer's banner).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

inline constexpr char ResourceMarkerWord[] = "Quenby";

std::vector<uint8_t> WriteResourceData(const std::vector<uint8_t>& payload);
// The payload, or nullopt when the banner or its length is bad. A stored
// property with a good banner and nothing after it gives an empty payload.
std::optional<std::vector<uint8_t>> ReadResourceData(const uint8_t* data, std::size_t size);

// What unreadable stored data gives in place of its payload.
inline constexpr char CorruptResourceText[] = "Corrupt resource data.";
// The payload that stored data gives its holder: the payload, or the 22
// characters of CorruptResourceText when the data is unreadable.
std::vector<uint8_t> ReadResourcePayload(const uint8_t* data, std::size_t size);

}  // namespace zel
