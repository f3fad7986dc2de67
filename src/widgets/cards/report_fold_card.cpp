/*
 * Shows a report row as a foldable card whose text lines are painted by one widget instead of a
 * label per line. The card turns its declaration into settings and a filter for DataCardBase,
 * which builds the title row and asks for the figures or folded form when that form is first
 * shown; both forms go through the same rendering function with content fetched from the
 * declaration. Line layout has two cached steps: measuring depends on fonts and texts, placing on
 * the width, and placing starts by measuring. The lookup functions at the end read the placed
 * lines back, in card coordinates, from the views that are not hidden.
 */
#include "widgets/cards/report_fold_card.h"

#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/plain_text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// queryApi stays empty, so the base posts no request for such a card.
DataCardSettings foldSettings(const Row &onTap)
{
    DataCardSettings s;
    s.onTap = onTap;
    s.canFold = true;
    // tapTitle tests this flag before canFold, so the default of true would turn a tap on the
    // title row into a reload.
    s.reloadWhenTapTitle = false; // the title row folds
    return s;
}

// The base constructor takes its starting form only from a filter's "display_mode", so the flag is
// wrapped in a filter of that shape.
Row foldFilter(bool folded)
{
    Row f = Row::object();
    f["display_mode"] = folded ? "fold" : "unfold";
    return f;
}

// The lines of one or more blocks, painted by one widget: a refold shows and hides one widget
// instead of a label per line, and each text is shaped once, not at every paint.
class ReportLinesView : public QWidget
{
public:
    ReportLinesView(ReportCardContent blocks, QWidget *parent) : QWidget(parent), m_blocks(std::move(blocks))
    {
        // reportShownLines finds the views by this name, so the two must change together.
        setObjectName(QStringLiteral("reportCardLines"));
        // Lines never wrap, so the height does not depend on the width and can be fixed to the
        // size hint.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The lines with their places in this widget, block by block, column by column.
    QList<ReportShownLine> lines()
    {
        // Places the lines here as well as in the paint, so a view that has not been painted yet
        // still reports correct rectangles.
        place(width());
        QList<ReportShownLine> out;
        for (const Item &i : m_items)
            out.append({i.line.text(), i.rect.toAlignedRect()});
        return out;
    }

    QSize sizeHint() const override
    {
        measure();
        return {m_naturalWidth, m_height};
    }
    QSize minimumSizeHint() const override
    {
        measure();
        // The zero width lets a card become narrower than its texts; paintEvent then clips them.
        return {0, m_height};
    }

protected:
    void changeEvent(QEvent *e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
            // Shaped texts and heights belong to the old font. Both caches are dropped, and
            // updateGeometry makes the parent layout ask for the new height.
            m_measured = false;
            m_placedWidth = -1;
            updateGeometry();
        }
        QWidget::changeEvent(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        // There is no resize handler: a changed width is noticed here, and place returns at once
        // when the width is the same.
        place(width());
        QPainter p(this);
        const QColor text = palette().color(QPalette::WindowText);
        QColor dim = text;
        dim.setAlphaF(0.7);
        for (const Item &i : m_items) {
            const Fonts &f = m_fonts[size_t(i.style)];
            // Clips only a text wider than its column, so the usual line avoids a save and
            // restore; the half pixel absorbs rounding.
            const bool clip = i.natural > i.rect.width() + 0.5;
            if (clip) {
                p.save();
                p.setClipRect(i.rect);
            }
            p.setPen(f.dim ? dim : text);
            p.setFont(f.label);
            p.drawStaticText(i.rect.topLeft(), i.label);
            if (f.large) {
                p.setFont(f.value);
                p.drawStaticText(i.rect.topLeft() + QPointF(0, i.label.size().height()), i.value);
            }
            if (clip)
                p.restore();
        }
    }

private:
    using Block = ReportCardBlock;
    struct Fonts {
        QFont label, value;
        qreal lineHeight = 0; // the fonts' own, before the texts are laid out
        bool dim = false, large = false;
    };
    // One line ready to paint. Measuring fills in all but rect, which place sets for the current
    // width.
    struct Item {
        ReportCardLine line;
        Block::Style style;
        QStaticText label, value;
        qreal natural = 0; // its own width
        QRectF rect;
    };
    struct BlockGeometry {
        std::vector<qreal> columnWidths; // natural
        qreal top = 0, height = 0;
        qreal lineHeight = 0; // the tallest laid-out line (Chinese takes its stand-in font's height)
        // Index in m_items of the block's first line; the block's lines follow it column by
        // column.
        size_t firstItem = 0;
    };

    // twoDataSecondColumn is a minimum: a wider text widens that column.
    static constexpr qreal columnGap = 8, rowGap = 4, blockGap = 6, twoDataSecondColumn = 150;

    // Fonts, texts and heights: everything but the horizontal places, which follow the width.
    void measure() const
    {
        if (m_measured)
            return;
        // The size hints are const but fill these caches on first use, hence the cast.
        auto *self = const_cast<ReportLinesView *>(this);
        self->m_measured = true;
        // The items are rebuilt below with empty rectangles, so an earlier placing no longer
        // counts, even for the same width.
        self->m_placedWidth = -1;
        // Styles index m_fonts by their enum value, so this count and the array's size must both
        // cover each style.
        for (int s = 0; s < 4; ++s) {
            Fonts &f = self->m_fonts[size_t(s)];
            const auto style = Block::Style(s);
            f.label = font();
            f.dim = style == Block::Style::Secondary || style == Block::Style::Small;
            f.large = style == Block::Style::Large;
            if (style == Block::Style::Secondary || style == Block::Style::Small)
                f.label.setPixelSize(style == Block::Style::Small ? 11 : 13);
            f.lineHeight = QFontMetricsF(f.label).height();
            if (f.large) {
                f.value = font();
                f.value.setPixelSize(22);
                f.value.setWeight(QFont::DemiBold);
                f.lineHeight += QFontMetricsF(f.value).height();
            }
        }
        self->m_items.clear();
        self->m_geometry.clear();
        qreal top = 0, widest = 0;
        for (const Block &b : m_blocks) {
            const Fonts &f = m_fonts[size_t(b.style)];
            const QFontMetricsF labelMetrics(f.label), valueMetrics(f.large ? f.value : f.label);
            BlockGeometry g;
            g.top = top;
            g.firstItem = m_items.size();
            size_t rows = 0;
            g.lineHeight = f.lineHeight;
            for (const QList<ReportCardLine> &column : b.columns) {
                qreal width = 0;
                for (const ReportCardLine &l : column) {
                    Item i{l, b.style, {}, {}, 0, {}};
                    // Plain text keeps a "<" in a shop or goods name from being read as markup.
                    i.label.setTextFormat(Qt::PlainText);
                    i.label.setText(f.large ? l.label : l.text());
                    // Must use the font paintEvent sets; with another one QStaticText would lay
                    // the text out again while painting.
                    i.label.prepare(QTransform(), f.label);
                    i.natural = labelMetrics.horizontalAdvance(i.label.text());
                    if (f.large) {
                        i.value.setTextFormat(Qt::PlainText);
                        i.value.setText(l.value);
                        i.value.prepare(QTransform(), f.value);
                        i.natural = std::max(i.natural, valueMetrics.horizontalAdvance(l.value));
                    }
                    width = std::max(width, i.natural);
                    // One tall line raises the spacing of the whole block, which keeps rows level
                    // across its columns.
                    g.lineHeight = std::max(g.lineHeight, i.label.size().height() + (f.large ? i.value.size().height() : 0));
                    self->m_items.push_back(std::move(i));
                }
                g.columnWidths.push_back(width);
                rows = std::max(rows, size_t(column.size()));
            }
            // The last row has no gap after it: three rows of 20 give 3 * 24 - 4 = 68. A block
            // without rows gets 0 instead of -4.
            g.height = rows ? qreal(rows) * (g.lineHeight + rowGap) - rowGap : 0;
            qreal natural = 0;
            // In a TwoData block the second column counts with its minimum: natural widths 90 and
            // 60 give 90 + 150 + 8 = 248.
            for (size_t c = 0; c < g.columnWidths.size(); ++c)
                natural += (c == 1 && b.layout == Block::Layout::TwoData ? std::max(twoDataSecondColumn, g.columnWidths[c])
                                                                          : g.columnWidths[c])
                           + (c ? columnGap : 0);
            widest = std::max(widest, natural);
            top += g.height + blockGap;
            self->m_geometry.push_back(std::move(g));
        }
        // The loop adds a gap after the last block too, which is taken off here: heights 68 and 20
        // leave top at 100, so the result is 94. Rounding up keeps the last line from losing a
        // fraction of a pixel.
        self->m_height = m_blocks.isEmpty() ? 0 : int(std::ceil(top - blockGap));
        self->m_naturalWidth = int(std::ceil(widest));
    }

    // The columns across `width`: pushed to the two edges, in equal shares, or (two data) the
    // first taking what the others leave.
    void place(int width)
    {
        // Has to come before the width test, since measuring anew resets m_placedWidth.
        measure();
        if (width == m_placedWidth)
            return;
        m_placedWidth = width;
        const qreal w = width;
        for (qsizetype b = 0; b < m_blocks.size(); ++b) {
            const Block &block = m_blocks[b];
            const BlockGeometry &g = m_geometry[size_t(b)];
            const auto n = qsizetype(g.columnWidths.size());
            std::vector<qreal> x(size_t(n), 0.0);
            std::vector<qreal> cw(g.columnWidths);
            if (block.layout == Block::Layout::Equal) {
                // Three columns in 316 get (316 - 16) / 3 = 100 each and start at 0, 108 and 216.
                // The lower bound of 1 avoids dividing by zero for a block without columns.
                const qreal share = (w - columnGap * qreal(n - 1)) / qreal(std::max<qsizetype>(n, 1));
                for (qsizetype c = 0; c < n; ++c) {
                    x[size_t(c)] = qreal(c) * (share + columnGap);
                    cw[size_t(c)] = share;
                }
            } else if (block.layout == Block::Layout::TwoData) {
                // In a width of 400 with a second text of 60, the second column takes 150, the
                // first 400 - 158 = 242, and the second starts at 250.
                if (n > 1)
                    cw[1] = std::max(twoDataSecondColumn, cw[1]);
                qreal others = 0;
                for (qsizetype c = 1; c < n; ++c)
                    others += cw[size_t(c)] + columnGap;
                if (n)
                    cw[0] = std::max<qreal>(0, w - others);
                for (qsizetype c = 1; c < n; ++c)
                    x[size_t(c)] = x[size_t(c - 1)] + cw[size_t(c - 1)] + columnGap;
            } else if (n == 1) {
                cw[0] = w;
            } else if (n > 1) {
                // The last column ends at the right edge while there is room: widths 100 and 80 in
                // 300 leave a stretch of 300 - 180 - 16 = 104, so the second starts at 100 + 16 +
                // 104 = 220. When space runs out the stretch stays 0 and the overhang is cut
                // below.
                qreal used = 0;
                for (qreal c : cw)
                    used += c;
                // Each stretch between two columns sits between two gaps.
                const qreal stretch = std::max<qreal>(0, w - used - columnGap * qreal(2 * n - 2)) / qreal(n - 1);
                for (qsizetype c = 1; c < n; ++c)
                    x[size_t(c)] = x[size_t(c - 1)] + cw[size_t(c - 1)] + 2 * columnGap + stretch;
            }
            // Walks the lines in the order measure stored them; a different order would give
            // rectangles to the wrong texts. No rectangle is wider than what is left of the view,
            // and one starting past the edge gets width 0.
            size_t item = g.firstItem;
            for (qsizetype c = 0; c < n; ++c)
                for (qsizetype r = 0; r < block.columns[c].size(); ++r, ++item)
                    m_items[item].rect = QRectF(x[size_t(c)], g.top + qreal(r) * (g.lineHeight + rowGap),
                                                std::min(cw[size_t(c)], std::max<qreal>(0, w - x[size_t(c)])), g.lineHeight);
        }
    }

    ReportCardContent m_blocks;
    std::array<Fonts, 4> m_fonts;
    std::vector<Item> m_items;
    std::vector<BlockGeometry> m_geometry;
    bool m_measured = false;
    // -1 matches no real width, so the next place call computes the rectangles.
    int m_placedWidth = -1;
    int m_height = 0, m_naturalWidth = 0;
};

// The rank: a pill in the secondary container colour with the number centred.
class RankBadge : public QLabel
{
public:
    RankBadge(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("reportCardRank"));
        // Set before the font loop, which reads width(): the number has 60 - 20 = 40 pixels.
        setFixedSize(60, 24);
        const auto &scheme = ThemeUtil::currentThemeColorScheme();
        m_bg = scheme.secondaryContainer.isValid() ? scheme.secondaryContainer : scheme.secondary;
        m_fg = scheme.onSecondaryContainer.isValid() ? scheme.onSecondaryContainer : scheme.onSecondary;
        QFont f = font();
        f.setWeight(QFont::ExtraBold);
        f.setPixelSize(14);
        // Shrinks to fit, down to 7.
        while (f.pixelSize() > 7 && QFontMetrics(f).horizontalAdvance(text) > width() - 20)
            f.setPixelSize(f.pixelSize() - 1);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_bg);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        p.setPen(m_fg);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_bg, m_fg;
};

} // namespace

// The two start rules differ only when the mode is neither "fold" nor "unfold": FoldedUnlessUnfold
// then starts folded, the other unfolded.
bool reportCardStartsFolded(ReportFoldStart start, const Row &headerFilter)
{
    const QString mode = rowText(headerFilter, "display_mode");
    return start == ReportFoldStart::FoldedUnlessUnfold ? mode != QLatin1String("unfold") : mode == QLatin1String("fold");
}

QLabel *reportRankBadge(const QString &text, QWidget *parent) { return new RankBadge(text, parent); }

QWidget *renderReportCardContent(const ReportCardContent &content) { return renderReportCardContent(content, nullptr, false); }

QWidget *renderReportCardContent(const ReportCardContent &content, QWidget *leading, bool leadingWide, QWidget *parent)
{
    if (!leading)
        return new ReportLinesView(content, parent);
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // Equal to blockGap, so the step from the first block to the separate view of the rest looks
    // like that between other blocks.
    col->setSpacing(6);
    // The leading widget stands at the left of the first block.
    auto *row = new QWidget(box);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    // The row takes ownership, so the leading widget is deleted together with this body.
    leading->setParent(row);
    // Whichever side gets stretch 1 takes the spare width; the other keeps to its size hint.
    h->addWidget(leading, leadingWide ? 1 : 0);
    if (!content.isEmpty())
        h->addWidget(new ReportLinesView({content.first()}, row), leadingWide ? 0 : 1);
    col->addWidget(row);
    if (content.size() > 1)
        col->addWidget(new ReportLinesView(content.mid(1), box));
    return box;
}

QList<ReportShownLine> reportShownLines(const QWidget *card)
{
    QList<ReportShownLine> out;
    for (QWidget *w : card->findChildren<QWidget *>(QStringLiteral("reportCardLines"))) {
        // The view class has no Q_OBJECT, so qobject_cast could not tell it from a plain QWidget.
        auto *view = dynamic_cast<ReportLinesView *>(w);
        // The base keeps the form not shown as a hidden child, which would otherwise add its lines
        // too. Visibility is tested relative to the card, so this also works before the card is on
        // screen.
        if (!view || !view->isVisibleTo(card))
            continue;
        for (ReportShownLine line : view->lines()) {
            line.rect.moveTopLeft(view->mapTo(card, line.rect.topLeft()));
            out.append(line);
        }
    }
    return out;
}

ReportFoldCard::ReportFoldCard(ReportFoldCardDecl decl, QWidget *parent)
    : DataCardBase(foldSettings(decl.onTap), foldFilter(decl.folded), parent), m_decl(std::move(decl))
{
    // Replaces the 1 pixel margins set by the base constructor.
    setContentsMargins(0, 0, 0, 0); // its frame is painted within the margins of its layout
    // Runs after m_decl is set because it calls addTitleControls and a build function, which read
    // it. A further subclass's overrides would not be reached from here.
    init();
}

// Called once, while the frame is built, so the end text and rank do not follow later rebuilds.
void ReportFoldCard::addTitleControls(QHBoxLayout *row)
{
    if (!m_decl.titleEnd.isEmpty()) {
        auto *end = new PlainTextLabel(m_decl.titleEnd, titleRow());
        end->setObjectName(QStringLiteral("reportCardTitleEnd"));
        end->setTextFormat(Qt::PlainText);
        row->addWidget(end);
    }
    if (m_decl.showRank)
        row->addWidget(new RankBadge(m_decl.rank, titleRow()));
}

// withActions is true for the unfolded form only, so its negation tells the leading callback
// whether the card is folded.
QWidget *ReportFoldCard::render(const ReportCardContent &content, bool withActions)
{
    if (!withActions || !m_decl.actions)
        return renderReportCardContent(m_decl.content ? content : ReportCardContent(),
                                       m_decl.leading ? m_decl.leading(!withActions) : nullptr, m_decl.leadingWide, this);
    auto *box = new QWidget(this);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(renderReportCardContent(m_decl.content ? content : ReportCardContent(),
                                           m_decl.leading ? m_decl.leading(false) : nullptr, m_decl.leadingWide, box));
    // The callback must return a widget, as it is reparented at once. It runs for each new
    // unfolded body, so m_actions refers to the row built last.
    m_actions = m_decl.actions();
    m_actions->setParent(box);
    col->addWidget(m_actions);
    return box;
}

// The base keeps the result until a rebuild, so the content callback does not run again on a mere
// refold.
QWidget *ReportFoldCard::buildFigures() { return render(m_decl.content ? m_decl.content(false) : ReportCardContent(), true); }

// Gives a widget even for empty content, so the base never falls back to the figures while folded.
QWidget *ReportFoldCard::buildFolded() { return render(m_decl.content ? m_decl.content(true) : ReportCardContent(), false); }

QStringList reportShownTexts(const QWidget *card)
{
    QStringList out;
    for (const ReportShownLine &l : reportShownLines(card))
        out.append(l.text);
    return out;
}

QStringList ReportFoldCard::shownLines() const { return reportShownTexts(this); }

// With equal texts the first match wins; a text not shown gives a null rectangle.
QRect ReportFoldCard::shownLineRect(const QString &text) const
{
    for (const ReportShownLine &l : reportShownLines(this))
        if (l.text == text)
            return l.rect;
    return {};
}

// The base creates the button under this name because foldSettings sets canFold.
QWidget *ReportFoldCard::foldArrow() const { return findChild<QToolButton *>(QStringLiteral("cardFold")); }
