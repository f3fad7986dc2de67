/*
 * Shows a colour of the record as text with a swatch and carries a picked colour back to the page
 * state. The state holds the colour: the swatch reads it there and a pick writes it there, so the
 * widget can be replaced at any time. The dialog therefore runs in a free function that holds the
 * window and the state, not the field.
 */
#include "pages/client/goods/dict/colour_field.h"

#include "pages/client/goods/dict/name_dict_pages.h"
#include "utils/theme/icon_util.h"
#include "widgets/form/form_util.h"
#include "widgets/theme_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Held apart from the widget: a rebuild of the form while the dialog is open replaces the field,
// and the picked colour must still reach the page.
QCoro::Task<void> pickInto(QPointer<QWidget> context, QPointer<NameDictRecordPageState> state, QString key)
{
    if (!state)
        co_return;
    // A copy, because the state that owns the original may be gone when the dialog closes.
    const PageLife life = state->life;
    const std::optional<QColor> start = state->storedColour(key);
    const std::optional<QColor> picked = co_await life(ThemeWidgets::colorPicker(context, start));
    if (picked)
        state->pickColour(key, *picked);
}

} // namespace

ColourField::ColourField(NameDictRecordPageState *state, const QString &key, QWidget *parent)
    : QWidget(parent), m_state(state), m_key(key)
{
    setObjectName(QStringLiteral("colourField_") + key);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    FormFieldModel model = state->formFieldModelByField(key).value_or(FormFieldModel());
    // The page's model has the colour key as its type, to mark this widget's place; the inner
    // field needs the plain text type.
    model.fieldType = QStringLiteral("TextFormField");
    model.readOnly = true;
    if (state->editable)
        model.onTap = [this] { openPicker(); };
    QPointer<ColourField> self(this);
    model.suffixWidget.build = [self]() -> QWidget * {
        if (!self)
            return nullptr;
        auto *swatch = new QLabel;
        swatch->setObjectName(QStringLiteral("colourSwatch"));
        swatch->setFixedSize(24, 24);
        const QColor colour = self->swatchColour();
        swatch->setPixmap(IconUtil::glyphPixmap(QStringLiteral("color_lens"), colour, 22, swatch->devicePixelRatioF()));
        // Zero alpha stands for no stored colour, which gets no tooltip.
        swatch->setToolTip(colour.alpha() ? colour.name() : QString());
        self->m_swatch = swatch;
        return swatch;
    };
    m_field = new FormTextField(model, this);
    row->addWidget(m_field);
}

QColor ColourField::swatchColour() const
{
    if (!m_state)
        return Qt::transparent;
    return m_state->storedColour(m_key).value_or(QColor(Qt::transparent));
}

void ColourField::openPicker()
{
    // Tested again, since editing may have ended after the tap handler was set.
    if (!m_state || !m_state->editable)
        return;
    RecordPageState::start(pickInto(QPointer<QWidget>(window()), m_state, m_key));
}
