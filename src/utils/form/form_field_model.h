#pragma once
// The description of one form control. Pages (and their logic) describe a form as a list of these;
// FormUtil (widgets/form/form_util.h) turns each into a control by its type. A model refers to
// the controller, focus node and callbacks the page owns; it owns none of them and is cheap to
// build afresh for every form build.
#include "utils/row.h"
#include "utils/text/text_editing_controller.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// One value of a text field as an input rule sees it: the text and the cursor position.
struct TextEditValue {
    QString text;
    int cursor = 0;
    bool operator==(const TextEditValue &) const = default;
};

// An input rule applied to every edit typed into a field: given the value before and after the
// edit, the value to show (the old value refuses the edit).
using InputFormatter = std::function<TextEditValue(const TextEditValue &oldValue, const TextEditValue &newValue)>;
using InputFormatters = QList<InputFormatter>;

// Runs the rules in order, each on the result of the one before; the empty list accepts.
TextEditValue applyInputFormatters(const InputFormatters &formatters, const TextEditValue &oldValue,
                                   const TextEditValue &newValue);

// The keyboard a field asks for; on the desktop it becomes the field's input-method hint.
enum class KeyboardType { Text, Number, NumberSigned, NumberDecimal, Phone, Email, Url, Multiline, Datetime, VisiblePassword };

enum class TextCapitalization { None, Words, Sentences, Characters };

// Kept in the model for pages that set it; the builder always floats the label above the field.
enum class FloatingLabelBehavior { Always, Auto, Never };

// The end decoration of a text field: either an icon button described by name ("clear" is the
// clear icon of record forms, "scan" the scan icon, any other text a Material icon name) with its
// tap action, or a control of the page's own built when the field is built.
struct FormSuffix {
    QString icon;
    std::function<void()> onTap;
    QString tooltip;
    std::function<QWidget *()> build;

    bool isEmpty() const { return icon.isEmpty() && !build; }
};

// Result of a validator: none when the text is valid, else the message shown under the field.
using FieldValidator = std::function<std::optional<QString>(const QString &text)>;

struct FormFieldModel {
    // "TextFormField" (also when empty), "SizedBox", "ElevatedButton", "Switch", "Row",
    // "DropdownButtonFormField", "MySelectDateRangeField", or the key of a page control.
    QString fieldType = QStringLiteral("TextFormField");
    FocusNode *focusNode = nullptr;
    TextEditingController *controller = nullptr;
    QString labelText;
    QString helperText;
    // Shown in the input while it is empty: what to type or that a tap picks.
    QString hintText;
    FloatingLabelBehavior floatingLabelBehavior = FloatingLabelBehavior::Always;
    std::optional<bool> readOnly;
    std::optional<bool> enabled;
    std::optional<int> maxLength;
    // None: the field grows with its text and takes line breaks.
    std::optional<int> maxLines = 1;
    std::optional<int> minLines = 1;
    InputFormatters inputFormatters;
    std::optional<KeyboardType> keyboardType;
    // Text fields: the new text; drop-downs: the chosen id as text ("" for none); date ranges:
    // the range as its JSON map.
    std::function<void(const Row &value)> onChanged;
    std::function<void()> onTap;
    std::optional<TextCapitalization> textCapitalization;
    std::optional<bool> obscureText;
    FieldValidator validatorFunc;
    // The check runs as the text is typed, not only when the form is checked (a figure refused as
    // it is typed).
    bool validatesAsTyped = false;
    FormSuffix suffixWidget;
    std::optional<double> width;
    std::optional<double> height;
    std::function<void()> onPressed;
    // "Switch": a boolean; "DropdownButtonFormField": the chosen id; "MySelectDateRangeField":
    // a range map {dtype, start, end, year, month}.
    Row value;
    std::optional<int> defaultValue;
    // Drop-down entries [{id, name}], or the range types a date-range field offers.
    Row items;
    // Draws the label in the theme's primary colour; adds no check of its own.
    bool required = false;

    // The type the builder dispatches on (an empty type is a text field).
    QString effectiveType() const;
};

using FormFieldModels = QList<FormFieldModel>;

struct TypedNumberRule;
// A money, price or quantity field: its text is read by the one reader of typed figures
// (readTypedNumber), refused with its reason as it is typed, before the field's own check. The
// reader judges the whole text, so no input rule filters the keys first (a filter would make
// "1e12" the 112 the check then takes); a field marked required refuses nothing typed as well. A
// read-only field is left as it is. `loaded`: what the field showed as its record was loaded; that
// text is not the user's and is never refused (none: a new record, every text is typed).
void takeTypedNumbers(FormFieldModel &model, TypedNumberRule rule, std::optional<QString> loaded = std::nullopt);
