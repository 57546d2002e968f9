// The composite glyph editor's rules: what it shows for a component, how
// its rotation buttons and up-downs write the component back, the previews'
// placement, and which glyphs may be added as components.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

class GlyfTable;
class PostTable;

enum class ComponentRotation { None, Quarter90, Quarter270 };

// The up-downs' ranges: offsets in font units, scales times 1000.
inline constexpr int32_t kOffsetMin = -32768, kOffsetMax = 32767;
inline constexpr int32_t kScaleMin = -2000, kScaleMax = 1999;
inline constexpr int32_t kSpinBoxStep = 10;

// "2 of 3 glyphs", or "0 glyphs" for a composite without components.
std::string ComponentCountLabel(int32_t current, int32_t count);

// What the editor shows for a component.
struct ComponentShown {
    int32_t dx = 0, dy = 0;
    int32_t xScale1000 = 1000, yScale1000 = 1000;  // within the scale up-downs' range
    // The rotation button to check; nothing leaves the buttons as they are.
    std::optional<ComponentRotation> rotation;
    bool scaleEnabled = true;
};
ComponentShown ShowComponent(const GlyphComponent& c);

// A click on a rotation button. Gives whether the component was written.
bool ApplyRotation(GlyphComponent& c, ComponentRotation rotation);

// Up-down position times 0.001.
double ScaleFromPosition(int32_t position);

// The text of an up-down's edit as its position: an integer, held within
// min..max; nothing when the text is not an integer.
std::optional<int32_t> ParseSpinBoxText(std::string_view text, int32_t min, int32_t max);

// The current component after Delete of current, and after Add made count.
int32_t CurrentAfterDelete(int32_t current);
int32_t CurrentAfterAdd(int32_t count);

// The glyph a component draws, or nothing when its glyph ID lies beyond
// the font's glyphs.
std::optional<GlyphNumber> ComponentGlyphNumber(const GlyphComponent& c, int32_t glyphCount);

// Why glyph chosen may not become a component of glyph edited, or nothing
// when it may: the glyph itself, or a glyph whose components lead back to
// it (named as messages name glyphs, with names when given).
std::optional<std::string> RefuseComponent(const GlyfTable& glyphs, GlyphNumber edited, GlyphId chosen,
                                           const PostTable* names = nullptr);

}  // namespace zel
