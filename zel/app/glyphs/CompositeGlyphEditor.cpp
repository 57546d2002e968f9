/*
 * A dialog for editing the components of one composite glyph in the font. The scroll bar chooses
 * the current component by its 1-based number, with 0 meaning none. ShowComponent copies that
 * component from the font into working_ and loads the spin boxes and rotation buttons from it,
 * with showing_ set so those loads don't echo back. The offset, scale and rotation handlers change
 * working_ and write it straight back through the font, and each accepted change redraws both
 * previews. Add and Delete go through the font, then bring the bar and current_ into line.
 */
#include "CompositeGlyphEditor.h"

#include "GlyphPickerDialog.h"
#include "zel/app/glyphs/core/CompositeRules.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/app/widgets/GlyphPreview.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"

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
    // The step, separator and wrapping are fixed here; the caller gives the range.
    HoldingSpinBox(int min, int max, QWidget* parent) : QSpinBox(parent) {
        setRange(min, max);
        setSingleStep(kSpinBoxStep);
        setGroupSeparatorShown(false);
        setWrapping(false);
        setKeyboardTracking(false);  // typing writes when the edit is left
        setAccelerated(true);
    }

protected:
    // Text the ranged parse accepts is Acceptable only if the same text, parsed over the whole
    // int32 range, lies within the limits. Otherwise it is Intermediate, so the edit can be left
    // and fixup holds it in range. An empty field or a lone sign is also Intermediate so typing
    // can begin, and anything else is refused outright.
    QValidator::State validate(QString& text, int&) const override {
        const std::string t = text.toStdString();
        if (ParseSpinBoxText(t, minimum(), maximum())) {
            const auto exact = ParseSpinBoxText(t, INT32_MIN, INT32_MAX);
            return exact && *exact >= minimum() && *exact <= maximum() ? QValidator::Acceptable
                                                                       : QValidator::Intermediate;
        }
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() || trimmed == QStringLiteral("-") || trimmed == QStringLiteral("+")
                   ? QValidator::Intermediate
                   : QValidator::Invalid;
    }
    // On leaving with Intermediate text, writes back the ranged value; when nothing parses, it
    // beeps and leaves the text as it is.
    void fixup(QString& text) const override {
        if (const auto v = ParseSpinBoxText(text.toStdString(), minimum(), maximum()))
            text = QString::number(*v);
        else
            QApplication::beep();
    }
    // Text that does not parse keeps the current value instead of jumping to a limit.
    int valueFromText(const QString& text) const override {
        return ParseSpinBoxText(text.toStdString(), minimum(), maximum()).value_or(value());
    }
};

}  // namespace

CompositeGlyphEditor::CompositeGlyphEditor(Font& font, GlyphNumber glyph, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), font_(font), glyph_(glyph), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Composite Glyph"));
    // A replaceable hook: by default it runs the picker modally and returns its shown glyph only
    // when the picker is accepted.
    runPicker = [](GlyphPickerDialog& picker) -> std::optional<GlyphId> {
        if (picker.exec() != QDialog::Accepted) return std::nullopt;
        return picker.Shown();
    };

    compositeImage_ = new QLabel(this);
    compositeImage_->setObjectName(QStringLiteral("compositeImage"));
    compositeImage_->setMinimumSize(200, 200);
    compositeImage_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    compositeImage_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches double-clicks on the preview for StepViewScale.
    compositeImage_->installEventFilter(this);
    auto* menu = new QMenu(this);
    auto* sizes = new QActionGroup(this);
    // Each view size is a checkable action in one exclusive group, so one of them is checked at a
    // time, and triggering it sets the preview scale.
    auto viewSize = [&](const QString& caption, double scale) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        sizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, scale] { SetViewScale(scale); });
        return a;
    };
    normalSizeAction_ = viewSize(QStringLiteral("Normal"), 1.0);
    normalSizeAction_->setObjectName(QStringLiteral("normalSizeAction"));
    smallSizeAction_ = viewSize(QStringLiteral("Small"), 0.5);
    smallSizeAction_->setObjectName(QStringLiteral("smallSizeAction"));
    tinySizeAction_ = viewSize(QStringLiteral("Tiny"), 0.25);
    tinySizeAction_->setObjectName(QStringLiteral("tinySizeAction"));
    normalSizeAction_->setChecked(true);
    connect(compositeImage_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(compositeImage_->mapToGlobal(p)); });

    componentImage_ = new QLabel(this);
    componentImage_->setObjectName(QStringLiteral("componentImage"));
    componentImage_->setFixedSize(120, 100);
    componentScrollBar_ = new QScrollBar(Qt::Vertical, this);
    componentScrollBar_->setObjectName(QStringLiteral("componentScrollBar"));
    // The range is 1..1 while there are no components; the end of the constructor widens it when
    // the glyph has some.
    componentScrollBar_->setRange(1, 1);
    // One component a step and a page, so that the thumb is as long as one
    // component's share of the bar and stands where the current one is.
    componentScrollBar_->setPageStep(1);
    // Moves to the chosen component; changes the code makes itself, under showing_, are ignored.
    connect(componentScrollBar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        current_ = v;
        ShowComponent();
        DrawCompositeViews();
    });
    componentCountLabel_ = new QLabel(this);
    componentCountLabel_->setObjectName(QStringLiteral("componentCountLabel"));
    addButton_ = new QPushButton(QStringLiteral("Add..."), this);
    addButton_->setObjectName(QStringLiteral("addButton"));
    deleteButton_ = new QPushButton(QStringLiteral("Delete"), this);
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    // Not auto-default, so neither button becomes the dialog's default button when it has focus.
    for (QPushButton* b : {addButton_, deleteButton_}) b->setAutoDefault(false);
    connect(addButton_, &QPushButton::clicked, this, [this] { OnAddComponent(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { OnDeleteComponent(); });

    offsetGroup_ = new QGroupBox(QStringLiteral(" Position "), this);
    offsetGroup_->setObjectName(QStringLiteral("offsetGroup"));
    xOffsetSpin_ = new HoldingSpinBox(kOffsetMin, kOffsetMax, offsetGroup_);
    xOffsetSpin_->setObjectName(QStringLiteral("xOffsetSpin"));
    yOffsetSpin_ = new HoldingSpinBox(kOffsetMin, kOffsetMax, offsetGroup_);
    auto* offsets = new QFormLayout(offsetGroup_);
    offsets->addRow(QStringLiteral("x offset:"), xOffsetSpin_);
    offsets->addRow(QStringLiteral("y offset:"), yOffsetSpin_);
    scaleGroup_ = new QGroupBox(QStringLiteral(" Scale (x1000) "), this);
    scaleGroup_->setObjectName(QStringLiteral("scaleGroup"));
    xScaleSpin_ = new HoldingSpinBox(kScaleMin, kScaleMax, scaleGroup_);
    xScaleSpin_->setObjectName(QStringLiteral("xScaleSpin"));
    yScaleSpin_ = new HoldingSpinBox(kScaleMin, kScaleMax, scaleGroup_);
    auto* scales = new QFormLayout(scaleGroup_);
    scales->addRow(QStringLiteral("x direction:"), xScaleSpin_);
    scales->addRow(QStringLiteral("y direction:"), yScaleSpin_);
    for (QSpinBox* s : {xOffsetSpin_, yOffsetSpin_})
        connect(s, &QSpinBox::valueChanged, this, [this] { OffsetsChanged(); });
    for (QSpinBox* s : {xScaleSpin_, yScaleSpin_})
        connect(s, &QSpinBox::valueChanged, this, [this] { ScalesChanged(); });

    rotationGroup_ = new QGroupBox(QStringLiteral(" Rotation "), this);
    rotationGroup_->setObjectName(QStringLiteral("rotationGroup"));
    noRotationButton_ = new QRadioButton(QStringLiteral("None"), rotationGroup_);
    rotate90Button_ = new QRadioButton(QStringLiteral("90 deg."), rotationGroup_);
    rotate90Button_->setObjectName(QStringLiteral("rotate90Button"));
    rotate270Button_ = new QRadioButton(QStringLiteral("270 deg."), rotationGroup_);
    auto* rotations = new QHBoxLayout(rotationGroup_);
    // The button order fixes the number each passes, 0, 1 and 2. RotationClicked casts it straight
    // to ComponentRotation, so reordering the buttons changes the rotation each applies.
    int r = 0;
    for (QRadioButton* b : {noRotationButton_, rotate90Button_, rotate270Button_}) {
        rotations->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, r] { RotationClicked(r); });
        ++r;
    }

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    buttons.Help()->hide();

    auto* componentRow = new QHBoxLayout;
    componentRow->addWidget(componentImage_);
    componentRow->addWidget(componentScrollBar_);
    auto* addDelete = new QVBoxLayout;
    addDelete->addWidget(componentCountLabel_);
    addDelete->addWidget(addButton_);
    addDelete->addWidget(deleteButton_);
    addDelete->addStretch();
    componentRow->addLayout(addDelete);
    auto* right = new QVBoxLayout;
    right->addLayout(componentRow);
    right->addWidget(offsetGroup_);
    right->addWidget(scaleGroup_);
    right->addWidget(rotationGroup_);
    right->addStretch();
    right->addLayout(buttons.Row());
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(compositeImage_, 1);
    layout->addLayout(right);
    resize(592, 412);

    // With no glyf table or no components, the bar keeps its 1..1 range; ShowComponent then sets
    // current_ to 0.
    const int32_t count = font_.Glyf() ? font_.Glyf()->GetComponentCount(glyph_) : 0;
    if (count > 0) {
        componentScrollBar_->setRange(1, count);
        current_ = 1;
    }
    ShowComponent();
    DrawCompositeViews();
}

// Looks up the current component by its 1-based number. Gives null with no glyf table, with
// current_ at 0, or past the end of the list. The pointer is into the font's own list, so callers
// use it at once rather than keeping it.
const GlyphComponent* CompositeGlyphEditor::Live() const {
    if (!font_.Glyf() || current_ < 1) return nullptr;
    const std::vector<GlyphComponent>* components = font_.Glyf()->GetComponents(glyph_);
    if (!components || size_t(current_) > components->size()) return nullptr;
    return &(*components)[size_t(current_) - 1];
}

void CompositeGlyphEditor::ShowComponent() {
    // Set for the whole refresh, so the setValue calls below don't run OffsetsChanged or
    // ScalesChanged and write the shown values back.
    showing_ = true;
    const int32_t count = font_.Glyf() ? font_.Glyf()->GetComponentCount(glyph_) : 0;
    if (count <= 0) current_ = 0;
    componentCountLabel_->setText(QString::fromStdString(ComponentCountLabel(current_, count)));
    deleteButton_->setEnabled(count > 0);
    // The three groups are usable only with a current component; the scale group may be turned off
    // again below.
    for (QGroupBox* g : {offsetGroup_, scaleGroup_, rotationGroup_}) g->setEnabled(current_ != 0);
    if (const GlyphComponent* live = Live()) {
        working_ = *live;
        const ComponentShown shown = zel::ShowComponent(working_);
        xOffsetSpin_->setValue(shown.dx);
        yOffsetSpin_->setValue(shown.dy);
        xScaleSpin_->setValue(shown.xScale1000);
        yScaleSpin_->setValue(shown.yScale1000);
        // The radio buttons change only when the component yields a rotation; otherwise they keep
        // their last state.
        if (shown.rotation) {
            QRadioButton* b = *shown.rotation == ComponentRotation::Quarter90    ? rotate90Button_
                              : *shown.rotation == ComponentRotation::Quarter270 ? rotate270Button_
                                                                                 : noRotationButton_;
            b->setChecked(true);
        }
        // Scale editing stays off when the component's shown state says so.
        scaleGroup_->setEnabled(shown.scaleEnabled);
        componentScrollBar_->setValue(current_);
    }
    showing_ = false;
}

void CompositeGlyphEditor::WriteBack() {
    // Redraws only when the font accepts the component; on refusal the previews stay as they were.
    if (const Result<void> set = font_.SetComponent(glyph_, current_, working_); !set) return;
    DrawCompositeViews();
}

void CompositeGlyphEditor::OffsetsChanged() {
    // Ignored while ShowComponent loads the spins, and when there is no current component.
    if (showing_ || current_ == 0) return;
    working_.dx = static_cast<int16_t>(xOffsetSpin_->value());
    working_.dy = static_cast<int16_t>(yOffsetSpin_->value());
    WriteBack();
}

void CompositeGlyphEditor::ScalesChanged() {
    if (showing_ || current_ == 0) return;
    // The spins show the scale times 1000; ScaleFromPosition turns that back into the stored
    // scale.
    working_.xScale = ScaleFromPosition(xScaleSpin_->value());
    working_.yScale = ScaleFromPosition(yScaleSpin_->value());
    WriteBack();
}

void CompositeGlyphEditor::RotationClicked(int rotation) {
    if (current_ == 0) return;
    const auto r = static_cast<ComponentRotation>(rotation);
    // Scale editing is allowed only with no rotation.
    scaleGroup_->setEnabled(r == ComponentRotation::None);
    if (!ApplyRotation(working_, r)) return;
    if (r == ComponentRotation::None) {
        // Back to no rotation: the spins show 1000 each, under showing_ so ScalesChanged doesn't
        // also write; the single write follows.
        showing_ = true;
        xScaleSpin_->setValue(1000);
        yScaleSpin_->setValue(1000);
        showing_ = false;
    }
    WriteBack();
}

void CompositeGlyphEditor::OnAddComponent() {
    std::optional<GlyphId> chosen;
    {
        GlyphPickerDialog picker(font_, this);
        chosen = runPicker(picker);
    }
    if (!chosen || !font_.Glyf()) return;
    // A refusal text from RefuseComponent is shown, and nothing is added.
    if (const auto refusal = RefuseComponent(*font_.Glyf(), glyph_, *chosen, font_.Post())) {
        prompts_.Information(this, QString::fromStdString(*refusal));
        return;
    }
    const Result<int16_t> added = font_.AddComponent(glyph_, *chosen);
    if (!added) {
        prompts_.Information(this, QString::fromStdString(added.error()));
        return;
    }
    // The new component becomes current. The bar's maximum and value follow it under showing_, so
    // its valueChanged handler doesn't run a second refresh.
    current_ = CurrentAfterAdd(*added);
    showing_ = true;
    componentScrollBar_->setMaximum(current_);
    componentScrollBar_->setValue(current_);
    showing_ = false;
    ShowComponent();
    DrawCompositeViews();
}

void CompositeGlyphEditor::OnDeleteComponent() {
    if (!font_.Glyf() || current_ == 0) return;
    if (const Result<void> deleted = font_.DeleteComponent(glyph_, current_); !deleted) {
        prompts_.Information(this, QString::fromStdString(deleted.error()));
        return;
    }
    showing_ = true;
    // The bar's range never drops below 1..1, so deleting the last component leaves it there, and
    // ShowComponent then finds none and sets current_ to 0. With three components, deleting one
    // brings the maximum to 2.
    if (componentScrollBar_->maximum() >= 2) componentScrollBar_->setMaximum(componentScrollBar_->maximum() - 1);
    current_ = CurrentAfterDelete(current_);
    componentScrollBar_->setValue(current_);
    showing_ = false;
    ShowComponent();
    DrawCompositeViews();
}

void CompositeGlyphEditor::SetViewScale(double scale) {
    viewScale_ = scale;
    (scale == 1.0 ? normalSizeAction_ : scale == 0.5 ? smallSizeAction_ : tinySizeAction_)->setChecked(true);
    DrawCompositeViews();
}

// Cycles Normal, Small, Tiny and back to Normal.
void CompositeGlyphEditor::StepViewScale() { SetViewScale(viewScale_ == 1.0 ? 0.5 : viewScale_ == 0.5 ? 0.25 : 1.0); }

void CompositeGlyphEditor::DrawCompositeViews() {
    // The composite is drawn at the label's current size, which is why a resize redraws.
    compositeImage_->setPixmap(
        QPixmap::fromImage(GlyphPreviewImage(font_, glyph_.ToId(), compositeImage_->size(), viewScale_)));
    GlyphNumber part;
    // With no current component, or a component whose glyph number is not valid for the font's
    // glyph count, the default GlyphNumber is previewed.
    if (const GlyphComponent* live = Live()) part = ComponentGlyphNumber(*live, font_.GlyphCount()).value_or(part);
    // The component's glyph whole, wherever it lies: an accent sits far from
    // its origin.
    componentImage_->setPixmap(
        QPixmap::fromImage(FittedGlyphPreviewImage(font_, part.ToId(), componentImage_->size())));
}

bool CompositeGlyphEditor::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the composite preview steps the view size and is consumed.
    if (watched == compositeImage_ && event->type() == QEvent::MouseButtonDblClick) {
        StepViewScale();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CompositeGlyphEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    DrawCompositeViews();
}

}  // namespace zel
