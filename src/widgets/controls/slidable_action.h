#pragma once
// Row actions of list rows. On a touch screen they slide out of the row; on the desktop a row shows
// them as buttons at its end while the pointer is over it (or the row has the focus) and offers
// the same actions, with the same labels and icons, in its context menu.
#include "utils/list/slidable_action_desc.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QMenu;
class QHBoxLayout;

// The face of one action: the icon, a 4-pixel gap and the one-line label on the background colour.
class SlidableActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    SlidableActionButton(ResolvedSlidableAction action, QWidget *parent = nullptr);
    const ResolvedSlidableAction &action() const { return m_action; }
    // Runs the action's tap (what a click does).
    void trigger();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ResolvedSlidableAction m_action;
};

// Built from the server's list configuration: given tel/email actions run, the rest of the presets
// as WidgetUtil::commonSlidableAction.
class MySlidableAction : public SlidableActionButton
{
    Q_OBJECT
public:
    explicit MySlidableAction(const SlidableActionDesc &desc, QWidget *parent = nullptr);
};

// A list row with its actions: `content` fills the row; the end actions appear at its right edge
// on hover, the start actions at its left edge; the context menu lists start then end actions.
class SlidableRow : public QWidget
{
    Q_OBJECT
public:
    SlidableRow(QWidget *content, QList<SlidableActionButton *> endActions,
                QList<SlidableActionButton *> startActions = {}, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QList<SlidableActionButton *> actions() const;
    bool actionsShown() const { return m_shown; }
    void setActionsShown(bool shown);
    // The context menu the row opens (for grids that host rows themselves); the caller owns it.
    QMenu *buildContextMenu(QWidget *parent) const;
    QSize sizeHint() const override;
    // The corner radius of a rounded content (a card): the actions keep inside its corners.
    void setCornerRadius(int radius);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_content;
    QWidget *m_endStrip = nullptr;
    QWidget *m_startStrip = nullptr;
    QList<SlidableActionButton *> m_end;
    QList<SlidableActionButton *> m_start;
    bool m_shown = false;
    int m_radius = 0;
};

namespace WidgetUtil {
// One row action of the pages: type "detail", "tel", "email", "delete" or "custom" (any other word);
// tel and email always dial/mail `params` themselves.
SlidableActionButton *commonSlidableAction(const QString &type, const QString &label = {}, const QString &iconData = {},
                                           std::optional<QColor> backgroundColor = std::nullopt,
                                           std::function<void()> onPressed = {}, const QString &params = {},
                                           QWidget *parent = nullptr);
// The preset environment of the running application (theme primary colour, URL launcher, error toast).
SlidableActionEnv slidableActionEnv();
} // namespace WidgetUtil
