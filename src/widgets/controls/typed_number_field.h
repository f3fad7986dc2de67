#pragma once
// A money, price or quantity line edit that takes what is typed as readTypedNumber reads it: the
// text stays as typed; a refused one shows in the error colour and says why in `reason` (hidden
// while nothing is refused), and `onRefusal` hears each change of the reason (empty once the text
// is taken again). Enter and leaving the field do not submit a refused text. After a change of the
// validator's rule (or its removal from the field), its changed() has the text judged anew.
#include "utils/text/typed_number.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace ctl {

TypedNumberValidator *takeTypedNumbers(QLineEdit *edit, TypedNumberRule rule, QLabel *reason = nullptr,
                                       std::function<void(const QString &refusal)> onRefusal = {});
// Why the field's text is refused (empty when it is taken, or the field reads no typed figures).
QString typedRefusal(const QLineEdit *edit);

} // namespace ctl
