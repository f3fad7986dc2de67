/*
 * Turns a number rule, given directly or read from JSON, into an edit filter holding its own copy
 * of the rule.
 */
#include "utils/form/input_formatters.h"

InputFormatter numberInputFormatter(NumberInputRule rule)
{
    return [rule](const TextEditValue &oldValue, const TextEditValue &newValue) {
        return rule.acceptsEdit(oldValue.text, newValue.text) ? newValue : oldValue;
    };
}

InputFormatter numberInputFormatterFromJson(const Row &json)
{
    return numberInputFormatter(NumberInputRule::fromJson(json));
}
