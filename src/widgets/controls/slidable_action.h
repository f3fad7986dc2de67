#pragma once
// Row actions of list rows. On a touch screen they slide out of the row; on the desktop a row shows
// them as buttons at its end while the pointer is over it and offers the same actions, with the
// same labels and icons, in its context menu (also the keyboard's way to them).
#include "utils/list/slidable_action_desc.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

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

// A list row with its actions: `content` fills the row; while the pointer is over the row its
// actions (start then end) appear as one strip at its right edge, and the content gives the strip
// its room instead of lying under it, so no text is covered and a tap on the content still opens
// what the content opens. A row that appears under a pointer at rest (a list opened by a tap where
// its first card comes) shows them once the pointer moves, not as it appears. The row is as tall as its content needs at the narrower width, so it
// keeps its height while the strip shows. A strip at most about half the row wide: actions that do
// not fit are behind its last button, 更多, which opens the context menu (start then end actions).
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
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // The width the strip takes at a row width (0 without actions).
    int stripWidth(int rowWidth) const;
    // The strip's 更多 button while some actions do not fit, else nullptr.
    SlidableActionButton *moreButton() const;
    // The corner radius of a rounded content (a card): the actions keep inside its corners.
    void setCornerRadius(int radius);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void place();
    // How many actions the strip shows at a row width (the 更多 button not counted).
    int shownActions(int rowWidth) const;
    void openMenuAt(const QPoint &globalPos);

    QWidget *m_content;
    QWidget *m_strip = nullptr;
    SlidableActionButton *m_more = nullptr;
    QList<SlidableActionButton *> m_end;
    QList<SlidableActionButton *> m_start;
    bool m_shown = false;
    int m_radius = 0;
    // Where the pointer rested as the row appeared, until it moves.
    std::optional<QPoint> m_restingPointer;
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
