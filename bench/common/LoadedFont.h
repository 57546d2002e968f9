// The benchmarks' fonts: each loaded once per run and kept.
#pragma once

#include "zel/model/Font.h"

#include <map>
#include <memory>
#include <string>

namespace zel {

// The font at path, loaded on first use; nullptr when it cannot be loaded.
inline const Font* LoadedFont(const char* path) {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto& font = fonts[path];
    if (!font) {
        font = std::make_unique<Font>();
        if (!font->LoadFromFile(path)) font.reset();
    }
    return font.get();
}

}  // namespace zel
