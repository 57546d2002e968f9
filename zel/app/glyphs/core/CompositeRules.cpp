/*
 * Turns a composite's component into what the editor's controls show, and writes the controls'
 * changes back into it. Scales appear as integer positions of 1000 per unit, and rotation is read
 * from and written to the two-by-two entries. The rest parses up-down text, picks the current
 * component after Add and Delete, and vets new components.
 */
#include "CompositeRules.h"

#include "zel/model/GlyfTable.h"
#include "zel/model/PostTable.h"
#include "zel/model/TrueTypeValues.h"

#include <algorithm>
#include <charconv>

namespace zel {

std::string ComponentCountLabel(int32_t current, int32_t count) {
    if (count <= 0) return "0 glyphs";
    return std::to_string(current) + " of " + std::to_string(count) + " glyphs";
}

namespace {

int32_t ScaleToPosition(double scale) {
    // Rounds half to even, then clamps into the up-downs' range. For example, 1.0 gives 1000, and
    // 2.0 gives 2000, which is held at 1999.
    const double p = RoundHalfEven(scale * 1000.0);
    return static_cast<int32_t>(std::clamp(p, double(kScaleMin), double(kScaleMax)));
}

}  // namespace

ComponentShown ShowComponent(const GlyphComponent& c) {
    ComponentShown shown;
    shown.dx = c.dx;
    shown.dy = c.dy;
    shown.xScale1000 = ScaleToPosition(c.xScale);
    shown.yScale1000 = ScaleToPosition(c.yScale);
    // With the two-by-two flag set: a scale01 of 1 gives Quarter270, or None when scale10 is also
    // 1. A scale10 of 1 alone gives Quarter90. Neither being 1 leaves rotation empty.
    if (!c.twoByTwo) {
        shown.rotation = ComponentRotation::None;
    } else if (c.scale01 == 1.0) {
        shown.rotation = c.scale10 != 1.0 ? ComponentRotation::Quarter270 : ComponentRotation::None;
    } else if (c.scale10 == 1.0) {
        shown.rotation = ComponentRotation::Quarter90;
    }
    shown.scaleEnabled =
        !(shown.rotation == ComponentRotation::Quarter90 || shown.rotation == ComponentRotation::Quarter270);
    return shown;
}

bool ApplyRotation(GlyphComponent& c, ComponentRotation rotation) {
    switch (rotation) {
        case ComponentRotation::None:
            // None writes only over an existing two-by-two, resetting every scale to 1. A
            // component without one is left as it is.
            if (!c.twoByTwo) return false;
            c.twoByTwo = false;
            c.scale01 = c.scale10 = c.xScale = c.yScale = 1.0;
            return true;
        case ComponentRotation::Quarter90:
        case ComponentRotation::Quarter270:
            c.twoByTwo = true;
            // Quarter90 writes scale01 -1 and scale10 1, Quarter270 the reverse, and both zero the
            // axis scales. ShowComponent reads these pairs back as the same rotation.
            c.scale01 = rotation == ComponentRotation::Quarter90 ? -1.0 : 1.0;
            c.scale10 = -c.scale01;
            c.xScale = c.yScale = 0.0;
            return true;
    }
    return false;
}

double ScaleFromPosition(int32_t position) { return static_cast<int16_t>(position) * 0.001; }

std::optional<int32_t> ParseSpinBoxText(std::string_view text, int32_t min, int32_t max) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::invalid_argument || end != text.data() + text.size()) return std::nullopt;
    // std::from_chars does not accept a leading '+', hence its removal above. Numbers too large
    // for 64 bits become min or max by their sign.
    if (ec == std::errc::result_out_of_range) v = text.front() == '-' ? min : max;
    return static_cast<int32_t>(std::clamp<int64_t>(v, min, max));
}

// Deleting component 3 makes 2 current; deleting 1 keeps 1.
int32_t CurrentAfterDelete(int32_t current) { return std::max(current - 1, 1); }

int32_t CurrentAfterAdd(int32_t count) { return std::max(count, 1); }

std::optional<GlyphNumber> ComponentGlyphNumber(const GlyphComponent& c, int32_t glyphCount) {
    if (int32_t{c.glyphIndex.Value()} >= glyphCount) return std::nullopt;
    return c.glyphIndex.ToNumber();
}

std::optional<std::string> RefuseComponent(const GlyfTable& glyphs, GlyphNumber edited, GlyphId chosen,
                                           const PostTable* names) {
    if (edited == GlyphNumber()) return std::string("You can't use the source glyph");
    const GlyphId self = edited.ToId();
    if (chosen == self) return std::string("You can't use the source glyph");
    const std::vector<GlyphId> path = glyphs.ComponentPath(chosen, self);
    // An empty path means the chosen glyph's components never lead back to this glyph, so it may
    // be added. Otherwise the path, joined with " -> ", names the loop in the message.
    if (path.empty()) return std::nullopt;
    std::string chain;
    for (const GlyphId id : path) chain += (chain.empty() ? "" : " -> ") + GlyphLabel(id.ToNumber(), names);
    return "Glyph " + GlyphLabel(chosen.ToNumber(), names) + " can't be added: it is built from this glyph (" + chain +
           "), so the glyph would contain itself.";
}

}  // namespace zel
