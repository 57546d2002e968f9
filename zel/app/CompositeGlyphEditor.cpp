/*
 * Edits the components of one composite glyph in the font's glyf table: a picker adds them, Delete
 * removes the current one, and spin boxes and radio buttons change its offset, scale and rotation.
 * current_ is the 1-based number of the shown component, 0 when there is none. ShowComponent
 * copies the live component into working_ and onto the controls; each control change edits
 * working_, and WriteBack copies it over the live component in the font. showing_ is set while the
 * dialog moves its own controls, so their change signals write nothing back, and
 * DrawCompositeViews redraws both previews after each change.
 */
#include "CompositeGlyphEditor.h"

#include "CompositeRules.h"
#include "DialogButtons.h"
#include "Font.h"
#include "GlyfTable.h"
#include "GlyphPickerDialog.h"
#include "GlyphPreview.h"
#include "UserPrompts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

// An up-down over an edit that takes any integer and holds it within its
// range when the edit is left, instead of refusing out-of-range digits.
class HoldingSpinBox final : public QSpinBox {
public:
    HoldingSpinBox(int min, int max, QWidget* parent) : QSpinBox(parent) {
        setRange(min, max);
        setSingleStep(kSpinBoxStep);
        setGroupSeparatorShown(false);
        setWrapping(false);
        // With tracking off, valueChanged fires when the edit is left or Enter is pressed, not at
        // each keystroke, so typing writes back once.
        setKeyboardTracking(false);  // typing writes when the edit is left
        setAccelerated(true);
    }

protected:
    // Text that ParseSpinBoxText accepts for the range is Acceptable only when its exact value,
    // parsed over the whole int32 range, also lies inside the range; otherwise it stays
    // Intermediate so that fixup can rewrite it when the edit is left.
    QValidator::State validate(QString& text, int&) const override {
        const std::string t = text.toStdString();
        if (ParseSpinBoxText(t, minimum(), maximum())) {
            const auto exact = ParseSpinBoxText(t, INT32_MIN, INT32_MAX);
            return exact && *exact >= minimum() && *exact <= maximum() ? QValidator::Acceptable
                                                                       : QValidator::Intermediate;
        }
        // Empty text or a lone sign stays Intermediate so a number can still be typed after it;
        // any other text that does not parse is Invalid and refused.
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() || trimmed == QStringLiteral("-") || trimmed == QStringLiteral("+")
                   ? QValidator::Intermediate
                   : QValidator::Invalid;
    }
    // Runs when the edit is left with text that is not Acceptable: parsable text is replaced by
    // the parsed number, anything else is left as it is with a beep.
    void fixup(QString& text) const override {
        if (const auto v = ParseSpinBoxText(text.toStdString(), minimum(), maximum()))
            text = QString::number(*v);
        else
            QApplication::beep();
    }
    // Text that does not parse keeps the current value instead of jumping to another one.
    int valueFromText(const QString& text) const override {
        return ParseSpinBoxText(text.toStdString(), minimum(), maximum()).value_or(value());
    }
};

}  // namespace

CompositeGlyphEditor::CompositeGlyphEditor(Font& font, uint16_t glyph, QWidget* parent)
    : QDialog(parent), font_(font), glyph_(glyph) {
    setWindowTitle(QStringLiteral("Composite Glyph"));
    // OnAddComponent runs the picker only through this member; it yields the glyph the picker
    // shows when OK closes it, and -1 otherwise.
    runPicker = [](GlyphPickerDialog& picker) {
        return picker.exec() == QDialog::Accepted ? int32_t(picker.Shown()) : int32_t(-1);
    };

    compositeImage = new QLabel(this);
    compositeImage->setObjectName(QStringLiteral("compositeImage"));
    compositeImage->setMinimumSize(200, 200);
    compositeImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    compositeImage->setContextMenuPolicy(Qt::CustomContextMenu);
    compositeImage->installEventFilter(this);
    auto* menu = new QMenu(this);
    auto* sizes = new QActionGroup(this);
    // Each size is a checkable action in one group, which is exclusive by default, so checking one
    // size unchecks the other two.
    auto viewSize = [&](const QString& caption, double scale) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        sizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, scale] { SetViewScale(scale); });
        return a;
    };
    normalSizeAction = viewSize(QStringLiteral("Normal"), 1.0);
    smallSizeAction = viewSize(QStringLiteral("Small"), 0.5);
    tinySizeAction = viewSize(QStringLiteral("Tiny"), 0.25);
    normalSizeAction->setChecked(true);
    connect(compositeImage, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(compositeImage->mapToGlobal(p)); });

    componentImage = new QLabel(this);
    componentImage->setObjectName(QStringLiteral("componentImage"));
    componentImage->setFixedSize(120, 100);
    componentScrollBar = new QScrollBar(Qt::Vertical, this);
    componentScrollBar->setObjectName(QStringLiteral("componentScrollBar"));
    // The range stays 1..1 until the end of the constructor sets the real count; a glyph without
    // components keeps 1..1 with current_ at 0.
    componentScrollBar->setRange(1, 1);
    // One component a step and a page, so that the thumb is as long as one
    // component's share of the bar and stands where the current one is.
    componentScrollBar->setPageStep(1);
    // Ignored while showing_ is set, since ShowComponent and the add and delete handlers set the
    // value themselves and redraw afterwards.
    connect(componentScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        current_ = v;
        ShowComponent();
        DrawCompositeViews();
    });
    componentCountLabel = new QLabel(this);
    componentCountLabel->setObjectName(QStringLiteral("componentCountLabel"));
    addButton = new QPushButton(QStringLiteral("Add..."), this);
    deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    // With autoDefault off, focus on these buttons never makes them the default button that Enter
    // would press.
    for (QPushButton* b : {addButton, deleteButton}) b->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, [this] { OnAddComponent(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteComponent(); });

    offsetGroup = new QGroupBox(QStringLiteral(" Position "), this);
    xOffsetSpin = new HoldingSpinBox(kOffsetMin, kOffsetMax, offsetGroup);
    yOffsetSpin = new HoldingSpinBox(kOffsetMin, kOffsetMax, offsetGroup);
    auto* offsets = new QFormLayout(offsetGroup);
    offsets->addRow(QStringLiteral("x offset:"), xOffsetSpin);
    offsets->addRow(QStringLiteral("y offset:"), yOffsetSpin);
    scaleGroup = new QGroupBox(QStringLiteral(" Scale (x1000) "), this);
    xScaleSpin = new HoldingSpinBox(kScaleMin, kScaleMax, scaleGroup);
    yScaleSpin = new HoldingSpinBox(kScaleMin, kScaleMax, scaleGroup);
    auto* scales = new QFormLayout(scaleGroup);
    scales->addRow(QStringLiteral("x direction:"), xScaleSpin);
    scales->addRow(QStringLiteral("y direction:"), yScaleSpin);
    // Both boxes of a pair go to one handler that reads both values, so a change to either
    // rewrites the pair together.
    for (QSpinBox* s : {xOffsetSpin, yOffsetSpin})
        connect(s, &QSpinBox::valueChanged, this, [this] { OffsetsChanged(); });
    for (QSpinBox* s : {xScaleSpin, yScaleSpin}) connect(s, &QSpinBox::valueChanged, this, [this] { ScalesChanged(); });

    rotationGroup = new QGroupBox(QStringLiteral(" Rotation "), this);
    noRotationButton = new QRadioButton(QStringLiteral("None"), rotationGroup);
    rotate90Button = new QRadioButton(QStringLiteral("90 deg."), rotationGroup);
    rotate270Button = new QRadioButton(QStringLiteral("270 deg."), rotationGroup);
    auto* rotations = new QHBoxLayout(rotationGroup);
    // Each button passes its position, 0, 1 or 2, which RotationClicked casts to
    // ComponentRotation.
    int r = 0;
    for (QRadioButton* b : {noRotationButton, rotate90Button, rotate270Button}) {
        rotations->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, r] { RotationClicked(r); });
        ++r;
    }

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    buttons.help->hide();

    auto* componentRow = new QHBoxLayout;
    componentRow->addWidget(componentImage);
    componentRow->addWidget(componentScrollBar);
    auto* addDelete = new QVBoxLayout;
    addDelete->addWidget(componentCountLabel);
    addDelete->addWidget(addButton);
    addDelete->addWidget(deleteButton);
    addDelete->addStretch();
    componentRow->addLayout(addDelete);
    auto* right = new QVBoxLayout;
    right->addLayout(componentRow);
    right->addWidget(offsetGroup);
    right->addWidget(scaleGroup);
    right->addWidget(rotationGroup);
    right->addStretch();
    right->addLayout(buttons.row);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(compositeImage, 1);
    layout->addLayout(right);
    resize(592, 412);

    // With components the first one is shown; otherwise ShowComponent sets current_ to 0.
    const int32_t count = font_.glyf ? font_.glyf->GetComponentCount(glyph_) : 0;
    if (count > 0) {
        componentScrollBar->setRange(1, count);
        current_ = 1;
    }
    ShowComponent();
    DrawCompositeViews();
}

// Returns a pointer into the glyf table's component vector at current_ - 1, or null when there is
// no table, no current component, no vector or current_ lies past its end. Callers fetch it again
// for each use instead of keeping it across changes to the glyph.
GlyphComponent* CompositeGlyphEditor::Live() {
    if (!font_.glyf || current_ < 1) return nullptr;
    std::vector<GlyphComponent>* components = font_.glyf->GetComponents(glyph_);
    if (!components || size_t(current_) > components->size()) return nullptr;
    return &(*components)[size_t(current_) - 1];
}

void CompositeGlyphEditor::ShowComponent() {
    // showing_ covers the whole update, so setting the spin boxes and the scroll bar here neither
    // writes back nor redraws through their signals.
    showing_ = true;
    const int32_t count = font_.glyf ? font_.glyf->GetComponentCount(glyph_) : 0;
    if (count <= 0) current_ = 0;
    componentCountLabel->setText(QString::fromStdString(ComponentCountLabel(current_, count)));
    deleteButton->setEnabled(count > 0);
    // With no current component the three groups are disabled and the controls keep whatever
    // values they showed last.
    for (QGroupBox* g : {offsetGroup, scaleGroup, rotationGroup}) g->setEnabled(current_ != 0);
    if (const GlyphComponent* live = Live()) {
        working_ = *live;
        const ComponentShown shown = zel::ShowComponent(working_);
        xOffsetSpin->setValue(shown.dx);
        yOffsetSpin->setValue(shown.dy);
        xScaleSpin->setValue(shown.xScale1000);
        yScaleSpin->setValue(shown.yScale1000);
        // Without a known rotation the radio buttons keep their previous state.
        if (shown.rotation) {
            QRadioButton* b = *shown.rotation == ComponentRotation::Quarter90    ? rotate90Button
                              : *shown.rotation == ComponentRotation::Quarter270 ? rotate270Button
                                                                                 : noRotationButton;
            b->setChecked(true);
        }
        // Overrides the enabled state set for all groups above, so scales can be shown but not
        // edited when the component does not allow them.
        scaleGroup->setEnabled(shown.scaleEnabled);
        componentScrollBar->setValue(current_);
    }
    showing_ = false;
}

// Copies working_ over the live component and redraws; without one nothing is written or drawn.
void CompositeGlyphEditor::WriteBack() {
    GlyphComponent* live = Live();
    if (!live) return;
    *live = working_;
    DrawCompositeViews();
}

// Both offsets are read from the spin boxes, whichever one changed.
void CompositeGlyphEditor::OffsetsChanged() {
    if (showing_ || current_ == 0) return;
    working_.dx = static_cast<int16_t>(xOffsetSpin->value());
    working_.dy = static_cast<int16_t>(yOffsetSpin->value());
    WriteBack();
}

void CompositeGlyphEditor::ScalesChanged() {
    // Both spin box positions are turned back into stored scales through ScaleFromPosition,
    // whichever one changed.
    if (showing_ || current_ == 0) return;
    working_.xScale = ScaleFromPosition(xScaleSpin->value());
    working_.yScale = ScaleFromPosition(yScaleSpin->value());
    WriteBack();
}

// Connected to clicked, which setChecked in ShowComponent does not emit, so no showing_ check is
// needed. The scale group follows the chosen button even when ApplyRotation refuses, in which case
// nothing is written.
void CompositeGlyphEditor::RotationClicked(int rotation) {
    if (current_ == 0) return;
    const auto r = static_cast<ComponentRotation>(rotation);
    scaleGroup->setEnabled(r == ComponentRotation::None);
    if (!ApplyRotation(working_, r)) return;
    // Choosing None shows both scales as 1000 under showing_, so ScalesChanged does not fire;
    // working_ keeps what ApplyRotation set.
    if (r == ComponentRotation::None) {
        showing_ = true;
        xScaleSpin->setValue(1000);
        yScaleSpin->setValue(1000);
        showing_ = false;
    }
    WriteBack();
}

void CompositeGlyphEditor::OnAddComponent() {
    int32_t chosen = -1;
    {
        // The picker lives only in this scope, so it is destroyed before any prompt or redraw.
        GlyphPickerDialog picker(font_, this);
        chosen = runPicker(picker);
    }
    if (chosen < 0 || !font_.glyf) return;
    // A refused glyph is explained to the user and nothing is added.
    if (const auto refusal = RefuseComponent(*font_.glyf, glyph_, static_cast<uint16_t>(chosen))) {
        Prompts().Information(this, QString::fromStdString(*refusal));
        return;
    }
    const int16_t count = font_.glyf->AddComponent(glyph_, static_cast<uint16_t>(chosen));
    // AddComponent returns the new count, from which CurrentAfterAdd chooses the component to
    // show; the scroll bar moves to it under showing_ so its signal does not redraw a second time.
    current_ = CurrentAfterAdd(count);
    showing_ = true;
    componentScrollBar->setMaximum(current_);
    componentScrollBar->setValue(current_);
    showing_ = false;
    ShowComponent();
    DrawCompositeViews();
}

void CompositeGlyphEditor::OnDeleteComponent() {
    if (!font_.glyf || current_ == 0) return;
    font_.glyf->DeleteComponent(glyph_, current_);
    showing_ = true;
    // The maximum drops by one but never below 1, so removing the only component leaves the bar at
    // 1..1.
    if (componentScrollBar->maximum() >= 2) componentScrollBar->setMaximum(componentScrollBar->maximum() - 1);
    // CurrentAfterDelete chooses the component shown next; if none is left, ShowComponent below
    // sets current_ to 0.
    current_ = CurrentAfterDelete(current_);
    componentScrollBar->setValue(current_);
    showing_ = false;
    ShowComponent();
    DrawCompositeViews();
}

// Any scale other than 1.0 and 0.5 checks the Tiny action.
void CompositeGlyphEditor::SetViewScale(double scale) {
    viewScale_ = scale;
    (scale == 1.0 ? normalSizeAction : scale == 0.5 ? smallSizeAction : tinySizeAction)->setChecked(true);
    DrawCompositeViews();
}

// Cycles Normal, Small, Tiny and back to Normal; any other scale starts again at Normal.
void CompositeGlyphEditor::StepViewScale() { SetViewScale(viewScale_ == 1.0 ? 0.5 : viewScale_ == 0.5 ? 0.25 : 1.0); }

void CompositeGlyphEditor::DrawCompositeViews() {
    // The preview index is one below glyph_, as the component's is one below its glyph number.
    compositeImage->setPixmap(
        QPixmap::fromImage(GlyphPreviewImage(font_, glyph_ - 1, compositeImage->size(), viewScale_)));
    int32_t part = 0;
    // Without a live component or a valid glyph number, part stays 0 and the component preview is
    // asked for index -1.
    if (const GlyphComponent* live = Live()) part = ComponentGlyphNumber(*live, font_.GetGlyphCount()).value_or(0);
    // The component's glyph whole, wherever it lies: an accent sits far from
    // its origin.
    componentImage->setPixmap(QPixmap::fromImage(FittedGlyphPreviewImage(font_, part - 1, componentImage->size())));
}

// A double click on the glyph preview steps through the view sizes, as the context menu sets them.
bool CompositeGlyphEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == compositeImage && event->type() == QEvent::MouseButtonDblClick) {
        StepViewScale();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Redraws on every resize because the composite preview is rendered at the label's current size.
void CompositeGlyphEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    DrawCompositeViews();
}

}  // namespace zel
