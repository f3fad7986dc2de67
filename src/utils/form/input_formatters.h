#pragma once
// Input rules for form fields, as the formatters FormFieldModel and the controls take.
#include "utils/form/form_field_model.h"
#include "utils/text/number_input_limit.h"

// A number field's rule (NumberInputLimit): a refused edit keeps the field as it was.
InputFormatter numberInputFormatter(NumberInputRule rule);
// From the "inputFormatters" object of a server field configuration.
InputFormatter numberInputFormatterFromJson(const Row &json);
