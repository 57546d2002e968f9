/*
 * ResourceInline holds a byte payload, stored wrapped by WriteResourceData and unwrapped by
 * ReadResourceData, and calls the virtual Changed after each SetResource. RegionInline reads that
 * payload as a list of rectangles and masks its form, or a chosen control while that exists, to
 * their union. While active, it reapplies the mask when the payload, the control, an indent or the
 * target's size changes, and it clears the mask when deactivated or destroyed.
 */
#include "ResourceInline.h"

#include "ResourceData.h"

#include <QEvent>
#include <QWidget>

namespace zel {

ResourceInline::ResourceInline(QObject* owner) : QObject(owner) {}
ResourceInline::~ResourceInline() = default;

Result<void> ResourceInline::ReadData(const QByteArray& stored) {
    const auto payload =
        ReadResourceData(reinterpret_cast<const uint8_t*>(stored.constData()), static_cast<std::size_t>(stored.size()));
    if (!payload) {
        SetResource({});
        return Fail("Corrupt resource data.");
    }
    // A valid but empty payload keeps the current one and does not call Changed.
    if (!payload->empty())
        SetResource(
            QByteArray(reinterpret_cast<const char*>(payload->data()), static_cast<qsizetype>(payload->size())));
    return {};
}

QByteArray ResourceInline::WriteData() const {
    const std::vector<uint8_t> stored = WriteResourceData(std::vector<uint8_t>(payload_.begin(), payload_.end()));
    return QByteArray(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
}

void ResourceInline::SetResource(const QByteArray& payload) {
    payload_ = payload;
    Changed();
}

RegionInline::RegionInline(QWidget* owner) : ResourceInline(owner), form_(owner) {
    if (owner == nullptr || !owner->isWindow())
        throw std::invalid_argument("The region component can only be placed on a form.");
    form_->installEventFilter(this);
}

RegionInline::~RegionInline() {
    if (active_) RemoveRegion();
}

// control_ is a QPointer, so once the control is destroyed this falls back to the form.
QWidget* RegionInline::Target() const { return control_ ? control_.data() : form_; }

QRegion RegionInline::StoredRegion() const {
    const QByteArray& p = Resource();
    const auto rects = ReadRegionData(std::vector<uint8_t>(p.begin(), p.end()));
    QRegion region;
    if (!rects) return region;
    // Stored right and bottom edges are exclusive, so {2, 0, 348, 1} becomes a 346 x 1 rectangle
    // at (2, 0).
    for (const RegionRect& r : *rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region.translated(leftIndent_, topIndent_);
}

bool RegionInline::ApplyRegion() {
    if (Resource().isEmpty()) return false;
    QRegion region = StoredRegion();
    if (region.isEmpty()) return false;
    QWidget* target = Target();
    // A control's mask is clipped to its own rectangle, but the form's mask is not.
    if (control_) region &= QRect(0, 0, target->width(), target->height());
    target->setMask(region);
    return true;
}

bool RegionInline::RemoveRegion() {
    QWidget* target = Target();
    if (target == nullptr) return false;
    target->clearMask();
    return true;
}

Result<void> RegionInline::SetActive(bool value) {
    if (value == active_) return {};
    if (!value) {
        active_ = false;
        RemoveRegion();
        return {};
    }
    if (Resource().isEmpty()) return Fail("No Resource Loaded.");
    // Stays inactive, without failing, when the payload holds no rectangles or cannot be read as
    // region data.
    active_ = ApplyRegion();
    return {};
}

void RegionInline::SetRegionControl(QWidget* control) {
    if (control == control_) return;
    // The mask leaves the old target before the target changes.
    RemoveRegion();
    if (control_) control_->removeEventFilter(this);
    control_ = control;
    if (control_) {
        control_->installEventFilter(this);
        // A control that goes away takes the region with it.
        connect(control_, &QObject::destroyed, this, [this] { active_ = false; });
    }
    if (active_) ApplyRegion();
}

void RegionInline::SetLeftIndent(int value) {
    if (value == leftIndent_) return;
    leftIndent_ = value;
    if (active_) ApplyRegion();
}

void RegionInline::SetTopIndent(int value) {
    if (value == topIndent_) return;
    topIndent_ = value;
    if (active_) ApplyRegion();
}

void RegionInline::Changed() {
    if (!active_) return;
    if (Resource().isEmpty()) {
        active_ = false;
        RemoveRegion();
    } else {
        ApplyRegion();
    }
}

bool RegionInline::eventFilter(QObject* watched, QEvent* event) {
    if (active_ && watched == Target() && event->type() == QEvent::Resize) ApplyRegion();
    // Events are never consumed.
    return false;
}

}  // namespace zel
