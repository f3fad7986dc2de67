#include "widgets/cards/report_fold_card.h"

#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

DataCardSettings foldSettings()
{
    DataCardSettings s;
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

QLabel *lineLabel(const ReportCardLine &line, QWidget *parent)
{
    auto *l = new QLabel(line.text(), parent);
    l->setObjectName(QStringLiteral("reportCardLine"));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

bool reportCardStartsFolded(ReportFoldStart start, const Row &headerFilter)
{
    const QString mode = rowText(headerFilter, "display_mode");
    return start == ReportFoldStart::FoldedUnlessUnfold ? mode != QLatin1String("unfold") : mode == QLatin1String("fold");
}

QWidget *renderReportCardContent(const ReportCardContent &content)
{
    auto *box = new QWidget();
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
                    grid->addWidget(lineLabel(b.columns[c][r], blockWidget), r, c);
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
                    lines->addWidget(lineLabel(l, blockWidget));
                lines->addStretch(1);
                row->addLayout(lines, equal ? 1 : 0);
            }
        }
        col->addWidget(blockWidget);
    }
    return box;
}

ReportFoldCard::ReportFoldCard(ReportFoldCardDecl decl, QWidget *parent)
    : DataCardBase(foldSettings(), foldFilter(decl.folded), parent), m_decl(std::move(decl))
{
    setObjectName(QStringLiteral("dataCard"));
    init();
}

void ReportFoldCard::addTitleControls(QHBoxLayout *row)
{
    auto *badge = new QLabel(m_decl.rank, titleRow());
    badge->setObjectName(QStringLiteral("reportCardRank"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(60, 24);
    const auto &scheme = ThemeUtil::currentThemeColorScheme();
    const QColor bg = scheme.secondaryContainer.isValid() ? scheme.secondaryContainer : scheme.secondary;
    const QColor fg = scheme.onSecondaryContainer.isValid() ? scheme.onSecondaryContainer : scheme.onSecondary;
    QFont f = badge->font();
    f.setWeight(QFont::ExtraBold);
    f.setPixelSize(m_decl.rank.size() > 5 ? 9 : 14);
    badge->setFont(f);
    badge->setStyleSheet(QStringLiteral("QLabel#reportCardRank{background:%1;color:%2;border-radius:12px;}").arg(ctl::css(bg), ctl::css(fg)));
    row->addWidget(badge);
}

QWidget *ReportFoldCard::render(const ReportCardContent &content, bool withActions)
{
    QWidget *figures = renderReportCardContent(m_decl.content ? content : ReportCardContent());
    m_actions = nullptr;
    if (!withActions || !m_decl.actions)
        return figures;
    auto *box = new QWidget();
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    figures->setParent(box);
    col->addWidget(figures);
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
        if (!l->isHidden() && l->parentWidget() && !l->parentWidget()->isHidden())
            out.append(l->text());
    return out;
}

QWidget *ReportFoldCard::foldArrow() const { return findChild<QToolButton *>(QStringLiteral("cardFold")); }
