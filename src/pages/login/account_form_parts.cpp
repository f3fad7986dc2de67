#include "pages/login/account_form_parts.h"

#include "utils/theme/icon_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace AccountFormParts {

namespace {

QPushButton *flatButton(const QString &text, QWidget *parent, const QColor &color, int pixelSize)
{
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(views::font(pixelSize));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;padding:6px 0;}"
                                    "QPushButton:hover{text-decoration:underline;}")
                         .arg(ctl::css(color)));
    return b;
}

} // namespace

QPushButton *linkButton(const QString &text, QWidget *parent, const QColor &color)
{
    return flatButton(text, parent, color, 14);
}

QPushButton *textButton(const QString &text, QWidget *parent)
{
    return flatButton(text, parent, views::scheme().primary, 14);
}

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setObjectName(QStringLiteral("accountNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setFont(views::font(12));
    note->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ctl::css(views::secondaryText())));
    return note;
}

QToolButton *eyeButton(QWidget *parent)
{
    auto *eye = new QToolButton(parent);
    eye->setObjectName(QStringLiteral("passwordEye"));
    eye->setAutoRaise(true);
    eye->setCursor(Qt::PointingHandCursor);
    eye->setIconSize(QSize(20, 20));
    eye->setFocusPolicy(Qt::NoFocus);
    setEyeIcon(eye, true);
    return eye;
}

void setEyeIcon(QToolButton *eye, bool obscure)
{
    eye->setIcon(IconUtil::glyphIcon(obscure ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                     views::secondaryText(), 20));
    eye->setToolTip(obscure ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码"));
    eye->setProperty("iconName", obscure ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
}

} // namespace AccountFormParts
