#include "GuideLines.h"

#include "EditorMath.h"

#include <cstdlib>

namespace zel {

const std::vector<int32_t>& GuideStore::Guides(GuideKind kind) const {
    return kind == GuideKind::Horizontal ? horizontal_ : vertical_;
}

bool GuideStore::Add(GuideKind kind, int32_t value) {
    std::vector<int32_t>& list = kind == GuideKind::Horizontal ? horizontal_ : vertical_;
    if (static_cast<int32_t>(list.size()) >= kMaxGuides) return false;
    list.push_back(value);
    return true;
}

void GuideStore::Set(GuideKind kind, int32_t index, int32_t value) {
    std::vector<int32_t>& list = kind == GuideKind::Horizontal ? horizontal_ : vertical_;
    if (index < 1 || index > static_cast<int32_t>(list.size())) return;
    list[static_cast<size_t>(index - 1)] = value;
}

void GuideStore::Remove(GuideKind kind, int32_t index) {
    std::vector<int32_t>& list = kind == GuideKind::Horizontal ? horizontal_ : vertical_;
    if (index < 1 || index > static_cast<int32_t>(list.size())) return;
    list.erase(list.begin() + (index - 1));
}

void GuideStore::Clear() {
    horizontal_.clear();
    vertical_.clear();
}

int32_t GuideStore::Hit(GuideKind kind, const EditorView& view, Point pixel) const {
    const std::vector<int32_t>& list = Guides(kind);
    for (size_t k = 0; k < list.size(); ++k) {
        const double value = list[k];
        if (kind == GuideKind::Horizontal) {
            const int32_t y = RoundToInt(view.FontToPixel(PointF{0.0, value}).y);
            if (std::abs(int64_t{y} - pixel.y) <= kHitDistance) return static_cast<int32_t>(k + 1);
        } else {
            const int32_t x = RoundToInt(view.FontToPixel(PointF{value, 0.0}).x);
            if (std::abs(int64_t{x} - pixel.x) <= kHitDistance) return static_cast<int32_t>(k + 1);
        }
    }
    return 0;
}

namespace {

GuideLine LineAt(GuideKind kind, Point pixel) {
    return GuideLine{kind, kind == GuideKind::Horizontal ? pixel.y : pixel.x};
}

// The kind of guide a ruler drag makes.
GuideKind RulerKind(uint8_t rulerDrag) {
    return rulerDrag == GuideDrag::kFromHorizontalRuler ? GuideKind::Horizontal : GuideKind::Vertical;
}

}  // namespace

void GuideDrag::RulerPress(GuideKind kind) {
    dragPoint_ = Point{-1000, -1000};
    rulerDrag_ = kind == GuideKind::Horizontal ? kFromHorizontalRuler : kFromVerticalRuler;
}

GuideFeedback GuideDrag::RulerMove(const EditorView& view, Point pixel) {
    GuideFeedback feedback;
    if (rulerDrag_ != kFromVerticalRuler && rulerDrag_ != kFromHorizontalRuler) return feedback;
    const GuideKind kind = RulerKind(rulerDrag_);
    feedback.erase = LineAt(kind, dragPoint_);
    dragPoint_ = view.SnapPixelToFontUnit(pixel);
    feedback.draw = LineAt(kind, dragPoint_);
    return feedback;
}

GuideRelease GuideDrag::RulerRelease(GuideStore& store, const EditorView& view, Point pixel, GuideFeedback* feedback) {
    if (feedback) *feedback = GuideFeedback{};
    if (rulerDrag_ != kFromVerticalRuler && rulerDrag_ != kFromHorizontalRuler) return GuideRelease::Nothing;
    const GuideKind kind = RulerKind(rulerDrag_);
    rulerDrag_ = kNone;
    const Point font = view.PixelToFontRounded(pixel);
    const Point snapped = view.SnapPixelToFontUnit(pixel);
    const bool horizontal = kind == GuideKind::Horizontal;
    const int32_t p = horizontal ? snapped.y : snapped.x;
    const int32_t limit = horizontal ? view.Height() : view.Width();
    if (p < 0 || p > limit || store.Count(kind) >= GuideStore::kMaxGuides) return GuideRelease::Refused;
    store.Add(kind, horizontal ? font.y : font.x);
    if (feedback) {
        feedback->erase = LineAt(kind, dragPoint_);
        feedback->draw = GuideLine{kind, p};
    }
    dragPoint_ = horizontal ? Point{pixel.x, p} : Point{p, pixel.y};
    return GuideRelease::Added;
}

bool GuideDrag::SurfacePress(const GuideStore& store, const EditorView& view, Point pixel) {
    hitHorizontal_ = 0;
    hitVertical_ = 0;
    if (store.Count(GuideKind::Horizontal) > 0) {
        hitHorizontal_ = store.Hit(GuideKind::Horizontal, view, pixel);
        if (hitHorizontal_ != 0) {
            const double y = store.Guides(GuideKind::Horizontal)[static_cast<size_t>(hitHorizontal_ - 1)];
            dragPoint_ = Point{pixel.x, view.FontToPixelRounded(PointF{0.0, y}).y};
            return true;
        }
    }
    if (store.Count(GuideKind::Vertical) > 0) {
        hitVertical_ = store.Hit(GuideKind::Vertical, view, pixel);
        if (hitVertical_ != 0) {
            const double x = store.Guides(GuideKind::Vertical)[static_cast<size_t>(hitVertical_ - 1)];
            dragPoint_ = Point{view.FontToPixelRounded(PointF{x, 0.0}).x, pixel.y};
            return true;
        }
    }
    return false;
}

GuideFeedback GuideDrag::SurfaceMove(const EditorView& view, Point pixel) {
    GuideFeedback feedback;
    if (hitHorizontal_ == 0 && hitVertical_ == 0) return feedback;
    if (rulerDrag_ != kMoving) {
        // The move starts once the mouse has left the guide by more than
        // the threshold along either axis.
        const bool farX = std::abs(int64_t{pixel.x} - dragPoint_.x) > kMoveThreshold;
        const bool farY = std::abs(int64_t{pixel.y} - dragPoint_.y) > kMoveThreshold;
        if (!farX && !farY) return feedback;
        rulerDrag_ = kMoving;
    }
    const GuideKind kind = hitHorizontal_ != 0 ? GuideKind::Horizontal : GuideKind::Vertical;
    feedback.erase = LineAt(kind, dragPoint_);
    dragPoint_ = view.SnapPixelToFontUnit(pixel);
    feedback.draw = LineAt(kind, dragPoint_);
    return feedback;
}

GuideRelease GuideDrag::SurfaceRelease(GuideStore& store, const EditorView& view, Point pixel) {
    if (hitHorizontal_ == 0 && hitVertical_ == 0) return GuideRelease::Nothing;
    GuideRelease result = GuideRelease::Ended;
    if (rulerDrag_ == kMoving) {
        rulerDrag_ = kNone;
        const Point font = view.PixelToFontRounded(pixel);
        if (hitVertical_ != 0) {
            if (pixel.x < 0 || pixel.x > view.Width()) {
                store.Remove(GuideKind::Vertical, hitVertical_);
                result = GuideRelease::Removed;
            } else {
                store.Set(GuideKind::Vertical, hitVertical_, font.x);
                result = GuideRelease::Moved;
            }
        } else {
            if (pixel.y < 0 || pixel.y > view.Height()) {
                store.Remove(GuideKind::Horizontal, hitHorizontal_);
                result = GuideRelease::Removed;
            } else {
                store.Set(GuideKind::Horizontal, hitHorizontal_, font.y);
                result = GuideRelease::Moved;
            }
        }
    }
    hitHorizontal_ = 0;
    hitVertical_ = 0;
    return result;
}

void GuideDrag::Reset() {
    rulerDrag_ = kNone;
    hitHorizontal_ = 0;
    hitVertical_ = 0;
    dragPoint_ = Point{-1000, -1000};
}

}  // namespace zel
