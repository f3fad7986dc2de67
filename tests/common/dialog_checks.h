#pragma once
// Whether a shown dialog or sheet shows its whole content, as a person at the screen would see it:
// the card within the window, every visible widget of the card within the card and within its own
// parent (a scroll area's content excepted: the area is checked, what it scrolls is clipped by
// design), every button at least as tall as it asks and wide enough for its text. A clipped card
// on a real display (a sheet cut to a sliver, buttons cut in half) fails here with the widgets that
// are cut.
//
//     EXPECT_TRUE(dialogcheck::showsWhole(dialogs->topSheet()));
#include "widgets/messages/dialog_sheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace dialogcheck {

inline QString describe(const QWidget *w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        text += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return text + QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// True for a widget inside what a scroll area scrolls (below `root`).
inline bool scrolled(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// The room a button has for its text.
inline int textRoom(const QAbstractButton *b)
{
    if (auto *push = qobject_cast<const QPushButton *>(b)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        option.features = push->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        int room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (!push->icon().isNull())
            room -= push->iconSize().width() + 4;
        return room;
    }
    // A caption under its icon has the button's whole width.
    if (auto *tool = qobject_cast<const QToolButton *>(b); tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return b->contentsRect().width();
    return b->contentsRect().width() - (b->icon().isNull() ? 0 : b->iconSize().width());
}

// Every fault of the shown card under `panel` on `sheet`, one line each. A window of its own (a
// QDialog) is its own card: `sheet` and `panel` are the same.
inline QStringList faults(const QWidget *sheet, const QWidget *panel)
{
    QStringList out;
    if (sheet != panel && !sheet->rect().contains(panel->geometry()))
        out << QStringLiteral("the card %1 is larger than the window").arg(describe(panel));
    const QRect card = panel->rect();
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (!w->isVisible() || scrolled(w, panel))
            continue;
        // Qt's own parts of a widget (a scroll area's bar containers) follow the widget, which is
        // checked itself.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
        if (r.isEmpty()) {
            const QSize least = w->minimumSizeHint();
            if (least.width() > 0 && least.height() > 0)
                out << describe(w) + QStringLiteral(" is squeezed to nothing");
            continue;
        }
        if (!card.contains(r))
            out << describe(w) + QStringLiteral(" lies outside the card");
        else if (!w->parentWidget()->rect().contains(w->geometry()))
            out << describe(w) + QStringLiteral(" is cut by its parent");
        // A scroll area that scrolls while the window has room for the card to grow hides rows.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w); area && sheet != panel && area->verticalScrollBar()->maximum() > 0
            && panel->height() < sheet->height() - 2 * 24 - area->verticalScrollBar()->maximum())
            out << describe(w) + QStringLiteral(" scrolls although the window has room");
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->height() < b->sizeHint().height())
                out << describe(b) + QStringLiteral(" is lower than its %1 px").arg(b->sizeHint().height());
            if (!b->text().isEmpty() && textRoom(b) < b->fontMetrics().horizontalAdvance(b->text()))
                out << describe(b) + QStringLiteral(" is too narrow for its text");
        }
    }
    return out;
}

inline ::testing::AssertionResult showsWhole(const DialogSheet *sheet)
{
    if (!sheet || !sheet->isVisible())
        return ::testing::AssertionFailure() << "no dialog is shown";
    const QStringList found = faults(sheet, sheet->panel());
    if (found.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the dialog \"" << (sheet->titleLabel() ? sheet->titleLabel()->text() : QString()).toStdString()
                                         << "\" clips its content:\n  " << found.join(QStringLiteral("\n  ")).toStdString();
}

// Looks at the screen at every turn of the event loop (once a round of posted events, where a
// repaint may draw it), as a slow machine would show it between two steps of a layout that
// settles over several turns: keeps the first faults `look` finds. Looking stops with the object.
//
//     dialogcheck::EveryTurn turns([&] { return shown() ? dialogcheck::faults(sheet, sheet->panel()) : QStringList(); });
class EveryTurn : public QObject
{
public:
    explicit EveryTurn(std::function<QStringList()> look) : m_look(std::move(look)) { post(); }
    // The first faults seen, with the turn they were seen at.
    QStringList faults() const { return m_faults; }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != type())
            return QObject::event(e);
        ++m_turn;
        if (m_faults.isEmpty()) {
            m_faults = m_look();
            if (!m_faults.isEmpty())
                m_faults.prepend(QStringLiteral("at turn %1:").arg(m_turn));
        }
        post();
        return true;
    }

private:
    static QEvent::Type type()
    {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    // Posted during a round of posted events, it is delivered in the next round.
    void post() { QCoreApplication::postEvent(this, new QEvent(type())); }

    std::function<QStringList()> m_look;
    QStringList m_faults;
    int m_turn = 0;
};

} // namespace dialogcheck
