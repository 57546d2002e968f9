// Trying the font being edited in the test view, and installing it for the
// desktop.
#pragma once

#include "common/result/Result.h"
#include "zel/app/install/core/FontInstall.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace zel {

class Font;
class FontTestView;
class UserPrompts;

// A font's file image under a test family name.
struct TestImage {
    QByteArray image;
    bool hadFamily = true;  // whether the font had a family name of its own
};

// The file image of font as it is now, with its family names (every
// record of the renamed name IDs, on every platform) set to family. The
// open font is not changed. Fails, saying why, when no image can be built;
// what reading the image back has to say is told through prompts.
Result<TestImage> BuildTestImage(UserPrompts& prompts, Font& font, const std::string& family);

// Registers a renamed copy of font for this program alone, shows it in the
// test view and takes it away again. run shows the view (tests replace it).
// Tells through prompts, over parent, what went wrong.
void TestFont(UserPrompts& prompts, QWidget* parent, Font& font, TestFamilyNames& names, FontTestView& view,
              const std::function<void(FontTestView&)>& run);

// What fc-list lists, in kFontListFormat; fails when fontconfig cannot be
// asked.
Result<QString> ListFontconfigFonts();

// Writes font into the user's font folder under the name of fontFileName,
// asking before it replaces a file, and has fontconfig take it in. Tells
// the user how it went (through prompts, over parent); true when
// fontconfig lists the installed file.
bool InstallFont(UserPrompts& prompts, QWidget* parent, Font& font, const QString& fontFileName);

}  // namespace zel
