#pragma once
// Views that show one labelled value per line: the label-value row, the caption between two
// lines, the checkbox with a label, the settings-style tile, the grouped list of tiles and the
// builders of tile cards and two-pair rows.
#include "models/app_item.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class AutoSizeText;

enum class TextOverflowMode { Visible, Ellipsis, Clip, Fade };

// The parts of a text style the rows use; absent parts come from the default.
struct TextStyleParts {
    std::optional<double> fontSize;
    std::optional<QColor> color;
    std::optional<int> weight;
    std::optional<TextOverflowMode> overflow;
};

// One line of text that ends as its overflow mode says when it is wider than its space.
class OverflowText : public QWidget
{
    Q_OBJECT
public:
    OverflowText(const QString &text, const QFont &font, const QColor &color, TextOverflowMode overflow,
                 QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    QColor color() const { return m_color; }
    TextOverflowMode overflow() const { return m_overflow; }
    // What is drawn in the current width (the ellipsis included); the whole text when it fits.
    QString drawnText() const;
    bool overflows() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    TextOverflowMode m_overflow;
};

// A label, a separator and a value on one line (also a view-tree kind).
class LabelValueRow : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        QString label;
        QString value;
        std::optional<QColor> lcolor, vcolor;
        std::optional<QString> dchar;          // absent: ":"
        std::optional<double> dwidth;          // absent: 8
        std::optional<TextStyleParts> lstyle, vstyle;
        bool vexpanded = false;
        bool vscrollable = false;
        std::optional<TextOverflowMode> overflow;
    };
    explicit LabelValueRow(Settings settings, QWidget *parent = nullptr);

    const Settings &settings() const { return m_settings; }
    OverflowText *labelPart() const { return m_label; }  // nullptr without a label
    OverflowText *valuePart() const { return m_value; }  // nullptr without a value
    QScrollArea *valueScroll() const { return m_scroll; }
    int gapWidth() const;                                // 0 without a label or a value
    bool isEmptyBox() const { return !m_label && !m_value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    Settings m_settings;
    OverflowText *m_label = nullptr;
    OverflowText *m_value = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gap = nullptr;
};

// A caption centred between two lines ("金额", "销售支付信息").
class LineText : public QWidget
{
    Q_OBJECT
public:
    explicit LineText(const QString &text, QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};

// A small checkbox with a label; a tap anywhere on it toggles the value.
class LabelCheckbox : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        bool value = false;
        std::function<void(bool)> onChanged;
        QString label;
        QMargins margin;
        QMargins padding;
        bool readOnly = false;
        bool autoSize = false;
    };
    explicit LabelCheckbox(Settings settings, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    // Sets the state and redraws; with `trigger` also reports the new value through onChanged.
    void setValue(bool value, bool trigger = true);
    bool isReadOnly() const { return m_settings.readOnly; }
    QWidget *box() const { return m_box; }
    QWidget *labelWidget() const { return m_labelWidget; }
    QString labelText() const { return m_settings.label; }

Q_SIGNALS:
    void valueChanged(bool value);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Settings m_settings;
    bool m_value;
    bool m_hover = false;
    QWidget *m_box;
    QWidget *m_labelWidget;
};

// A settings-style row: icon, label, an optional extra view, the value at the right and a chevron
// when it can be tapped.
class CustomTile : public QAbstractButton
{
    Q_OBJECT
public:
    struct Settings {
        QWidget *icon = nullptr;
        QString label;
        QWidget *extra = nullptr;
        QString value;
        std::function<void()> onTap;
        std::optional<QColor> textColor; // colours the label
    };
    explicit CustomTile(Settings settings, QWidget *parent = nullptr);
    const Settings &settings() const { return m_settings; }
    QLabel *labelWidget() const { return m_label; }
    AutoSizeText *valueWidget() const { return m_value; }  // nullptr for an empty value
    QWidget *chevron() const { return m_chevron; }         // nullptr without onTap
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Settings m_settings;
    QLabel *m_label = nullptr;
    AutoSizeText *m_value = nullptr;
    QWidget *m_chevron = nullptr;
};

// One row of a ListTilePage.
struct ListTileModel {
    QString label;
    QString text;                       // the grey value text
    std::function<void()> onTap;
    QWidget *leading = nullptr;
    QWidget *trailing = nullptr;
    QWidget *content = nullptr;         // placed after the value text
    bool hideTrailing = false;
};

// A row of a ListTilePage card.
class ListTileRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ListTileRow(const ListTileModel &model, QWidget *parent = nullptr);
    QLabel *labelWidget() const { return m_label; }
    QLabel *textWidget() const { return m_text; }
    QWidget *trailingWidget() const { return m_trailing; } // the trailing view or the chevron
    bool hasChevron() const { return m_chevron; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onTap;
    QLabel *m_label;
    QLabel *m_text;
    QWidget *m_trailing = nullptr;
    bool m_chevron = false;
};

// Cards of divided rows, one card per group, 10 pixels from the sides.
class ListTilePage : public QWidget
{
    Q_OBJECT
public:
    enum class Physics { Scrollable, NeverScrollable };
    ListTilePage(const QList<QList<ListTileModel>> &groups, Physics physics = Physics::Scrollable, bool shrinkWrap = false,
                 QWidget *parent = nullptr);
    QList<QWidget *> cards() const { return m_cards; }
    QList<ListTileRow *> rows() const { return m_rows; }
    // The first row titled `text`; nullptr when there is none.
    ListTileRow *row(const QString &text) const;
    QScrollArea *scrollArea() const { return m_scroll; }  // nullptr when it never scrolls

private:
    QList<QWidget *> m_cards;
    QList<ListTileRow *> m_rows;
    QScrollArea *m_scroll = nullptr;
};

// A card (rounded, the card colour) that lays its children out in a column separated by lines.
class DividedCard : public QWidget
{
    Q_OBJECT
public:
    explicit DividedCard(QWidget *parent = nullptr);
    void addRow(QWidget *row);
    QList<QWidget *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_rows;
};

namespace WidgetUtil {

// The look of a tappable row: darker while pressed, a little darker under the pointer or with focus.
void paintRowFeedback(QAbstractButton *row);
// The rounded card behind a group of rows, with its faint shadow.
void paintCardBackground(QWidget *card);

// A card of CustomTile rows made from app items, separated by lines of the border colour.
DividedCard *divideTilesCard(const QList<AppItem> &items, QWidget *parent = nullptr);

// "label: value" taking the remaining width, then "label: value" at least 150 wide.
QWidget *twoDataRowWidget(const QString &label1, const QString &value1, const QString &label2, const QString &value2,
                          const std::optional<TextStyleParts> &textStyle = std::nullopt, QWidget *parent = nullptr);

} // namespace WidgetUtil
