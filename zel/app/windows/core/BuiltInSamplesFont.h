// The samples font the program carries inside itself, used when no
// "Samples.smp" is installed: resources/BuiltInSamples.ttf (made by
// tools/samples/make_samples_font.py), compiled in at build time as resource
// data.
#pragma once

#include "common/bytes/ByteIO.h"

namespace zel {

// The font's bytes: the payload of the stored data, read once. Unreadable
// stored data gives the text "Corrupt resource data.", which no font loader
// takes for a font.
common::ByteView BuiltInSamplesFont();

// The stored data as compiled in: length byte, banner, the font's bytes.
common::ByteView BuiltInSamplesFontData();

}  // namespace zel
