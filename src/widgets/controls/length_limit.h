#pragma once
// A text field with a most length says so as the most is reached, instead of dropping what goes
// beyond it without a word: a counter at the field's end from nine tenths of the most on ("183/200",
// red at the most), and a message when a key or a paste was refused or cut there.
class QLineEdit;
class QString;

namespace ctl {

void limitLength(QLineEdit *edit, int maxLength, const QString &fieldName);

} // namespace ctl
