#pragma once
// Pieces the login, registration and password-reset screens share.
#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace AccountFormParts {

// Flat text link in `color` (the blue of the login page's links when none is given).
QPushButton *linkButton(const QString &text, QWidget *parent, const QColor &color = QColor(0x21, 0x96, 0xF3));
// A flat button in the theme's primary colour ("点击进入体验").
QPushButton *textButton(const QString &text, QWidget *parent);
// The grey note at the bottom, size 12, centred, wrapped.
QLabel *noteLabel(const QString &text, QWidget *parent);
// The eye at the end of a password field: the visibility icon while the text is hidden, the
// visibility-off icon while it is shown.
QToolButton *eyeButton(QWidget *parent);
void setEyeIcon(QToolButton *eye, bool obscure);

} // namespace AccountFormParts
