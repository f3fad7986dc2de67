#pragma once
// Small views without logic of their own beyond layout and one toggle: the fold panel, the index
// badge, the corner ribbon, the bare full-screen page, the empty placeholder, the logo block and
// the view of a server-sent view tree.
#include "utils/row.h"
#include "utils/viewtree/view_actions.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QScrollArea;
class AutoSizeText;

// A first part that is always shown and a second part shown only when unfolded, with the
// fold/unfold arrow at the top-right corner.
class FoldWidget : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        QWidget *firstChild = nullptr;   // absent: an empty box
        QWidget *secondChild = nullptr;
        bool divideLine = false;
        bool unfolded = false;           // the state it starts in
        std::optional<QMargins> padding;
        double iconSize = 32;
        std::function<void()> onTap;     // a tap on the content
    };
    explicit FoldWidget(Settings settings, QWidget *parent = nullptr);

    bool isUnfolded() const { return m_unfolded; }
    void setUnfolded(bool unfolded);
    void toggle();
    QToolButton *toggleButton() const { return m_toggle; }
    QWidget *divider() const { return m_divider; }
    QWidget *firstChild() const { return m_settings.firstChild; }
    QWidget *secondChild() const { return m_settings.secondChild; }

Q_SIGNALS:
    void unfoldedChanged(bool unfolded);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void apply();
    Settings m_settings;
    bool m_unfolded;
    QWidget *m_divider = nullptr;
    QToolButton *m_toggle = nullptr;
};

// A rounded badge holding a number or a short text (ranks, sequence numbers).
class IndexWidget : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        Row index;                         // shown as text; null: empty
        std::optional<double> fontSize;    // the text style's size; absent: 14
        int fontWeight = 400;
        std::optional<QColor> bgColor;     // absent: secondary container at 70 %
        std::optional<QColor> textColor;   // absent: on secondary container
        double width = 60;
        double height = 24;
    };
    explicit IndexWidget(Settings settings, QWidget *parent = nullptr);
    QString text() const;
    QColor backgroundColor() const;
    QColor textColor() const;
    AutoSizeText *label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Settings m_settings;
    AutoSizeText *m_label;
};

// A small diagonal ribbon over the top-left corner of its parent ("上新", "补货").
class StackPositionedBanner : public QWidget
{
    Q_OBJECT
public:
    StackPositionedBanner(const QString &message, std::optional<QColor> color, QWidget *parent);
    const QString &message() const { return m_message; }
    QColor ribbonColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString m_message;
    std::optional<QColor> m_color;
};

// The bare full-screen page of the start, login, registration and password screens: the content,
// either as it is or in a vertical scroll view aligned to the top centre, and an optional small
// back button floating at the top left.
class OverlayPage : public QWidget
{
    Q_OBJECT
public:
    OverlayPage(QWidget *child, bool showBack, bool fixedBody, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    QToolButton *backButton() const { return m_back; }
    QScrollArea *scrollArea() const { return m_scroll; }

Q_SIGNALS:
    // The back button was pressed; with nobody listening the enclosing page is asked to close.
    void backPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
    QToolButton *m_back = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// "暂无数据", centred, with 200 pixels above and below. Where it stands for what a read did not
// bring (its failure's words in place of the text), it offers the way to read again under them:
// "点击重试（F5）", which a click on it, or anywhere on the view, asks for.
class EmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyWidget(QWidget *parent = nullptr);
    QString text() const;
    QLabel *label() const { return m_label; }
    // The way to read again, shown while `offered`.
    void offerRetry(bool offered);
    // Null until a retry was offered once.
    class QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_label;
    class QPushButton *m_retry = nullptr;
};

// A load that failed, in place of what it was to show: the failure's text over "点击重试（F5）",
// centred, 80 pixels below the top. A click (or Enter on it) asks for the retry; the page that
// shows it also retries on F5.
class LoadFailureView : public QWidget
{
    Q_OBJECT
public:
    explicit LoadFailureView(const QString &failure, QWidget *parent = nullptr);
    // The failure shown, and the whole text with the retry's words.
    const QString &failure() const { return m_failure; }
    QString text() const;
    class QPushButton *button() const { return m_button; }
    // The desktop's pull-to-refresh on a page that shows a load: F5 retries a load that never
    // succeeded (`missing`), else refreshes what is shown. True when the key was F5 (taken).
    static bool handleRefreshKey(const class QKeyEvent *event, bool missing, const std::function<void()> &retry,
                                 const std::function<void()> &refresh);

Q_SIGNALS:
    void retryRequested();

private:
    QString m_failure;
    class QPushButton *m_button;
};

// The logo (40 x 40) above the bold title "岚曜账号" (18).
class LogoTitle : public QWidget
{
    Q_OBJECT
public:
    explicit LogoTitle(QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    QLabel *logoLabel() const { return m_logo; }

private:
    QLabel *m_logo;
    QLabel *m_title;
};

// A view tree sent by the server, built by the view interpreter; an empty box when the
// interpreter builds nothing for it.
class DisplayView : public QWidget
{
    Q_OBJECT
public:
    using Parser = std::function<QWidget *(const Row &data, const viewtree::ActionMap &action)>;
    DisplayView(const Row &data, viewtree::ActionMap action = {}, QWidget *parent = nullptr);
    // The built view, or nullptr for the empty box.
    QWidget *content() const { return m_content; }
    // The view interpreter installs its parseWidget here.
    static void setParser(Parser parser);

private:
    QWidget *m_content = nullptr;
};
