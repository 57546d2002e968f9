/*
 * Reads help pages from the Qt resource bundle and shows them in a searchable dialog. HelpTopics
 * reads contents.txt for the page files and labels each page with its <title>. The window keeps
 * these topics in all_, and filter rebuilds the list from the search words. Selecting a row shows
 * that page through a qrc URL.
 */
#include "HelpWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

// The function-local static runs Q_INIT_RESOURCE once, on the first call. Every page read calls
// this first, so the resources are registered before any file is opened.
static void LoadHelpResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)loaded;
}

namespace sendora::ui {

QString HelpPage(const QString& file) {
    LoadHelpResources();
    QFile f(":/help/" + file);
    // A missing page gives an empty text, which HelpTopics treats as an absent page and skips.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QList<HelpTopic> HelpTopics() {
    QList<HelpTopic> out;
    // contents.txt: one page file a line, in contents order.
    const QStringList files = HelpPage("contents.txt").split('\n', Qt::SkipEmptyParts);
    // Without DotMatchesEverything the title must sit on one line. When there is no match, the
    // file name is used as the label.
    static const QRegularExpression title("<title>(.*)</title>");
    for (const QString& raw : files) {
        const QString file = raw.trimmed();
        const QString page = HelpPage(file);
        if (page.isEmpty()) continue;
        const auto m = title.match(page);
        out.push_back({file, m.hasMatch() ? m.captured(1) : file});
    }
    return out;
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), all_(HelpTopics()) {
    setWindowTitle("Sendora Help");
    search_ = new QLineEdit(this);
    search_->setPlaceholderText("Search for help on...");
    topics_ = new QListWidget(this);
    page_ = new QTextBrowser(this);
    page_->setSearchPaths({":/help"});
    page_->setOpenExternalLinks(false);
    auto* left = new QVBoxLayout;
    left->addWidget(search_);
    left->addWidget(topics_);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addWidget(page_, 3);
    resize(720, 480);
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::filter);
    connect(topics_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (auto* item = topics_->item(row)) showTopic(item->data(Qt::UserRole).toString());
    });
    // An empty search fills the list with every topic at startup.
    filter({});
}

void HelpWindow::filter(const QString& words) {
    topics_->clear();
    // Every word must occur, ignoring case, in the title or the raw page text, markup included.
    // Each page is read again on every keystroke. For example, "send queue" lists only topics that
    // contain both words.
    const QStringList wanted = words.split(' ', Qt::SkipEmptyParts);
    for (const HelpTopic& t : all_) {
        const QString text = t.title + " " + HelpPage(t.file);
        bool match = true;
        for (const QString& w : wanted) match = match && text.contains(w, Qt::CaseInsensitive);
        if (!match) continue;
        auto* item = new QListWidgetItem(t.title, topics_);
        item->setData(Qt::UserRole, t.file);
    }
}

// A qrc URL, together with the ":/help" search path, lets relative links inside a page resolve
// within the bundle.
void HelpWindow::showTopic(const QString& file) { page_->setSource(QUrl("qrc:/help/" + file)); }

void HelpWindow::showContents() {
    search_->clear();
    // Clearing a non-empty search fires textChanged, which refills the list before row 0 is
    // selected.
    if (topics_->count() > 0) topics_->setCurrentRow(0);
    show();
    raise();
    topics_->setFocus();
}

void HelpWindow::showSearch() {
    show();
    raise();
    search_->setFocus();
    search_->selectAll();
}

}  // namespace sendora::ui
