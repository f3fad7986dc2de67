// The figure lines of a report card are painted by one widget per content: where each line stands
// must still be what the block's layout says, at any card width, and taps on a line reach the card.
#include "common/recording_navigator.h"
#include "common/test_support.h"
#include "widgets/cards/report_fold_card.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using testsupport::saveScreenshot;

namespace {

using Block = ReportCardBlock;

ReportCardLine line(const char *label, const char *value) { return {QString::fromUtf8(label), QString::fromUtf8(value)}; }

Block block(Block::Layout layout, QList<QList<ReportCardLine>> columns, Block::Style style = Block::Style::Normal)
{
    Block b;
    b.layout = layout;
    b.columns = std::move(columns);
    b.style = style;
    return b;
}

// Every kind of block once, in the order the lines are read back.
ReportCardContent everyLayout()
{
    using L = Block::Layout;
    using S = Block::Style;
    return {
        block(L::Ends, {{line("销售数: ", "1,000")}, {line("销售额: ", "1,234.5")}}),
        block(L::TwoData, {{line("收货数量: ", "12"), line("退货数量: ", "3")}, {line("收货金额: ", "120.00"), line("退货金额: ", "30.00")}},
              S::Secondary),
        block(L::Equal, {{line("最早: ", "2025-01-01")}, {line("最近: ", "2025-06-18")}, {line("天数: ", "168")}}, S::Small),
        block(L::Ends, {{line("实收金额", "¥12,345.00")}}, S::Large),
        block(L::Ends, {{line("左: ", "1")}, {line("中: ", "2")}, {line("右: ", "3")}}),
    };
}

std::unique_ptr<ReportFoldCard> cardOf(ReportCardContent content, int width)
{
    ReportFoldCardDecl d;
    d.title = QStringLiteral("G001 宁波织造");
    d.rank = QStringLiteral("1");
    d.folded = false;
    d.content = [content](bool) { return content; };
    auto card = std::make_unique<ReportFoldCard>(std::move(d));
    card->resize(width, card->sizeHint().height());
    card->show();
    QApplication::processEvents();
    return card;
}

} // namespace

TEST(ReportCardLinesTest, EachBlockPlacesItsLinesAsItsLayoutSaysAtEveryWidth)
{
    const ReportCardContent content = everyLayout();
    QStringList expected;
    for (const Block &b : content)
        for (const auto &column : b.columns)
            for (const ReportCardLine &l : column)
                expected << l.text();

    for (int width : {320, 560, 900}) {
        SCOPED_TRACE(width);
        auto card = cardOf(content, width);
        const QList<ReportShownLine> lines = reportShownLines(card.get());
        ASSERT_EQ(lines.size(), expected.size());
        QStringList texts;
        for (const ReportShownLine &l : lines)
            texts << l.text;
        EXPECT_EQ(texts, expected);

        // Inside the card, none over another; a plain line as high as a label of its text (Chinese
        // takes the height of the font that stands in for it, more than the card font's own).
        QLabel sample(lines[0].text);
        sample.setFont(card->font());
        EXPECT_GE(lines[0].rect.height(), sample.sizeHint().height() - 1);
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(card->rect().contains(lines[i].rect)) << lines[i].text.toStdString();
            for (int j = i + 1; j < lines.size(); ++j)
                EXPECT_FALSE(lines[i].rect.intersects(lines[j].rect)) << lines[i].text.toStdString() << " / " << lines[j].text.toStdString();
        }
        auto at = [&](int i) { return lines[i].rect; };
        const int left = at(0).left();
        const int right = at(1).left() + QFontMetrics(card->font()).horizontalAdvance(lines[1].text);
        // Two ends: the first column at the left edge, the last ending at the right edge.
        EXPECT_NEAR(right, card->width() - (left - card->rect().left()), 3);
        // Blocks stack in their order.
        EXPECT_LT(at(0).bottom(), at(2).top());
        EXPECT_LT(at(5).bottom(), at(6).top());
        // Two data: rows side by side, the second column at least 150 wide and ending at the right.
        EXPECT_EQ(at(2).top(), at(4).top());
        EXPECT_EQ(at(3).top(), at(5).top());
        EXPECT_LT(at(2).bottom(), at(3).top());
        EXPECT_GE(card->width() - left - (at(4).left() - card->rect().left()) + 1, 150 - 1);
        // Equal columns: equal shares of the width.
        EXPECT_EQ(at(6).top(), at(8).top());
        EXPECT_NEAR(at(7).left() - at(6).left(), at(8).left() - at(7).left(), 1);
        EXPECT_NEAR(at(7).left() - at(6).left(), (card->width() - 2 * left + 8) / 3, 2);
        // Large: the value under its label, so the line is taller than a plain one.
        EXPECT_GT(at(9).height(), at(0).height());
        // Three columns pushed apart: the middle one between the two others.
        EXPECT_LT(at(10).right(), at(11).left());
        EXPECT_LT(at(11).right(), at(12).left());
        EXPECT_EQ(at(10).left(), left);
        if (width == 560)
            saveScreenshot(card.get(), "report_card_lines");
    }
}

TEST(ReportCardLinesTest, FoldingShowsTheOtherFormsLinesAndATapOnALineReachesTheCard)
{
    ReportFoldCardDecl d;
    d.title = QStringLiteral("B001 品牌001");
    d.folded = true;
    d.content = [](bool folded) {
        ReportCardContent c{block(Block::Layout::Ends, {{line("销售数: ", "1,000")}, {line("销售额: ", "1,234.5")}})};
        if (!folded)
            c.append(block(Block::Layout::TwoData, {{line("退货数: ", "1")}, {line("退货额: ", "10")}}));
        return c;
    };
    Row tap = Row::object();
    tap["route"] = "/client_rpt_bill_page";
    d.onTap = tap;
    ReportFoldCard card(std::move(d));
    card.resize(400, card.sizeHint().height());
    card.show();
    QApplication::processEvents();
    EXPECT_EQ(card.shownLines(), (QStringList{"销售数: 1,000", "销售额: 1,234.5"}));
    // The unfolded form built while hidden shows none of its lines until the card unfolds.
    EXPECT_TRUE(card.prepareOtherForm());
    EXPECT_FALSE(card.prepareOtherForm());
    EXPECT_EQ(card.shownLines().size(), 2);
    EXPECT_TRUE(card.shownLineRect(QStringLiteral("退货数: 1")).isEmpty());
    card.setFolded(false);
    QApplication::processEvents();
    EXPECT_EQ(card.shownLines(), (QStringList{"销售数: 1,000", "销售额: 1,234.5", "退货数: 1", "退货额: 10"}));
    const QRect returned = card.shownLineRect(QStringLiteral("退货数: 1"));
    ASSERT_FALSE(returned.isEmpty());
    // The line is painted, not a control: a tap on it is the card's, which opens its route.
    RecordingNavigator nav;
    QTest::mousePress(&card, Qt::LeftButton, {}, returned.center());
    QTest::mouseRelease(&card, Qt::LeftButton, {}, returned.center());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_bill_page");
}
