/*
 * Declares the larger widgets of the view tree, which take their child widgets and settings at
 * construction, several of them bundled in a nested Parts or Style struct whose member
 * initialisers serve as the defaults. Child widgets travel as raw pointers, and a null one stands
 * for an empty slot. Views that can be tapped carry an optional callback. Display state such as an
 * open drawer or a shown preview belongs to the widget itself, while the fold state sits behind a
 * shared pointer and can be held in common with code outside the view.
 */
#pragma once
// The composite views of the view tree format: the page frame and its bar, and the small shared
// controls that trees place (fold view, index badge, avatar picture, label-value row). The period
// field is the program's own MySelectDateRangeField.
#include "widgets/viewtree/vt_widgets.h"

#include <QAbstractButton>

namespace viewtree {

class ScaffoldView : public QWidget
{
    Q_OBJECT

public:
    // Slots left at null mean that the page has no such part, so a caller fills in just the ones
    // it has. The button list is empty by default rather than null.
    struct Parts {
        QWidget *appBar = nullptr, *body = nullptr, *fab = nullptr, *drawer = nullptr, *endDrawer = nullptr;
        QWidget *bottomNavigationBar = nullptr, *bottomSheet = nullptr;
        std::vector<QWidget *> footerButtons;
        FloatingActionButtonLocation fabLocation = FloatingActionButtonLocation::EndFloat;
        QColor background;
        // Black at alpha 138 of 255, which is about 54 percent opaque.
        QColor scrim = QColor(0, 0, 0, 138);
    };
    explicit ScaffoldView(const Parts &parts, QWidget *parent = nullptr);
    // Passing true asks about the end drawer and false about the other one, the same flag that
    // openDrawer() takes.
    bool hasDrawer(bool end) const { return end ? m_endDrawer != nullptr : m_drawer != nullptr; }
    void openDrawer(bool end);
    void closeDrawer();
    bool drawerOpen() const;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void place();
    Parts m_parts;
    QWidget *m_drawer = nullptr, *m_endDrawer = nullptr, *m_scrim = nullptr;
    bool m_openEnd = false;
};

class AppBarView : public QWidget
{
    Q_OBJECT

public:
    struct Parts {
        QWidget *leading = nullptr, *title = nullptr, *flexibleSpace = nullptr, *bottom = nullptr;
        std::vector<QWidget *> actions;
    };
    struct Style {
        bool implyLeading = true, centerTitle = false;
        double toolbarHeight = 64, leadingWidth = 56, titleSpacing = 16, elevation = 0;
        double toolbarOpacity = 1, bottomOpacity = 1;
        QColor background, foreground;
        // Optional, unlike the two plain colours before it, so that a colour that was not given
        // can be told from one that was.
        std::optional<QColor> shadowColor;
        TextStyle titleStyle, toolbarStyle;
        bool drawerButton = false, endDrawerButton = false;
    };
    AppBarView(const Parts &parts, const Style &style, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    Style m_style;
    QWidget *m_flexible = nullptr;
};

// The arrow button of a fold view.
class FoldToggle : public QAbstractButton
{
    Q_OBJECT

public:
    FoldToggle(double iconSize, QWidget *parent);
    void setUnfolded(bool unfolded);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_size;
    bool m_unfolded = false;
};

class FoldView : public QWidget
{
    Q_OBJECT

public:
    // The fold flag comes in as a shared pointer. Other holders of that pointer see the same
    // value, and the value can outlive this widget, for example when a new FoldView is built with
    // the same pointer.
    FoldView(QWidget *first, QWidget *second, bool divideLine, std::optional<EdgeInsets> padding, double iconSize,
             std::optional<TapCallback> onTap, std::shared_ptr<bool> unfolded, QWidget *parent = nullptr);
    // Reads through the pointer without a check, so m_unfolded must not be null once the view is
    // built.
    bool unfolded() const { return *m_unfolded; }
    void toggle();
    FoldToggle *toggleButton() const { return m_toggle; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void apply();
    std::shared_ptr<bool> m_unfolded;
    QWidget *m_line = nullptr, *m_second = nullptr;
    FoldToggle *m_toggle = nullptr;
};

class IndexBadge : public QWidget
{
    Q_OBJECT

public:
    // The colours are optional here but plain QColor members below, so an unset one has to be
    // replaced by a concrete colour before background() and foreground() can report it.
    IndexBadge(const QString &text, const TextStyle &style, std::optional<QColor> bg, std::optional<QColor> fg, double w, double h,
               QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    QColor background() const { return m_bg; }
    QColor foreground() const { return m_fg; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    TextStyle m_style;
    QColor m_bg, m_fg;
};

class AvatarView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        double width = 50, height = 50;
        QString caption;
        MainAxisAlignment alignment = MainAxisAlignment::Center;
        double borderWidth = 1;
        // Alpha 51 of 255 is black at exactly 20 percent.
        QColor borderColor = QColor(0, 0, 0, 51);
        bool border = true;
        BorderRadius radius{5, 5, 5, 5};
        bool preview = true;
    };
    AvatarView(const QString &address, const Style &style, QWidget *topWidget, std::optional<TapCallback> onTap, QWidget *parent = nullptr);
    // What a tap does: the tap action, else the picture preview.
    void tap();
    bool previewOpened() const { return m_previewOpened; }

protected:
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_address;
    Style m_style;
    std::optional<TapCallback> m_onTap;
    bool m_previewOpened = false;
};

class LabelValueRowView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        TextStyle lstyle, vstyle;
        QString dchar = QStringLiteral(":");
        double dwidth = 8;
        bool vexpanded = false, vscrollable = false;
        std::optional<TextOverflow> voverflow;
    };
    // The class has no further methods and no fields of its own, so label, value and style are
    // fixed here. Showing a different value takes a new view.
    LabelValueRowView(const QString &label, const QString &value, const Style &style, QWidget *parent = nullptr);
};

} // namespace viewtree
