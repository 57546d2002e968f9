// Loading and saving a font for the command-line tools: what the editor
// would show in a message box is printed on stderr, one message a line.
#pragma once

#include "zel/model/Font.h"

#include <cstdio>
#include <string>

namespace zel {

inline void PrintFontMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Loads the font file; false (after the message) when it is not a font.
inline bool LoadFontFile(Font& font, const std::string& fileName) {
    const Result<std::vector<std::string>> loaded = font.LoadFromFile(fileName);
    if (!loaded) {
        PrintFontMessage(loaded.error());
        return false;
    }
    for (const std::string& message : *loaded) PrintFontMessage(message);
    return true;
}

// Saves the font; false (after the message) when it could not be saved.
inline bool SaveFontFile(Font& font, const std::string& fileName) {
    const Result<void> saved = font.SaveToFile(fileName);
    for (const std::string& message : font.TakeTableMessages()) PrintFontMessage(message);
    if (!saved) PrintFontMessage(saved.error());
    return saved.ok();
}

}  // namespace zel
