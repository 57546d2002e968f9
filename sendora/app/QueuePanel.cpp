/*
 * Builds the main window's queue box: a list sized to show kRows whole rows, and a pop-up menu
 * whose Edit, Delete and Clear actions call the panel's onEdit, onRemove and onClear. Refresh
 * reloads the lines from MessageQueueModel and keeps the current row index while it is still in
 * range. SelectedRow reports that row only while its item is selected. Before each pop-up,
 * OnContextMenu asks the model which items to enable. The handlers are assigned by the owner after
 * construction, and an unset handler makes its action do nothing.
 */
#include "QueuePanel.h"

#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/QtString.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sendora::ui {

QueuePanel::QueuePanel(sending::MessageQueueModel& queue, QWidget* parent)
    : QGroupBox("Message Queue:", parent), queue_(queue) {
    setObjectName("queueFrame");
    queueList_ = new QListWidget;
    queueList_->setObjectName("queueList");
    queueList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(queueList_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnContextMenu(p); });
    OpenPopUpWithShiftF10(queueList_);
    connect(queueList_, &QListWidget::itemDoubleClicked, this, [this] {
        if (onEdit) onEdit();
    });
    auto* queueLayout = new QVBoxLayout(this);
    queueLayout->setContentsMargins(4, 2, 4, 4);
    queueLayout->addWidget(queueList_);
    // Room for whole rows: the queue's lines are long, so the scroll bar
    // under them is always there and never covers part of a row.
    queueList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // sizeHintForRow needs a real row, so a placeholder item is measured once the style is
    // applied, then cleared; the list starts empty.
    queueList_->ensurePolished();
    queueList_->addItem(QStringLiteral("X"));
    const int rowHeight = queueList_->sizeHintForRow(0);
    queueList_->clear();
    // For example, rows of 20 pixels, a 15-pixel scroll bar and a 1-pixel frame give 3*20 + 15 + 2
    // = 77 pixels.
    queueList_->setFixedHeight(kRows * rowHeight + queueList_->horizontalScrollBar()->sizeHint().height() +
                               2 * queueList_->frameWidth());
    // The box is fixed at its hint, so its maximumHeight is its real height; the main window grows
    // or shrinks by that amount when it shows or hides the panel.
    setFixedHeight(sizeHint().height());
    queueList_->setFocusPolicy(Qt::ClickFocus);  // a Tab stop once it holds messages (Refresh)
    queueList_->setWhatsThis(QString("<b>%1</b><br>%2")
                                 .arg("Message Queue",
                                      "Messages waiting to be sent. Double-click one to take it back "
                                      "for editing; right-click for Edit, Delete and Clear."));

    // The handler is captured by reference, so a triggered action calls whatever the member
    // std::function holds at that moment, including handlers set after construction.
    auto act = [this](const char* name, const QString& caption, std::function<void()>& handler) {
        auto* a = queueMenu_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [&handler] {
            if (handler) handler();
        });
        return a;
    };
    // The menu must exist before act runs, since act adds its actions to queueMenu_.
    queueMenu_ = new QMenu("PopUp", this);
    queueMenu_->setObjectName("queueMenu");
    editQueuedAction_ = act("editQueuedAction", "Edit", onEdit);
    queueMenuSeparator_ = queueMenu_->addSeparator();
    queueMenuSeparator_->setObjectName("queueMenuSeparator");
    removeQueuedAction_ = act("removeQueuedAction", "Delete", onRemove);
    clearQueueAction_ = act("clearQueueAction", "Clear", onClear);
    // Only the initial state; OnContextMenu sets all four items before every pop-up.
    editQueuedAction_->setEnabled(false);
    removeQueuedAction_->setEnabled(false);
}

void QueuePanel::Refresh() {
    // Read before clear(), which resets the current row.
    const int row = queueList_->currentRow();
    queueList_->clear();
    for (const std::string& line : queue_.Lines()) queueList_->addItem(Q(line));
    // If the queue shrank past the old row, the list is left with no current row.
    if (row >= 0 && row < queueList_->count()) queueList_->setCurrentRow(row);
    // An empty list is no Tab stop: there is nothing to go to, and it could
    // show no focus.
    queueList_->setFocusPolicy(queueList_->count() > 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

std::optional<std::size_t> QueuePanel::SelectedRow() const {
    const int row = queueList_->currentRow();
    // A current row whose item is not selected counts as none, so Edit and Delete act only on a
    // visibly selected line.
    if (row < 0 || !queueList_->currentItem() || !queueList_->currentItem()->isSelected()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void QueuePanel::OnContextMenu(const QPoint& pos) {
    // The same test as SelectedRow, so the menu's state agrees with what the handlers will find.
    const bool selected = queueList_->currentItem() && queueList_->currentItem()->isSelected();
    const sending::MessageQueueModel::ContextMenuState s = queue_.ContextMenu(selected);
    editQueuedAction_->setEnabled(s.edit);
    removeQueuedAction_->setEnabled(s.remove);
    queueMenuSeparator_->setEnabled(s.separator);
    clearQueueAction_->setEnabled(s.clear);
    // The request gives pos in viewport coordinates; popup() returns at once, and the chosen
    // action runs later through its handler.
    queueMenu_->popup(queueList_->viewport()->mapToGlobal(pos));
}

}  // namespace sendora::ui
