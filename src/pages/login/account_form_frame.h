#pragma once
// The frame of the login, registration and password-reset screens: a bare full-screen page
// (OverlayPage) whose layout follows the frame's own width, not the window's size classes.
// From 600 logical pixels the content is a column 500 pixels wide centred in the frame; below
// it the column is padded 20 left and right and 100 at the top and scrolls from the top centre.
#include "widgets/views/small_views.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

class AccountFormFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideMinWidth = 600;
    static constexpr int columnWidth = 500;

    // Takes ownership of `column`. `showBack`: the small back button at the top left, which asks
    // the enclosing page to close.
    AccountFormFrame(QWidget *column, bool showBack, QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    QWidget *column() const { return m_column; }
    OverlayPage *overlayPage() const { return m_overlay; }
    // The scroll view of the narrow layout (nullptr in the wide one).
    QScrollArea *scrollArea() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(bool wide);

    QWidget *m_column;
    bool m_showBack;
    bool m_wide = false;
    bool m_built = false;
    QPointer<OverlayPage> m_overlay;
    QPointer<QWidget> m_holder; // the narrow layout's padded column, kept as wide as the view
};
