#include "ApplicationHelp.h"

#include <QPushButton>
#include <QString>

// The pages are compiled into this static library; the linker keeps them
// only when something calls their initialiser.
static void LoadHelpResources() { Q_INIT_RESOURCE(help); }

QString ApplicationHelpRoot() {
    static const bool loaded = [] {
        LoadHelpResources();
        return true;
    }();
    (void)loaded;
    return QStringLiteral(":/zelhelp");
}

std::function<void(bool search)>& ApplicationHelp() {
    static std::function<void(bool)> show;
    return show;
}

void OfferApplicationHelp(QPushButton* help) {
    help->setEnabled(true);
    QObject::connect(help, &QPushButton::clicked, help, [] {
        if (ApplicationHelp()) ApplicationHelp()(false);
    });
}
