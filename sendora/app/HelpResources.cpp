#include "HelpResources.h"

#include <QtGlobal>

// The pages are compiled into this static library; the linker keeps them
// only when something calls their initialiser.
static void LoadHelpResources() { Q_INIT_RESOURCE(help); }

namespace sendora::ui {

QString HelpRoot() {
    static const bool loaded = [] {
        LoadHelpResources();
        return true;
    }();
    (void)loaded;
    return QStringLiteral(":/help");
}

}  // namespace sendora::ui
