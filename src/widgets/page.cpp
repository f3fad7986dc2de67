#include "widgets/page.h"

#include "utils/messages/navigator.h"
#include "utils/theme/icon_util.h"
#include "widgets/controls/control_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

AppBar::AppBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->setToolTip(QStringLiteral("返回"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    // The same back arrow as the floating back button of the full-screen pages.
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(40, 40);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; background: transparent; }"
                                         "QToolButton:hover, QToolButton:focus { background: rgba(128, 128, 128, 40); }"
                                         "QToolButton:pressed { background: rgba(128, 128, 128, 70); }"));
    ctl::watchTheme(m_back, [back = m_back] {
        back->setIcon(IconUtil::glyphIcon(QStringLiteral("arrow_back"), back->palette().color(QPalette::WindowText), 24));
    });
    connect(m_back, &QToolButton::clicked, this, &AppBar::backClicked);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    QFont tf = m_title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    tf.setBold(true);
    m_title->setFont(tf);
    m_actions = new QHBoxLayout();
    m_actions->setSpacing(4);
    layout->addWidget(m_back);
    layout->addWidget(m_title, 1);
    layout->addLayout(m_actions);
    setFixedHeight(48);
}

void AppBar::setTitle(const QString &title) { m_title->setText(title); }
QString AppBar::title() const { return m_title->text(); }
void AppBar::setTitleWidget(QWidget *widget)
{
    if (m_titleWidget) {
        m_titleWidget->hide();
        m_titleWidget->deleteLater();
    }
    m_titleWidget = widget;
    m_title->setVisible(!widget);
    if (!widget)
        return;
    widget->setParent(this);
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(row->indexOf(m_title) + 1, widget, 1);
    widget->show();
}

void AppBar::setBackVisible(bool visible) { m_back->setVisible(visible); }
bool AppBar::backVisible() const { return !m_back->isHidden(); }
void AppBar::addActionWidget(QWidget *widget) { m_actions->addWidget(widget); }

QToolButton *AppBar::addTextAction(const QString &text, const QString &objectName)
{
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    m_actions->addWidget(b);
    return b;
}

Page::Page(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(this);
    outer->addWidget(m_appBar);
    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    outer->addLayout(m_body, 1);
    connect(m_appBar, &AppBar::backClicked, this, &Page::backRequested);
}

void Page::setTitle(const QString &title)
{
    m_appBar->setTitle(title);
    Q_EMIT titleChanged(title);
}

QString Page::title() const { return m_appBar->title(); }

void Page::setRoute(const QString &name, const Row &args)
{
    m_routeName = name;
    m_routeArgs = args.is_object() ? args : Row::object();
}

void Page::finish(std::optional<Row> result)
{
    if (auto *nav = Navigator::instance())
        nav->pop(std::move(result));
}

Page::SizeClass Page::sizeClassFor(int width)
{
    if (width >= 1200)
        return SizeClass::Desktop;
    if (width >= 720)
        return SizeClass::Tablet;
    return SizeClass::Mobile;
}

Page::SizeClass Page::sizeClass() const
{
    const QWidget *w = window();
    return sizeClassFor(w ? w->width() : width());
}

QCoro::Task<bool> Page::onWillClose()
{
    if (!canPopByBack())
        co_return true;
    co_return co_await onWillPop();
}
