// The main window's tool bar: where the band, the grip, the separators and
// the buttons go, and which picture each button shows as the mouse moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sendora::ui {

// The commands of the main window's tool bar.
enum class ToolbarCommand { Send, Stop, Directory, Outbox, Help, WhatsThis, Exit };

// Where a button's etched separator stands.
enum class ToolbarSeparator { None, Before, After };

struct ToolbarButtonInfo {
    ToolbarCommand command = ToolbarCommand::Send;
    const char* tooltip = "";
    ToolbarSeparator separator = ToolbarSeparator::None;
    int width = 20;
    int height = 20;
};

// The main window's tool bar: one row per button, in the order they stand.
inline constexpr ToolbarButtonInfo kMainToolbar[] = {
    {ToolbarCommand::Send, "Send Messages"},
    {ToolbarCommand::Stop, "Stop", ToolbarSeparator::After},
    {ToolbarCommand::Directory, "Telephone Directory", ToolbarSeparator::After},
    {ToolbarCommand::Outbox, "Outbox", ToolbarSeparator::After},
    {ToolbarCommand::Help, "Help"},
    {ToolbarCommand::WhatsThis, "What's This", ToolbarSeparator::After},
    {ToolbarCommand::Exit, "Exit"},
};
inline constexpr size_t kMainToolbarButtons = std::size(kMainToolbar);

inline std::span<const ToolbarButtonInfo> MainToolbarButtons() { return kMainToolbar; }

// The place of command's button in kMainToolbar.
size_t MainToolbarPosition(ToolbarCommand command);

struct ToolbarPoint {
    int x = 0, y = 0;
    bool operator==(const ToolbarPoint&) const = default;
};

struct ToolbarLine {
    ToolbarPoint from, to;
    bool dark = true;  // button shadow colour; false: 3-D highlight colour
    bool operator==(const ToolbarLine&) const = default;
};

struct ToolbarLayout {
    std::vector<ToolbarLine> lines;            // band, grip and separators, in drawing order
    std::vector<ToolbarPoint> buttons;         // top left corner of each button
    std::vector<int> separators;               // x of each etched separator
    std::optional<ToolbarPoint> rightControl;  // top left corner of the control at the right end
    int bandBottom = 0;                        // y of the band's lower edge
};

// Lays the tool bar out on a surface of inner width surfaceWidth. The
// control at the right end, when given, has the width rightControlWidth.
ToolbarLayout LayOutToolbar(int surfaceWidth, std::span<const ToolbarButtonInfo> buttons,
                            std::optional<int> rightControlWidth);

enum class ToolbarPicture { Normal, Hovered, Pressed };

// Hover and press tracking. Windows are named by numbers: a button by its
// index, anything else by a negative number (kBackground for the window's
// own surface).
class ToolbarHoverState {
public:
    static constexpr int kBackground = -1;
    static constexpr int kNoWindow = -1000;

    explicit ToolbarHoverState(int buttonCount) : pictures_(static_cast<size_t>(buttonCount), ToolbarPicture::Normal) {}

    // The mouse moved over button index; under is the window now under the pointer.
    void MouseMove(int index, int under);
    // Shows the hovered (true) or the normal (false) picture of the highlighted button.
    void Hover(bool highlight, int under);
    // The mouse button went down over the highlighted button.
    void ButtonDown();

    int HighlightIndex() const { return highlight_; }
    int LastWindow() const { return lastWindow_; }
    ToolbarPicture Picture(int index) const { return pictures_.at(static_cast<size_t>(index)); }
    const std::vector<ToolbarPicture>& Pictures() const { return pictures_; }

private:
    std::vector<ToolbarPicture> pictures_;
    int highlight_ = -1;
    int lastWindow_ = kNoWindow;
};

}  // namespace sendora::ui
