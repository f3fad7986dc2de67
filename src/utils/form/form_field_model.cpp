#include "utils/form/form_field_model.h"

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
