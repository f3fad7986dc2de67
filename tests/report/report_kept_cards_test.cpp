// Report cards that leave the view and come back: a display-mode change makes the cards taller or
// shorter, so rows leave the view and return on every change. Their cards are kept rather than
// built again; what they show must still be what the header and a hand fold say.
#include "report_fixture.h"

#include "common/test_support.h"
#include "pages/client/report/report_pages.h"
#include "widgets/list/card_columns.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <map>

using namespace reporttest;
using ReportKeptCardsTest = ReportPageViewTest;
using testsupport::saveScreenshot;

namespace {

CardColumns *columnsOf(ReportListPage *page) { return qobject_cast<CardColumns *>(page->cardsArea()->widget()); }

// Every card in view shows the fold asked for, stands at its row's place and none overlaps the next.
void expectShownAs(ReportListPage *page, bool folded)
{
    CardColumns *columns = columnsOf(page);
    for (int row : columns->builtRows()) {
        ReportFoldCard *card = page->reportCard(row);
        ASSERT_TRUE(card) << row;
        EXPECT_TRUE(card->isVisible()) << row;
        EXPECT_EQ(card->isFolded(), folded) << row;
        // Folded: the two sales lines; unfolded: the nine with cost.
        EXPECT_EQ(card->shownLines().size(), folded ? 2 : 9) << row;
        EXPECT_EQ(card->geometry(), columns->placeOf(row)) << row;
        // Measured at its current fold (cards of this kind have no height-for-width).
        EXPECT_EQ(card->height(), card->hasHeightForWidth() ? card->heightForWidth(card->width()) : card->sizeHint().height()) << row;
    }
}

} // namespace

TEST_F(ReportKeptCardsTest, CardsComingBackAfterARefoldAreTheKeptOnesFoldedAsTheHeaderSays)
{
    load(QStringLiteral("rpt_pf_sales_analyse_by_brand"), 20);
    auto page = open<RptPfSalesAnalyseByBrandPage>(QStringLiteral("/client_rpt_pf_sales_analyse_by_brand_page"), QSize(500, 420));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    CardColumns *columns = columnsOf(page.get());
    ASSERT_TRUE(columns);
    const QList<int> foldedRows = columns->builtRows();
    expectShownAs(page.get(), true);
    std::map<int, QPointer<QWidget>> firstCards;
    for (int row : foldedRows)
        firstCards[row] = page->cardRow(row);

    // 展开显示: taller cards, so fewer are in view; the rest are kept, not deleted.
    choose(page.get(), 3, 1);
    const QList<int> unfoldedRows = columns->builtRows();
    ASSERT_LT(unfoldedRows.size(), foldedRows.size());
    EXPECT_EQ(columns->keptCount(), foldedRows.size() - unfoldedRows.size());
    expectShownAs(page.get(), false);
    ASSERT_TRUE(waitFor([&] { return !page->openMenu(); }));
    saveScreenshot(page.get(), "report_kept_cards_unfolded");

    // 折叠显示 again: the same rows come back with the same widgets, folded.
    choose(page.get(), 3, 0);
    EXPECT_EQ(columns->builtRows(), foldedRows);
    for (int row : foldedRows) {
        ASSERT_TRUE(firstCards[row]) << row;
        EXPECT_EQ(page->cardRow(row), firstCards[row].data()) << row;
    }
    expectShownAs(page.get(), true);
    saveScreenshot(page.get(), "report_kept_cards_folded_again");

    // Unfolded once more, then folded: each card now holds both forms and none is built again.
    choose(page.get(), 3, 1);
    expectShownAs(page.get(), false);
    choose(page.get(), 3, 0);
    expectShownAs(page.get(), true);
    EXPECT_EQ(columns->builtRows(), foldedRows);
}

TEST_F(ReportKeptCardsTest, AHandFoldHoldsWhenItsCardComesBackAndANewQueryDropsTheKeptCards)
{
    load(QStringLiteral("rpt_pf_sales_analyse_by_brand"), 20);
    auto page = open<RptPfSalesAnalyseByBrandPage>(QStringLiteral("/client_rpt_pf_sales_analyse_by_brand_page"), QSize(500, 420));
    CardColumns *columns = columnsOf(page.get());
    ASSERT_TRUE(columns);
    ASSERT_EQ(page->state()->rowCount(), 20); // one page: scrolling appends nothing
    ASSERT_TRUE(page->reportCard(0));
    QTest::mouseClick(page->reportCard(0)->foldArrow(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->reportCard(0) && !page->reportCard(0)->isFolded(); }));
    const QPointer<QWidget> handFolded = page->cardRow(0);

    // Far down: the first card leaves the view and is kept.
    QScrollBar *bar = page->cardsArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitFor([&] { return !page->cardRow(0); }));
    EXPECT_GT(columns->keptCount(), 0);
    ASSERT_TRUE(handFolded); // kept, not deleted

    // Back up: it comes back as the hand left it, the others as the header says.
    bar->setValue(0);
    ASSERT_TRUE(waitFor([&] { return page->reportCard(0) != nullptr; }));
    EXPECT_EQ(page->cardRow(0), handFolded.data());
    EXPECT_FALSE(page->reportCard(0)->isFolded());
    EXPECT_EQ(page->reportCard(0)->shownLines().size(), 9);
    ASSERT_TRUE(page->reportCard(1));
    EXPECT_TRUE(page->reportCard(1)->isFolded());
    EXPECT_LT(page->reportCard(0)->geometry().bottom(), page->reportCard(1)->geometry().top());

    // A reload is a new query: no kept card survives it and the first card is new, as the header says.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitFor([&] { return !page->cardRow(0) && columns->keptCount() > 0; }));
    page->activateWindow();
    QTest::keyClick(page.get(), Qt::Key_F5);
    settleView(page.get());
    bar->setValue(0);
    ASSERT_TRUE(waitFor([&] { return page->reportCard(0) != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return !handFolded; })); // deleted on a later turn of the loop
    EXPECT_TRUE(page->reportCard(0)->isFolded());
    EXPECT_EQ(page->reportCard(0)->shownLines().size(), 2);
}

TEST_F(ReportKeptCardsTest, APageLeftAloneBuildsTheOtherFormSoTheFirstRefoldBuildsNothing)
{
    load(QStringLiteral("rpt_pf_sales_analyse_by_brand"), 20);
    auto page = open<RptPfSalesAnalyseByBrandPage>(QStringLiteral("/client_rpt_pf_sales_analyse_by_brand_page"), QSize(500, 420));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    CardColumns *columns = columnsOf(page.get());
    ASSERT_TRUE(columns);
    ASSERT_TRUE(waitFor([&] { return !page->hasIdleWork(); }));
    // Folded cards with their unfolded form built and hidden: only the two sales lines show.
    expectShownAs(page.get(), true);
    for (int row : columns->builtRows())
        for (QPushButton *drill : page->reportCard(row)->findChildren<QPushButton *>(QStringLiteral("reportDrill")))
            EXPECT_FALSE(drill->isVisibleTo(page->reportCard(row))) << row;
    QList<QPointer<QWidget>> before;
    for (QWidget *w : columns->findChildren<QWidget *>())
        before.append(w);

    // 展开显示 builds no widget: the forms only switch.
    choose(page.get(), 3, 1);
    expectShownAs(page.get(), false);
    const QList<QWidget *> after = columns->findChildren<QWidget *>();
    EXPECT_EQ(after.size(), before.size());
    for (const QPointer<QWidget> &w : before)
        EXPECT_TRUE(w && after.contains(w.data()));
    // The work that is left (cards that came into view) is done while the page idles again.
    ASSERT_TRUE(waitFor([&] { return !page->hasIdleWork(); }));
}
