// Binary data carried by a form, and a component that gives its form (or
// one of its controls) the outline of a region stored as such data.
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRegion>

#include <stdexcept>

class QWidget;

namespace zel {

class ResourceInline : public QObject {
public:
    explicit ResourceInline(QObject* owner = nullptr);
    ~ResourceInline() override;

    // The stored property: banner and payload. A damaged property leaves an
    // empty payload (never its bytes taken as data) and fails with
    // "Corrupt resource data.".
    Result<void> ReadData(const QByteArray& stored);
    QByteArray WriteData() const;

    const QByteArray& Resource() const { return payload_; }
    void SetResource(const QByteArray& payload);

protected:
    virtual void Changed() {}

private:
    QByteArray payload_;
};

class RegionInline : public ResourceInline {
public:
    // owner must be a top-level window (a form); anything else is refused
    // with std::invalid_argument.
    explicit RegionInline(QWidget* owner);
    ~RegionInline() override;

    bool Active() const { return active_; }
    // Fails, saying so, when set without data.
    Result<void> SetActive(bool value);
    QWidget* RegionControl() const { return control_; }
    void SetRegionControl(QWidget* control);
    int LeftIndent() const { return leftIndent_; }
    int TopIndent() const { return topIndent_; }
    void SetLeftIndent(int value);
    void SetTopIndent(int value);
    bool includeBorderIndent = true;
    bool autoCreateRegionBorder = true;

    bool ApplyRegion();
    bool RemoveRegion();
    // The region the payload describes, moved by the indents (empty when
    // the payload is damaged).
    QRegion StoredRegion() const;

protected:
    void Changed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Target() const;
    QWidget* form_;
    QPointer<QWidget> control_;
    bool active_ = false;
    int leftIndent_ = 0;
    int topIndent_ = 0;
};

}  // namespace zel
