#pragma once
// The e-mail address rule of the registration and password-reset forms, applied to the text as
// typed (a blank around the address makes it invalid).
#include <QString>

namespace EmailRule {

// A local part (dot-separated runs without blanks, "@", '"' and < > ( ) [ ] \ . , ; :, or any
// text in double quotes), "@", and a domain (an IPv4 address in square brackets, or labels of
// letters, digits and hyphens each followed by a dot and a last label of two or more letters).
bool isEmail(const QString &text);

} // namespace EmailRule
