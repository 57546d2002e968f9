// The main window's message queue panel: the queue's lines, whole rows of
// them, and the pop-up menu (Edit, Delete, Clear) enabled as the queue
// says. What the items do is the window's (onEdit, onRemove, onClear).
#pragma once

#include "sendora/sending/MessageQueue.h"

#include <QGroupBox>

#include <cstddef>
#include <functional>
#include <optional>

class QAction;
class QListWidget;
class QMenu;

namespace sendora::ui {

class QueuePanel : public QGroupBox {
public:
    // The panel shows this many whole rows.
    static constexpr int kRows = 3;

    explicit QueuePanel(sending::MessageQueueModel& queue, QWidget* parent = nullptr);

    // Double-click or Edit on a line, Delete, Clear.
    std::function<void()> onEdit, onRemove, onClear;

    // Shows the queue's lines, keeping the current row where it can.
    void Refresh();
    // The current line's row, when it is selected.
    std::optional<std::size_t> SelectedRow() const;

private:
    void OnContextMenu(const QPoint& pos);

    sending::MessageQueueModel& queue_;
    QListWidget* queueList_ = nullptr;
    QMenu* queueMenu_ = nullptr;
    QAction *editQueuedAction_ = nullptr, *removeQueuedAction_ = nullptr, *clearQueueAction_ = nullptr,
            *queueMenuSeparator_ = nullptr;
};

}  // namespace sendora::ui
