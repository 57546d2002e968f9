// A program's help: bundled HTML pages with a contents list and a search.
// Each program bundles its own pages as Qt resources under a root of its
// own, with a "contents.txt" listing the page files in contents order.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace common {

struct HelpTopic {
    QString file;   // page in the bundled help, e.g. "queue.html"
    QString title;  // the page's <title>
};

// The topics under root (e.g. ":/help") in contents order; empty when the
// help is missing.
QList<HelpTopic> HelpTopics(const QString& root);
// The text of a bundled page, or an empty text.
QString HelpPage(const QString& root, const QString& file);

class HelpWindow : public QDialog {
public:
    HelpWindow(const QString& title, const QString& root, QWidget* parent = nullptr);
    void showContents();
    void showSearch();
    void showTopic(const QString& file);
    // Shows the window with the page file (optionally "page.html#anchor")
    // chosen in the contents.
    void showPage(const QString& file);

    // The topics listed now (after a search, only the matching ones).
    QStringList ListedTopics() const;
    QString ShownSource() const;
    void Search(const QString& words);

private:
    void filter(const QString& words);

    QString root_;
    QLineEdit* search_;
    QListWidget* topics_;
    QTextBrowser* page_;
    QList<HelpTopic> all_;
};

}  // namespace common
