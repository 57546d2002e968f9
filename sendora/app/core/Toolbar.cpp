/*
 * Computes the tool bar's geometry as plain lines and points, and tracks which picture each button
 * shows. LayOutToolbar walks the buttons from left to right and records the etched lines in the
 * order they are drawn. ToolbarHoverState keeps one picture per button, plus the highlighted index
 * and the window last seen under the pointer; MouseMove, Hover and ButtonDown update these
 * together.
 */
#include "Toolbar.h"

namespace sendora::ui {

size_t MainToolbarPosition(ToolbarCommand command) {
    for (size_t i = 0; i < kMainToolbarButtons; ++i)
        if (kMainToolbar[i].command == command) return i;
    return kMainToolbarButtons;  // every command has its row: not reached
}

ToolbarLayout LayOutToolbar(int W, std::span<const ToolbarButtonInfo> buttons, std::optional<int> rightControlWidth) {
    ToolbarLayout out;
    // Every button is taken to have the first one's height: with a height of 20, H is 24 and the
    // band's bottom edge is at 28.
    const int h = buttons.empty() ? 0 : buttons.front().height;
    const int H = h + 4;
    ToolbarPoint pen;
    auto from = [&](int x0, int y0, int x1, int y1, bool dark) {
        out.lines.push_back({{x0, y0}, {x1, y1}, dark});
        pen = {x1, y1};
    };
    // on starts where the last line ended, so a band or grip outline is drawn as one connected
    // path.
    auto on = [&](int x1, int y1, bool dark) { from(pen.x, pen.y, x1, y1, dark); };

    // Band.
    from(0, 0, W, 0, true);
    from(0, 1, W - 1, 1, false);
    on(W - 1, H + 4, true);
    on(0, H + 4, true);
    on(0, 0, false);
    out.bandBottom = H + 4;

    // Grip.
    for (int x : {6, 9}) {
        // Each grip bar is etched, with dark right and bottom edges and light left and top edges.
        from(x, 3, x, H + 2, true);
        on(x - 2, H + 2, true);
        from(x - 2, H + 2, x - 2, 3, false);
        on(x, 3, false);
    }

    auto separator = [&](int x) {
        from(x, 2, x, H + 2, true);
        from(x + 1, 2, x + 1, H + 2, false);
        out.separators.push_back(x);
    };
    // With the default rows of width 20, the buttons stand at x 14, 38, 68, 98, 128, 152 and 182,
    // and the separators at 62, 92, 122 and 176.
    int X = 14;
    for (const ToolbarButtonInfo& b : buttons) {
        if (b.separator == ToolbarSeparator::Before) {
            separator(X);
            X += 6;
        }
        out.buttons.push_back({X, 5});
        X += b.width + 4;
        if (b.separator == ToolbarSeparator::After) {
            separator(X);
            X += 6;
        }
    }
    // The control keeps 6 pixels from the right end, wherever the buttons end.
    if (rightControlWidth) out.rightControl = ToolbarPoint{W - *rightControlWidth - 6, 4};
    return out;
}

void ToolbarHoverState::MouseMove(int index, int under) {
    // Moves that stay within the same window change nothing.
    if (under == lastWindow_) return;
    lastWindow_ = under;
    // Over the button itself, the old highlight first gets its normal picture, and then this
    // button becomes the highlighted, hovered one.
    if (under == index) {
        Hover(false, under);
        highlight_ = index;
        Hover(true, under);
    } else {
        Hover(false, under);
    }
}

void ToolbarHoverState::Hover(bool highlight, int under) {
    if (highlight_ < 0 || highlight_ >= static_cast<int>(pictures_.size())) return;
    if (highlight) {
        pictures_[static_cast<size_t>(highlight_)] = ToolbarPicture::Hovered;
        return;
    }
    pictures_[static_cast<size_t>(highlight_)] = ToolbarPicture::Normal;
    // Leaving the highlighted button drops the highlight; while the pointer stays on it, the
    // button stays highlighted with its normal picture.
    if (under != highlight_) {
        lastWindow_ = under;
        highlight_ = -1;
    }
}

void ToolbarHoverState::ButtonDown() {
    if (highlight_ < 0 || highlight_ >= static_cast<int>(pictures_.size())) return;
    // With the pressed button recorded as the last window, later moves that stay over it return
    // early in MouseMove, so the pressed picture stays.
    lastWindow_ = highlight_;
    pictures_[static_cast<size_t>(highlight_)] = ToolbarPicture::Pressed;
}

}  // namespace sendora::ui
