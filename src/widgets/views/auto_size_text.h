#pragma once
// Text that shrinks its font in steps until it fits its lines, and ends in an ellipsis when it
// still does not fit at the smallest size. Words are kept whole.
#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

class AutoSizeText : public QWidget
{
    Q_OBJECT
public:
    struct Style {
        double fontSize = 14;          // the size it starts at (logical pixels)
        double minFontSize = 12;
        double stepGranularity = 1;
        int maxLines = 1;
        int weight = 400;              // QFont::Weight
        std::optional<QColor> color;   // absent: the theme's body text colour
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit AutoSizeText(const QString &text, QWidget *parent = nullptr);
    AutoSizeText(const QString &text, const Style &style, QWidget *parent = nullptr);
    AutoSizeText(const QString &text, double fontSize, double minFontSize, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    const Style &style() const { return m_style; }
    void setStyle(const Style &style);
    void setColor(const QColor &color);

    // The size the text is drawn at in the current width, and whether it still had to be cut.
    double drawnFontSize() const;
    bool isElided() const;
    // The lines as drawn in the current width (the last one with its ellipsis when cut).
    QStringList drawnLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style.maxLines > 1; }
    int heightForWidth(int w) const override;

    struct Fit {
        double fontSize = 0;
        bool fits = false;
        QStringList lines;
    };
    // The largest size from `style.fontSize` down to `style.minFontSize` (in steps) at which the
    // text fits `width` in at most maxLines lines; at the smallest size the lines are cut.
    static Fit fit(const QString &text, const Style &style, double width);
    // The height of a fit's lines, and the lines drawn in `rect` as the widget draws them, for a
    // widget that paints such a text itself.
    static int fitHeight(const Fit &fit, const Style &style);
    static void paintFit(QPainter &painter, const QRectF &rect, const Fit &fit, const Style &style);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // fit() at this width, kept until the text, the style or the width changes: a card of these
    // is measured and painted at one width many times.
    const Fit &fitAt(double width) const;

    QString m_text;
    Style m_style;
    struct CachedFit {
        double width, scale;
        Fit fit;
    };
    mutable std::optional<CachedFit> m_fit;
};

namespace WidgetUtil {

struct AutoSizeTextOptions {
    double minFontSize = 12;
    std::optional<double> fontSize;  // the style's size; absent: 14
    std::optional<QColor> color;
    int weight = 400;
    Qt::Alignment textAlign = Qt::AlignLeft;
};
// One line that shrinks down to minFontSize and then ends in an ellipsis.
AutoSizeText *defaultAutoSizeText(const QString &text, const AutoSizeTextOptions &options = {}, QWidget *parent = nullptr);

} // namespace WidgetUtil
