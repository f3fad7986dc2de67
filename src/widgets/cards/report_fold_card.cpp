#include "widgets/cards/report_fold_card.h"

#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

DataCardSettings foldSettings(const Row &onTap)
{
    DataCardSettings s;
    s.onTap = onTap;
    s.canFold = true;
    s.reloadWhenTapTitle = false; // the title row folds
    return s;
}

Row foldFilter(bool folded)
{
    Row f = Row::object();
    f["display_mode"] = folded ? "fold" : "unfold";
    return f;
}

QLabel *lineLabel(const ReportCardLine &line, QWidget *parent, ReportCardBlock::Style style = ReportCardBlock::Style::Normal)
{
    using Style = ReportCardBlock::Style;
    const bool large = style == Style::Large;
    auto *l = new QLabel(large ? line.label + QLatin1Char('\n') + line.value : line.text(), parent);
    l->setObjectName(QStringLiteral("reportCardLine"));
    l->setProperty("lineText", line.text());
    l->setTextFormat(Qt::PlainText);
    if (style == Style::Normal)
        return l;
    QFont f = l->font();
    if (large) {
        // Two lines: the label, then the value in a large bold face.
        l->setTextFormat(Qt::RichText);
        l->setText(line.label.toHtmlEscaped() + QStringLiteral("<br><span style=\"font-size:22px;font-weight:600;\">")
                   + line.value.toHtmlEscaped() + QStringLiteral("</span>"));
        return l;
    }
    f.setPixelSize(style == Style::Small ? 11 : 13);
    l->setFont(f);
    QPalette pal = l->palette();
    QColor c = pal.color(QPalette::WindowText);
    c.setAlphaF(0.7);
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
    return l;
}

// The rank: a pill in the secondary container colour with the number centred.
class RankBadge : public QLabel
{
public:
    RankBadge(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("reportCardRank"));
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

bool reportCardStartsFolded(ReportFoldStart start, const Row &headerFilter)
{
    const QString mode = rowText(headerFilter, "display_mode");
    return start == ReportFoldStart::FoldedUnlessUnfold ? mode != QLatin1String("unfold") : mode == QLatin1String("fold");
}

QLabel *reportRankBadge(const QString &text, QWidget *parent) { return new RankBadge(text, parent); }

QWidget *renderReportCardContent(const ReportCardContent &content) { return renderReportCardContent(content, nullptr, false); }

QWidget *renderReportCardContent(const ReportCardContent &content, QWidget *leading, bool leadingWide, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    for (const ReportCardBlock &b : content) {
        auto *blockWidget = new QWidget(box);
        if (b.layout == ReportCardBlock::Layout::TwoData) {
            // Lines side by side in rows, the second pairs starting in one column on the right.
            auto *grid = new QGridLayout(blockWidget);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setHorizontalSpacing(8);
            grid->setVerticalSpacing(4);
            for (int c = 0; c < int(b.columns.size()); ++c)
                for (int r = 0; r < int(b.columns[c].size()); ++r)
                    grid->addWidget(lineLabel(b.columns[c][r], blockWidget, b.style), r, c);
            grid->setColumnStretch(0, 1);
            grid->setColumnMinimumWidth(1, 150);
        } else {
            auto *row = new QHBoxLayout(blockWidget);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            const bool equal = b.layout == ReportCardBlock::Layout::Equal;
            for (int c = 0; c < int(b.columns.size()); ++c) {
                if (!equal && c > 0)
                    row->addStretch(1);
                auto *lines = new QVBoxLayout();
                lines->setSpacing(4);
                for (const ReportCardLine &l : b.columns[c])
                    lines->addWidget(lineLabel(l, blockWidget, b.style));
                lines->addStretch(1);
                row->addLayout(lines, equal ? 1 : 0);
            }
        }
        if (leading) {
            auto *row = new QWidget(box);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(10);
            leading->setParent(row);
            blockWidget->setParent(row);
            h->addWidget(leading, leadingWide ? 1 : 0);
            h->addWidget(blockWidget, leadingWide ? 0 : 1);
            col->addWidget(row);
            leading = nullptr;
            continue;
        }
        col->addWidget(blockWidget);
    }
    if (leading) { // no block: the leading widget alone
        leading->setParent(box);
        col->addWidget(leading);
    }
    return box;
}

ReportFoldCard::ReportFoldCard(ReportFoldCardDecl decl, QWidget *parent)
    : DataCardBase(foldSettings(decl.onTap), foldFilter(decl.folded), parent), m_decl(std::move(decl))
{
    setContentsMargins(0, 0, 0, 0); // its frame is painted within the margins of its layout
    init();
}

void ReportFoldCard::addTitleControls(QHBoxLayout *row)
{
    if (!m_decl.titleEnd.isEmpty()) {
        auto *end = new QLabel(m_decl.titleEnd, titleRow());
        end->setObjectName(QStringLiteral("reportCardTitleEnd"));
        end->setTextFormat(Qt::PlainText);
        row->addWidget(end);
    }
    if (m_decl.showRank)
        row->addWidget(new RankBadge(m_decl.rank, titleRow()));
}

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
    m_actions = m_decl.actions();
    m_actions->setParent(box);
    col->addWidget(m_actions);
    return box;
}

QWidget *ReportFoldCard::buildFigures() { return render(m_decl.content ? m_decl.content(false) : ReportCardContent(), true); }

QWidget *ReportFoldCard::buildFolded() { return render(m_decl.content ? m_decl.content(true) : ReportCardContent(), false); }

QStringList ReportFoldCard::shownLines() const
{
    QStringList out;
    for (QLabel *l : findChildren<QLabel *>(QStringLiteral("reportCardLine")))
        if (l->isVisibleTo(this))
            out.append(l->property("lineText").toString());
    return out;
}

QWidget *ReportFoldCard::foldArrow() const { return findChild<QToolButton *>(QStringLiteral("cardFold")); }
