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

// Loads the font file for a tool that only draws it: what the load
// repaired or left out is told as the editor tells it, but not what a save
// would not keep, since nothing is saved. False (after the message) when it
// is not a font.
inline bool LoadFontFileToView(Font& font, const std::string& fileName) {
    const Result<std::vector<std::string>> loaded = font.LoadFromFile(fileName);
    if (!loaded) {
        PrintFontMessage(loaded.error());
        return false;
    }
    // The load's report of repairs and of parts a save drops comes last,
    // after what the tables said.
    const bool reported = !font.LoadNotes().empty() || !font.NotKeptParts().empty();
    for (size_t i = 0; i + (reported ? 1 : 0) < loaded->size(); ++i) PrintFontMessage((*loaded)[i]);
    if (!font.LoadNotes().empty()) {
        std::string text = "Some parts of " + fileName + " were damaged and have been repaired or left out:";
        for (const std::string& note : font.LoadNotes()) text += "\n" + note;
        PrintFontMessage(text);
    }
    return true;
}

// "1 glyph", "2 glyphs": a count with its noun.
inline std::string Counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Why a glyph ID typed by the user names no glyph of a font of count
// glyphs, or an empty text when it names one.
inline std::string NoSuchGlyphText(long long id, long long count) {
    if (id >= 0 && id < count) return {};
    return "the font has no glyph " + std::to_string(id) + " (" +
           (count == 0 ? std::string("it has no glyphs")
                       : "it has " + std::to_string(count) + ", glyph IDs 0 to " + std::to_string(count - 1)) +
           ")";
}

// Saves the font; false (after the message) when it could not be saved.
inline bool SaveFontFile(Font& font, const std::string& fileName) {
    const Result<void> saved = font.SaveToFile(fileName);
    for (const std::string& message : font.TakeTableMessages()) PrintFontMessage(message);
    if (!saved) PrintFontMessage(saved.error());
    return saved.ok();
}

}  // namespace zel
