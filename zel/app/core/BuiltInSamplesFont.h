// The samples font the program carries inside itself, used when no
// "Samples.smp" is installed: the bytes of resources/BuiltInSamples.ttf
// (made by tools/samples/make_samples_font.py), compiled in at build time.
#pragma once

#include "ByteIO.h"

namespace zel {

common::ByteView BuiltInSamplesFont();

}  // namespace zel
