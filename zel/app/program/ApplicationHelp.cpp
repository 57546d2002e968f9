#include "ApplicationHelp.h"

#include "common/help/HelpWindow.h"

#include <QPushButton>
#include <QString>

using common::HelpWindow;

// The pages are compiled into this static library; the linker keeps them
// only when something calls their initialiser.
static void LoadHelpResources() { Q_INIT_RESOURCE(help); }

namespace zel {

QString ApplicationHelpRoot() {
    static const bool loaded = [] {
        LoadHelpResources();
        return true;
    }();
    (void)loaded;
    return QStringLiteral(":/zelhelp");
}

QString ApplicationHelpTitle() { return QStringLiteral("Glyphora Help"); }

void OfferApplicationHelp(QPushButton* help, const QString& topic) {
    help->setEnabled(true);
    QObject::connect(help, &QPushButton::clicked, help, [help, topic] {
        // A modal dialog blocks every window but its own: the help it shows
        // is one of its windows.
        QWidget* dialog = help->window();
        HelpWindow* window = nullptr;
        for (QObject* child : dialog->children())
            if (auto* shown = dynamic_cast<HelpWindow*>(child)) window = shown;
        if (!window) window = new HelpWindow(ApplicationHelpTitle(), ApplicationHelpRoot(), dialog);
        if (topic.isEmpty())
            window->showContents();
        else
            window->showPage(topic);
    });
}

}  // namespace zel
