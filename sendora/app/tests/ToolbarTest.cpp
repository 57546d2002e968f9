/*
 * Checks the toolbar's geometry and hover state without any widget. LayOutToolbar turns a width, a
 * button list and an optional right-hand control width into button corners, separator positions,
 * the band's bottom and the ordered lines to draw. ToolbarHoverState is driven with a scripted
 * series of mouse events, and its pictures and highlight are read back after each one. The main
 * toolbar table is checked to map each command to a slot holding that command.
 */
#include "sendora/app/core/Toolbar.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sendora::ui;

TEST(ToolbarLayout, SevenButtonsSitAtTheirPlacesWithTheirSeparators) {
    // Buttons advance by 24 from x 14; a separator takes the place the next button would have had
    // and pushes that button 6 further, so 38+24 gives the separator at 62 and the next button at
    // 68. The right control sits 6 in from the edge: 400-170-6 = 224.
    const ToolbarLayout l = LayOutToolbar(400, MainToolbarButtons(), 170);
    std::vector<int> xs;
    for (const ToolbarPoint& p : l.buttons) {
        xs.push_back(p.x);
        EXPECT_EQ(p.y, 5);
    }
    EXPECT_EQ(xs, (std::vector<int>{14, 38, 68, 98, 128, 152, 182}));
    EXPECT_EQ(l.separators, (std::vector<int>{62, 92, 122, 176}));
    EXPECT_EQ(l.bandBottom, 28);
    ASSERT_TRUE(l.rightControl.has_value());
    EXPECT_EQ(*l.rightControl, (ToolbarPoint{400 - 170 - 6, 4}));
}

TEST(ToolbarLayout, BandAndGripLinesAreDrawnInOrderAndColour) {
    const ToolbarLayout l = LayOutToolbar(300, MainToolbarButtons(), std::nullopt);
    EXPECT_FALSE(l.rightControl.has_value());
    ASSERT_GE(l.lines.size(), 13u);
    // The flag picks the colour, true for the dark one as the separator check below pairs them.
    // The band outline comes first, then two grip ridges 3 apart, each traced as four sides.
    const std::vector<ToolbarLine> head = {
        {{0, 0}, {300, 0}, true},   {{0, 1}, {299, 1}, false}, {{299, 1}, {299, 28}, true},
        {{299, 28}, {0, 28}, true}, {{0, 28}, {0, 0}, false},  // band
        {{6, 3}, {6, 26}, true},    {{6, 26}, {4, 26}, true},  {{4, 26}, {4, 3}, false},
        {{4, 3}, {6, 3}, false},  // first grip ridge
        {{9, 3}, {9, 26}, true},    {{9, 26}, {7, 26}, true},  {{7, 26}, {7, 3}, false},
        {{7, 3}, {9, 3}, false},  // second grip ridge
    };
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l.lines[i], head[i]) << "line " << i;
    // The first separator: dark then light, one pixel apart.
    EXPECT_EQ(l.lines[13], (ToolbarLine{{62, 2}, {62, 26}, true}));
    EXPECT_EQ(l.lines[14], (ToolbarLine{{63, 2}, {63, 26}, false}));
}

// With the first button at 14, the separator before the second takes 14+24 = 38 and that button
// moves to 38+6 = 44.
TEST(ToolbarLayout, ASeparatorBeforeAButtonStandsBeforeIt) {
    const std::vector<ToolbarButtonInfo> buttons = {{ToolbarCommand::Send, "a"},
                                                    {ToolbarCommand::Stop, "b", ToolbarSeparator::Before}};
    const ToolbarLayout l = LayOutToolbar(200, buttons, std::nullopt);
    EXPECT_EQ(l.separators, std::vector<int>{38});
    EXPECT_EQ(l.buttons[1].x, 44);
}

// Mouse events in order, and the pictures and highlight after each.
struct HoverStep {
    enum Kind { Move, Down, Up, Background } kind;
    int index;                             // the button the event belongs to (Move)
    int under;                             // the window under the pointer
    std::vector<ToolbarPicture> pictures;  // of buttons 0 to 3
    // HighlightIndex expected after the step, -1 for none.
    int highlight;
};

TEST(ToolbarHover, PicturesFollowTheMouse) {
    using P = ToolbarPicture;
    const P N = P::Normal, H = P::Hovered, D = P::Pressed;
    const int bg = ToolbarHoverState::kBackground;
    const std::vector<HoverStep> steps = {
        {HoverStep::Move, 2, 2, {N, N, H, N}, 2},          // onto button 2
        {HoverStep::Move, 2, 2, {N, N, H, N}, 2},          // still there: nothing changes
        {HoverStep::Move, 3, 3, {N, N, N, H}, 3},          // from 2 to 3
        {HoverStep::Background, 0, bg, {N, N, N, N}, -1},  // onto the window's background
        {HoverStep::Move, 1, 1, {N, H, N, N}, 1},          // onto button 1
        {HoverStep::Down, 1, 1, {N, D, N, N}, 1},          // pressed
        {HoverStep::Up, 1, 1, {N, N, N, N}, 1},            // released over it: normal picture
        {HoverStep::Move, 1, 1, {N, N, N, N}, 1},          // and stays normal while the mouse stays
        {HoverStep::Background, 0, bg, {N, N, N, N}, -1},  // leaves
        {HoverStep::Move, 1, 1, {N, H, N, N}, 1},          // comes back: hovered again
        {HoverStep::Up, 1, bg, {N, N, N, N}, -1},          // released elsewhere
        {HoverStep::Down, 1, bg, {N, N, N, N}, -1},        // no highlight: a press shows nothing
    };
    // Built for seven buttons as on the main toolbar; only the first four pictures are checked.
    ToolbarHoverState s(7);
    for (size_t i = 0; i < steps.size(); ++i) {
        const HoverStep& st = steps[i];
        switch (st.kind) {
            case HoverStep::Move:
                s.MouseMove(st.index, st.under);
                break;
            case HoverStep::Down:
                s.ButtonDown();
                break;
            case HoverStep::Up:
            // A release and a move onto the background are both fed as Hover(false, under); the
            // outcome differs only through the under value and the state left by earlier steps.
            case HoverStep::Background:
                s.Hover(false, st.under);
                break;
        }
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(s.Picture(b), st.pictures[static_cast<size_t>(b)]) << "step " << i << " button " << b;
        EXPECT_EQ(s.HighlightIndex(), st.highlight) << "step " << i;
    }
}

// For each of the seven commands, MainToolbarPosition must give an index inside the table whose
// entry carries that same command.
TEST(ToolbarTable, EveryCommandHasOneButton) {
    for (ToolbarCommand c :
         {ToolbarCommand::Send, ToolbarCommand::Stop, ToolbarCommand::Directory, ToolbarCommand::Outbox,
          ToolbarCommand::Help, ToolbarCommand::WhatsThis, ToolbarCommand::Exit}) {
        const size_t at = MainToolbarPosition(c);
        ASSERT_LT(at, kMainToolbarButtons);
        EXPECT_EQ(kMainToolbar[at].command, c);
    }
    EXPECT_STREQ(kMainToolbar[MainToolbarPosition(ToolbarCommand::Directory)].tooltip, "Telephone Directory");
}
