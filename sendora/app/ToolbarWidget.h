// The owner-drawn tool bar band of the main window with its seven picture
// buttons and the service-centre list at its right end.
#pragma once

#include "core/Toolbar.h"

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
    std::function<void(int index)> onClick;

    ToolbarButton* button(int i) const { return buttons_.at(static_cast<size_t>(i)); }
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
    std::array<ToolbarButton*, 7> buttons_{};
    std::array<std::array<QPixmap, 3>, 7> pictures_;
    ToolbarHoverState hover_{7};
    ToolbarLayout layout_;
};

}  // namespace sendora::ui
