#include "utils/form/form_field_model.h"

#include "utils/text/typed_number.h"

TextEditValue applyInputFormatters(const InputFormatters &formatters, const TextEditValue &oldValue,
                                   const TextEditValue &newValue)
{
    TextEditValue value = newValue;
    for (const InputFormatter &f : formatters) {
        if (f)
            value = f(oldValue, value);
    }
    return value;
}

QString FormFieldModel::effectiveType() const
{
    return fieldType.isEmpty() ? QStringLiteral("TextFormField") : fieldType;
}

void takeTypedNumbers(FormFieldModel &model, TypedNumberRule rule, std::optional<QString> loaded)
{
    // Nobody could mend what a read-only field holds: it is shown, not checked.
    if (model.readOnly.value_or(false))
        return;
    rule.required = rule.required || model.required;
    model.inputFormatters.clear();
    FieldValidator own = std::move(model.validatorFunc);
    model.validatorFunc = [rule, own, loaded](const QString &text) -> std::optional<QString> {
        // A figure the record came with goes back as it came: it was set elsewhere, by another
        // rule, and refusing it would block every other edit of the record.
        const bool untouched = loaded && text.trimmed() == loaded->trimmed();
        if (!untouched) {
            const TypedNumber typed = readTypedNumber(text, rule);
            if (!typed.taken())
                return typed.refusal;
        }
        return own ? own(text) : std::nullopt;
    };
    model.validatesAsTyped = true;
    model.keyboardType = rule.decimals != 0 ? KeyboardType::NumberDecimal : KeyboardType::NumberSigned;
}
