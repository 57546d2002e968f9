/*
 * Shows bundled help pages in a dialog, with a filterable topic list beside a text browser.
 * HelpTopics builds the full topic list once, at construction, from contents.txt. Each search,
 * filter rebuilds the visible rows from that list and rereads every page's text. Each row keeps
 * its file under Qt::UserRole, and choosing a row shows that file through showTopic. showPage
 * chooses the row with the row signal blocked, then shows the file itself so that an anchor is
 * kept.
 */
#include "HelpWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace common {

QString HelpPage(const QString& root, const QString& file) {
    QFile f(root + "/" + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QList<HelpTopic> HelpTopics(const QString& root) {
    QList<HelpTopic> out;
    // Each nonempty line names a page file; a missing contents.txt reads as empty text and so
    // gives no topics.
    const QStringList files = HelpPage(root, "contents.txt").split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression title("<title>(.*)</title>");
    for (const QString& raw : files) {
        const QString file = raw.trimmed();
        const QString page = HelpPage(root, file);
        // Files that cannot be opened, or are empty, are left out of the contents.
        if (page.isEmpty()) continue;
        const auto m = title.match(page);
        // Without a <title> on a single line the file name serves as the title.
        out.push_back({file, m.hasMatch() ? m.captured(1) : file});
    }
    return out;
}

HelpWindow::HelpWindow(const QString& title, const QString& root, QWidget* parent)
    : QDialog(parent), root_(root), all_(HelpTopics(root)) {
    setWindowTitle(title);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText("Search for help on...");
    topics_ = new QListWidget(this);
    topics_->setMinimumWidth(270);  // room for the longer topic titles
    page_ = new QTextBrowser(this);
    page_->setSearchPaths({root});
    page_->setOpenExternalLinks(false);
    auto* left = new QVBoxLayout;
    left->addWidget(search_);
    left->addWidget(topics_);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addWidget(page_, 3);
    resize(820, 520);
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::filter);
    connect(topics_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (auto* item = topics_->item(row)) showTopic(item->data(Qt::UserRole).toString());
    });
    // Lists every topic before any search has been typed.
    filter({});
}

void HelpWindow::filter(const QString& words) {
    topics_->clear();
    // Every space-separated word must appear, ignoring case, in the title or the page text: "print
    // queue" needs both words; an empty search keeps every topic.
    const QStringList wanted = words.split(' ', Qt::SkipEmptyParts);
    for (const HelpTopic& t : all_) {
        const QString text = t.title + " " + HelpPage(root_, t.file);
        bool match = true;
        for (const QString& w : wanted) match = match && text.contains(w, Qt::CaseInsensitive);
        if (!match) continue;
        auto* item = new QListWidgetItem(t.title, topics_);
        item->setData(Qt::UserRole, t.file);
    }
}

void HelpWindow::showTopic(const QString& file) {
    // The pages are resources ("qrc:" URLs for a ":/..." root).
    const QString base = root_.startsWith(':') ? "qrc" + root_ : root_;
    page_->setSource(QUrl(base + "/" + file));
}

void HelpWindow::showContents() {
    search_->clear();
    // Choosing row 0 shows the first topic through the row signal.
    if (topics_->count() > 0) topics_->setCurrentRow(0);
    show();
    raise();
    topics_->setFocus();
}

void HelpWindow::showPage(const QString& file) {
    // Clearing the search refilters to every topic, so the page's row is in the list to be chosen.
    search_->clear();
    // Only the part before '#' is compared with the file stored in each row.
    const QString page = file.section('#', 0, 0);
    for (int row = 0; row < topics_->count(); ++row)
        if (topics_->item(row)->data(Qt::UserRole).toString() == page) {
            // With the signal blocked, choosing the row does not load the page without its anchor;
            // the full file, anchor included, is shown just below.
            const QSignalBlocker block(topics_);
            topics_->setCurrentRow(row);
        }
    showTopic(file);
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

void HelpWindow::Search(const QString& words) { search_->setText(words); }

QStringList HelpWindow::ListedTopics() const {
    QStringList out;
    for (int i = 0; i < topics_->count(); ++i) out << topics_->item(i)->text();
    return out;
}

QString HelpWindow::ShownSource() const { return page_->source().toString(); }

}  // namespace common
