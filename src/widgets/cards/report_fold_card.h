#pragma once
// The card of one report row: a title (code and name), the rank badge, the fold arrow in the top
// right corner, the folded or unfolded figures and, unfolded, the page's action row. A tap on the
// title row or the arrow folds or unfolds it. The figures come from the pure content builders of
// mixins/report_page_decl.h, so every report card is this one class with another content.
#include "mixins/report_page_decl.h"
#include "widgets/cards/data_card_base.h"

#include <QPointer>
#include <functional>

// Whether a card starts folded, from the header filter's "display_mode".
enum class ReportFoldStart {
    FoldedUnlessUnfold, // sales cards: folded unless "unfold" (also without a filter)
    FoldedWhenFold,     // profit and receipt cards: folded only for "fold"
};
bool reportCardStartsFolded(ReportFoldStart start, const Row &headerFilter);

struct ReportFoldCardDecl {
    QString title;
    QString rank;
    bool showRank = true;
    QString titleEnd;   // a text at the title row's right end (bill cards: the customer)
    bool folded = true; // how it starts
    std::function<ReportCardContent(bool folded)> content;
    std::function<QWidget *()> actions; // none: no action row
    // A widget at the left of the first block (a picture, a strip of thumbnails); with
    // `leadingWide` it takes the width left and the block keeps its own.
    std::function<QWidget *(bool folded)> leading;
    bool leadingWide = false;
    Row onTap; // {"route", "arguments"} opened by a tap outside the title row; null: nothing
};

class ReportFoldCard : public DataCardBase
{
    Q_OBJECT
public:
    explicit ReportFoldCard(ReportFoldCardDecl decl, QWidget *parent = nullptr);

    QString titleText() const { return m_decl.title; }
    QString rankText() const { return m_decl.rank; }
    // The texts of the figure lines shown now, block by block, column by column.
    QStringList shownLines() const;
    // Where the first shown line of this text stands in the card; empty when none shows it.
    QRect shownLineRect(const QString &text) const;
    // The action row while it is shown.
    QWidget *actionRow() const { return isFolded() ? nullptr : m_actions.data(); }
    QWidget *foldArrow() const;

protected:
    void applyData(const Row &) override {}
    void applyEmpty() override {}
    QWidget *buildFigures() override;
    QWidget *buildFolded() override;
    void addTitleControls(QHBoxLayout *row) override;
    QString displayTitle() const override { return m_decl.title; }
    bool loadAtOnce() const override { return true; }
    bool figuresGiven() const override { return true; }

private:
    QWidget *render(const ReportCardContent &content, bool withActions);

    ReportFoldCardDecl m_decl;
    QPointer<QWidget> m_actions; // the unfolded figures' action row, once built
};

// A report card's blocks of lines as a widget that paints them.
QWidget *renderReportCardContent(const ReportCardContent &content);
// The same with a widget at the left of the first block (see ReportFoldCardDecl::leading), made
// a child of `parent` from the start (reparenting a built block costs a restyle of it all).
QWidget *renderReportCardContent(const ReportCardContent &content, QWidget *leading, bool leadingWide,
                                 QWidget *parent = nullptr);
// A line a report card shows, with its place in the card.
struct ReportShownLine {
    QString text;
    QRect rect;
};
// The lines of the rendered contents that show in `card` now, in the order of their contents.
QList<ReportShownLine> reportShownLines(const QWidget *card);
// Their texts alone.
QStringList reportShownTexts(const QWidget *card);
// The rank pill of report cards (60 x 24, secondary container colours).
QLabel *reportRankBadge(const QString &text, QWidget *parent);
