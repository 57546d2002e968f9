// Messages too long for one box on the screen, summed up.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

// A message too long for one box on the screen (one line per damaged glyph,
// say): what the box shows, a summary that keeps the first line of each
// paragraph (paragraphs are separated by an empty line) with its first few
// lines and says how many more there are, and the whole text for the box's
// scrollable details. A message of at most maxLines lines is shown as it is
// and has no details.
struct MessageParts {
    std::string shown;
    std::string details;  // empty: the message is shown whole
};
MessageParts SplitLongMessage(const std::string& text, std::size_t maxLines);

}  // namespace zel
