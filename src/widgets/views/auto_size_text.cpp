/*
 * Draws text at the largest font size that fits its width and line limit, and cuts it with an
 * ellipsis when even the smallest is too big. The static fit does the search by laying the text
 * out at each size, and paintFit draws the result; neither needs a widget, so other painting code
 * can use them. The widget keeps its last fit, and painting, heightForWidth and the getters read
 * it through fitAt. Setters that affect the layout must drop that fit before asking for a repaint.
 */
#include "widgets/views/auto_size_text.h"

#include "widgets/controls/control_support.h"
#include "widgets/views/view_style.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// The text laid out in lines of `width`, breaking only between words. `fits` is false when a line
// is wider than the width (a word longer than a line) or more lines than allowed are needed.
struct Laid {
    QStringList lines;
    bool fits = true;
};

// Lays out each paragraph by itself and counts the lines of all of them against maxLines.
Laid layoutLines(const QString &text, const QFont &font, double width, int maxLines)
{
    Laid laid;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        QTextLayout layout(para, font);
        QTextOption opt;
        // With one line allowed nothing wraps, so text that is too long shows up as a line wider
        // than the width.
        opt.setWrapMode(maxLines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // The small tolerance keeps rounding in the font metrics from rejecting text that fits
            // exactly.
            if (line.naturalTextWidth() > width + 0.01)
                laid.fits = false;
            laid.lines.append(para.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // An empty paragraph still takes up a line, so blank lines in the text keep their height.
        if (para.isEmpty() && layout.lineCount() == 0)
            laid.lines.append(QString());
    }
    if (laid.lines.size() > maxLines)
        laid.fits = false;
    return laid;
}

QFont fontAt(const AutoSizeText::Style &style, double size) { return views::font(size, style.weight); }

} // namespace

AutoSizeText::AutoSizeText(const QString &text, const Style &style, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only text of several lines depends on its width for its height; a single line keeps the
    // fixed height of its size hint.
    if (m_style.maxLines > 1) {
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
}

AutoSizeText::AutoSizeText(const QString &text, QWidget *parent) : AutoSizeText(text, Style(), parent) {}

namespace {
AutoSizeText::Style sizedStyle(double fontSize, double minFontSize)
{
    AutoSizeText::Style s;
    s.fontSize = fontSize;
    s.minFontSize = minFontSize;
    return s;
}
} // namespace

AutoSizeText::AutoSizeText(const QString &text, double fontSize, double minFontSize, QWidget *parent)
    : AutoSizeText(text, sizedStyle(fontSize, minFontSize), parent)
{
}

void AutoSizeText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_fit.reset();
    updateGeometry();
    update();
}

void AutoSizeText::setStyle(const Style &style)
{
    m_style = style;
    m_fit.reset();
    updateGeometry();
    update();
}

// Colour does not affect the layout, so the stored fit stays valid and a repaint is enough.
void AutoSizeText::setColor(const QColor &color)
{
    m_style.color = color;
    update();
}

AutoSizeText::Fit AutoSizeText::fit(const QString &text, const Style &style, double width)
{
    // A step of zero or less would never bring the loop to its end, so 1 replaces it. A minimum
    // above the font size is lowered to it, so text is not enlarged.
    const double step = style.stepGranularity > 0 ? style.stepGranularity : 1;
    const double minSize = std::min(style.minFontSize, style.fontSize);
    const int maxLines = std::max(1, style.maxLines);
    // From 16 down to 12 in steps of 1, up to five sizes are tried and the first that fits wins.
    // The tiny margin keeps accumulated rounding of fractional steps from skipping the minimum
    // itself.
    for (double size = style.fontSize; size >= minSize - 1e-9; size -= step) {
        Laid laid = layoutLines(text, fontAt(style, size), width, maxLines);
        if (laid.fits)
            return Fit{size, true, laid.lines};
    }
    // Still too long at the smallest size: keep maxLines lines and cut the last one.
    const QFont font = fontAt(style, minSize);
    const QFontMetricsF fm(font);
    // The huge limit turns word wrapping on and yields all the lines, even for a style that allows
    // only one.
    Laid laid = layoutLines(text, font, width, 1 << 20);
    QStringList lines = laid.lines.mid(0, maxLines);
    if (!lines.isEmpty()) {
        QString rest;
        for (qsizetype i = maxLines - 1; i < laid.lines.size(); ++i)
            rest += laid.lines.at(i);
        lines.last() = fm.elidedText(rest, Qt::ElideRight, width);
    }
    return Fit{minSize, false, lines};
}

// Returns a reference into the stored fit, which the next call with another width replaces.
// Repeated calls at one width do not lay the text out again.
const AutoSizeText::Fit &AutoSizeText::fitAt(double width) const
{
    // The text scale is a user setting: a fit made under another one is stale.
    const double scale = ctl::textScaleFactor();
    if (!m_fit || m_fit->width != width || m_fit->scale != scale)
        m_fit = CachedFit{width, scale, fit(m_text, m_style, width)};
    return m_fit->fit;
}

double AutoSizeText::drawnFontSize() const { return fitAt(width()).fontSize; }

bool AutoSizeText::isElided() const { return !fitAt(width()).fits; }

QStringList AutoSizeText::drawnLines() const { return fitAt(width()).lines; }

// The widest paragraph unwrapped at the full font size, and the height of one line. The extra
// pixel keeps rounding from making the text shrink at its own preferred width.
QSize AutoSizeText::sizeHint() const
{
    const QFontMetricsF fm(fontAt(m_style, m_style.fontSize));
    double w = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return QSize(int(std::ceil(w)) + 1, int(std::ceil(fm.height())));
}

// Room for an ellipsis at the smallest size. Single-line text keeps its full height, so shrinking
// the font does not change the row.
QSize AutoSizeText::minimumSizeHint() const
{
    const QFontMetricsF fm(fontAt(m_style, std::min(m_style.minFontSize, m_style.fontSize)));
    return QSize(int(std::ceil(fm.horizontalAdvance(QStringLiteral("…")))) + 1,
                 m_style.maxLines > 1 ? int(std::ceil(fm.height())) : sizeHint().height());
}

// Empty text still counts as one line, so the widget does not collapse.
int AutoSizeText::fitHeight(const Fit &fit, const Style &style)
{
    const QFontMetricsF fm(fontAt(style, fit.fontSize));
    return int(std::ceil(fm.lineSpacing() * std::max<qsizetype>(1, fit.lines.size())));
}

int AutoSizeText::heightForWidth(int w) const { return fitHeight(fitAt(w), m_style); }

void AutoSizeText::paintFit(QPainter &p, const QRectF &rect, const Fit &f, const Style &style)
{
    const QFont font = fontAt(style, f.fontSize);
    const QFontMetricsF fm(font);
    // The painter may belong to another widget, so its font, pen and hints are restored at the
    // end.
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(style.color.value_or(views::bodyText()));
    const double lineH = fm.lineSpacing();
    const double total = lineH * f.lines.size();
    double y = rect.top();
    // The block of lines is placed as a whole: two lines of 20 in a height of 60 start at 10.
    // Without a vertical flag it starts at the top.
    if (style.alignment & Qt::AlignVCenter)
        y += (rect.height() - total) / 2;
    else if (style.alignment & Qt::AlignBottom)
        y += rect.height() - total;
    const Qt::Alignment h = style.alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : f.lines) {
        const QRectF r(rect.left(), y, rect.width(), lineH);
        // Without a horizontal flag the text goes left. The lines are already broken, so drawing
        // must not wrap them again.
        p.drawText(r, int((h ? h : Qt::AlignLeft) | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += lineH;
    }
    p.restore();
}

void AutoSizeText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintFit(p, QRectF(rect()), fitAt(width()), m_style);
}

void AutoSizeText::changeEvent(QEvent *event)
{
    // Another font makes the stored sizes stale, while a palette change needs only the repaint.
    if (event->type() == QEvent::FontChange)
        m_fit.reset();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

namespace WidgetUtil {

AutoSizeText *defaultAutoSizeText(const QString &text, const AutoSizeTextOptions &options, QWidget *parent)
{
    AutoSizeText::Style style;
    style.fontSize = options.fontSize.value_or(views::bodyMediumSize);
    style.minFontSize = options.minFontSize;
    style.color = options.color;
    style.weight = options.weight;
    // Only the horizontal part of the given alignment is used; vertically the text is centred.
    style.alignment = (options.textAlign & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    return new AutoSizeText(text, style, parent);
}

} // namespace WidgetUtil
