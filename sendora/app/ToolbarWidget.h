// The owner-drawn tool bar band of the main window with its picture buttons
// (one for each row of kMainToolbar) and the service-centre list at its right end.
#pragma once

#include "sendora/app/core/Toolbar.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

namespace sendora::ui {

class ToolbarWidget;

class ToolbarButton : public QWidget {
public:
    ToolbarButton(ToolbarWidget& bar, int index);
    int index() const { return index_; }
    ToolbarCommand command() const { return kMainToolbar[static_cast<size_t>(index_)].command; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;

private:
    ToolbarWidget& bar_;
    int index_;
};

class ToolbarWidget : public QWidget {
public:
    explicit ToolbarWidget(QWidget* rightControl, QWidget* parent = nullptr);

    // Runs the command of the clicked button.
    std::function<void(ToolbarCommand)> onClick;

    ToolbarButton* button(ToolbarCommand command) const { return buttons_.at(MainToolbarPosition(command)); }
    const ToolbarHoverState& hover() const { return hover_; }
    const ToolbarLayout& layout() const { return layout_; }
    QPixmap picture(int index) const;

    // The mouse handlers of the buttons and of the band; under names the
    // window now under the pointer (a button index, or a negative number).
    void buttonMouseMove(int index, int under);
    void buttonDown();
    void buttonUp(int under);
    void backgroundMouseMove(int under);
    int windowAt(const QPoint& globalPos) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void relayout();
    void refreshPictures();

    QWidget* right_;
    std::array<ToolbarButton*, kMainToolbarButtons> buttons_{};
    std::array<std::array<QPixmap, 3>, kMainToolbarButtons> pictures_;
    ToolbarHoverState hover_{static_cast<int>(kMainToolbarButtons)};
    ToolbarLayout layout_;
};

}  // namespace sendora::ui
