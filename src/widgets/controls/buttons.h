#pragma once
// The small shared controls that list rows, app bars, bill footers and dashboard cards are made of:
// icon-and-text buttons, title/value buttons, the carousel of button rows, tags and the list bar.
#include <QAbstractButton>
#include <QLabel>
#include <QColor>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedWidget;

// A text that acts on a left click: the failure text of a page body, where a tap loads again.
class TapLabel : public QLabel
{
public:
    TapLabel(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

// A text tag with corners of radius 3: filled tags have the colour as background, others a border.
struct TagOptions {
    double borderWidth = 1;
    std::optional<QColor> color;      // absent: blue when filled, grey for the border
    bool filled = true;
    double fontSize = 8;
    QMargins margin{5, 0, 0, 0};
    std::function<void()> onTap;      // absent: the tag is inert
    QMargins padding{3, 1, 3, 1};
    std::optional<QColor> textColor;  // absent: white at 70 %
};

class TagWidget : public QWidget
{
    Q_OBJECT
public:
    TagWidget(const QString &text, TagOptions options, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    const TagOptions &options() const { return m_options; }
    QColor fillColor() const;   // transparent when not filled
    QColor borderColor() const; // transparent when filled
    QColor textColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont tagFont() const;
    QString m_text;
    TagOptions m_options;
};

// A flat button: icon (18) and text in one centred row; disabled without a tap action.
class IconTextButton : public QAbstractButton
{
    Q_OBJECT
public:
    IconTextButton(const QString &text, const QString &iconName, std::optional<QColor> textColor, QWidget *parent);
    // A view of the caller's own in front of the text (takes the place of the icon).
    void setIconView(QWidget *view);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int iconWidth() const;
    QString m_icon;
    std::optional<QColor> m_textColor;
    QWidget *m_iconView = nullptr;
};

// Icon over tiny text ("扫一扫", "筛选", "新增货品").
class IconMiniTextButton : public QAbstractButton
{
    Q_OBJECT
public:
    IconMiniTextButton(const QString &iconName, const QString &text, std::optional<QColor> color, double fontSize,
                       QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    std::optional<QColor> m_color;
    double m_fontSize;
};

// Title over value, both one line, shrinking to 12 points and then eliding.
class VTitleValueButton : public QAbstractButton
{
    Q_OBJECT
public:
    VTitleValueButton(const QString &title, const QString &value, QWidget *parent);
    QString title() const { return m_title; }
    QString value() const { return m_value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_value;
};

struct SwiperButtonItem {
    QString name;
    QString value;
    std::function<void()> onTap;
};

// Pages of equal-width title/value buttons, 64 high, with dots under them; the pages wrap around.
// On the desktop the dots are clickable and the wheel and the arrow keys turn the pages.
class SwiperRowButtons : public QWidget
{
    Q_OBJECT
public:
    SwiperRowButtons(const QList<QList<SwiperButtonItem>> &pages, QWidget *parent = nullptr);
    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page); // wraps around
    QWidget *page(int index) const;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect dotRect(int index) const;
    QStackedWidget *m_stack;
};

namespace WidgetUtil {

struct IconTextButtonOptions {
    QWidget *icon = nullptr;           // a view in front of the text; wins over iconData
    QString iconData;                  // Material icon name, drawn at 18 in textColor
    std::function<void()> onTap;       // absent: the button is disabled
    std::optional<QColor> textColor;
};
IconTextButton *iconTextButton(const QString &text, IconTextButtonOptions options = {}, QWidget *parent = nullptr);
IconMiniTextButton *iconMiniTextButton(const QString &iconName, std::function<void()> onTap, const QString &text,
                                       std::optional<QColor> color = std::nullopt, double fontSize = 9,
                                       QWidget *parent = nullptr);
VTitleValueButton *defaultVTitleValueButton(const QString &title, const QString &value,
                                            std::function<void()> onTap = {}, QWidget *parent = nullptr);
// Title directly followed by the value (weight 600 unless valueStyle says otherwise); styles are
// style-sheet declarations such as "color:#888;font-size:12px;".
QWidget *defaultHTitleValueButton(const QString &title, const QString &value, const QString &titleStyle = {},
                                  const QString &valueStyle = {}, QWidget *parent = nullptr);
SwiperRowButtons *defaultSwiperRowButtons(const QList<QList<SwiperButtonItem>> &pages, QWidget *parent = nullptr);
TagWidget *tagWidget(const QString &text, TagOptions options = {}, QWidget *parent = nullptr);
// The grey "未启用" mark after the title of a disabled record.
TagWidget *stoppedWidget(std::optional<QColor> backgroundColor = std::nullopt, const QString &label = QStringLiteral("未启用"),
                         std::optional<QColor> textColor = std::nullopt, QWidget *parent = nullptr);
// The bar under list pages holding their totals; the text is smaller on a mobile-size window.
QWidget *listBottomBar(QWidget *content, QWidget *parent = nullptr);

} // namespace WidgetUtil
