/*
 * Ties a number validator to a line edit and keeps the text colour, the reason label and the
 * callback in step with its verdict. Text edits and the validator's changed() run the same refresh
 * closure, which looks up the edit's present validator each time, so a removed one counts as
 * nothing refused.
 */
#include "widgets/controls/typed_number_field.h"

#include "widgets/controls/control_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace ctl {

namespace {

TypedNumberValidator *validatorOf(const QLineEdit *edit)
{
    return edit ? qobject_cast<TypedNumberValidator *>(const_cast<QValidator *>(edit->validator())) : nullptr;
}

} // namespace

QString typedRefusal(const QLineEdit *edit)
{
    const TypedNumberValidator *v = validatorOf(edit);
    return v ? readTypedNumber(edit->text(), v->rule()).refusal : QString();
}

TypedNumberValidator *takeTypedNumbers(QLineEdit *edit, TypedNumberRule rule, QLabel *reason,
                                       std::function<void(const QString &refusal)> onRefusal)
{
    auto *validator = new TypedNumberValidator(std::move(rule), edit);
    edit->setValidator(validator);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (reason) {
        reason->setStyleSheet(QStringLiteral("color:%1;").arg(css(errorColor())));
        reason->setWordWrap(true);
        reason->hide();
    }
    // The palette the field had before its text was first refused, given back once it is taken.
    auto before = std::make_shared<std::optional<QPalette>>();
    // The label may be deleted before the field, so it is guarded; the edit is the connections'
    // context object, which ends them with it.
    QPointer<QLabel> label(reason);
    // Connecting copies this closure, so `before` and `last` are shared pointers: with separate
    // copies the two connections would disagree on the saved palette and report the same reason
    // twice.
    auto refresh = [edit, label, before, onRefusal, last = std::make_shared<QString>()](const QString &text) {
        const TypedNumberValidator *v = validatorOf(edit);
        const QString refusal = v ? readTypedNumber(text, v->rule()).refusal : QString();
        // Saved only at the first refusal in a run; saving again would keep the error colour as
        // the palette to restore.
        if (!refusal.isEmpty() && !*before) {
            *before = edit->palette();
            QPalette p = edit->palette();
            p.setColor(QPalette::Text, errorColor());
            edit->setPalette(p);
        } else if (refusal.isEmpty() && *before) {
            edit->setPalette(**before);
            before->reset();
        }
        if (label) {
            label->setText(refusal);
            label->setVisible(!refusal.isEmpty());
        }
        if (refusal != *last) {
            *last = refusal;
            if (onRefusal)
                onRefusal(refusal);
        }
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, refresh);
    // A field whose rule changes (or that lets its validator go) judges its text anew.
    QObject::connect(validator, &QValidator::changed, edit, [edit, refresh] { refresh(edit->text()); });
    // Text already in the field is judged at once; if it is taken, `last` is still empty and
    // onRefusal stays silent.
    refresh(edit->text());
    return validator;
}

} // namespace ctl
