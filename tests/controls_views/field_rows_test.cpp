// Label-value rows, the caption line, the checkbox with a label, tiles, grouped tile lists and the
// fitted text, driven with the mouse and keys.
#include "utils/theme/color_util.h"
#include "common/widget_test.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/view_style.h"

#include <QScrollArea>

// Checks the small building blocks of detail pages: label-value rows, a caption line, labelled
// checkboxes, tiles and text that shrinks to fit. A test fills a settings struct, creates the
// widget from it and reads back its parts, where a null part usually means that the setting was
// not given. Clicks and keys are reported through callbacks into local variables, so a missing or
// doubled report shows. The fitting of text is also tested as a plain calculation, without a
// widget.
class FieldRowsTest : public WidgetTest
{
};

TEST_F(FieldRowsTest, LabelValueRowShowsWhatItIsGiven)
{
    struct Case {
        const char *name;
        LabelValueRow::Settings settings;
        QString label; // empty: no label part
        QString value; // empty: no value part
        int gap;
    };
    LabelValueRow::Settings onlyValue;
    onlyValue.value = QStringLiteral("岚曜服饰");
    LabelValueRow::Settings onlyLabel;
    onlyLabel.label = QStringLiteral("名称");
    LabelValueRow::Settings both;
    both.label = QStringLiteral("名称");
    both.value = QStringLiteral("岚曜服饰");
    // Copied from the row with both parts, so only the colon and the gap differ: dchar replaces
    // the default ":" and dwidth the default gap of 8.
    LabelValueRow::Settings fullWidth = both;
    fullWidth.dchar = QStringLiteral("：");
    fullWidth.dwidth = 4;
    const QList<Case> cases = {
        {"only a value", onlyValue, {}, QStringLiteral("岚曜服饰"), 0},
        {"only a label", onlyLabel, QStringLiteral("名称:"), {}, 0},
        {"both", both, QStringLiteral("名称:"), QStringLiteral("岚曜服饰"), 8},
        {"full-width colon", fullWidth, QStringLiteral("名称："), QStringLiteral("岚曜服饰"), 4},
    };
    for (const Case &c : cases) {
        auto *row = add(new LabelValueRow(c.settings));
        // A part that was not created is null and is read as an empty string, which is how the
        // table writes a missing part.
        EXPECT_EQ(row->labelPart() ? row->labelPart()->text() : QString(), c.label) << c.name;
        EXPECT_EQ(row->valuePart() ? row->valuePart()->text() : QString(), c.value) << c.name;
        // The gap exists only between two parts, so a row with a label or a value alone has 0.
        EXPECT_EQ(row->gapWidth(), c.gap) << c.name;
    }
    // With neither label nor value the row still exists, but takes no room at all.
    auto *empty = add(new LabelValueRow(LabelValueRow::Settings{}));
    show();
    EXPECT_TRUE(empty->isEmptyBox());
    EXPECT_EQ(empty->size(), QSize(0, 0));
}

TEST_F(FieldRowsTest, LabelColourComesFromTheStyleTheColourOrTheLabelColour)
{
    LabelValueRow::Settings plain;
    plain.label = QStringLiteral("数量");
    LabelValueRow::Settings noColour = plain;
    // A style with a size but no colour. Giving a style is what switches the label from the body
    // text colour to the label colour.
    noColour.lstyle = TextStyleParts{12.0, std::nullopt, std::nullopt, std::nullopt};
    LabelValueRow::Settings coloured = noColour;
    // An explicit label colour wins over the one that the style would lead to.
    coloured.lcolor = QColor(Qt::red);
    coloured.value = QStringLiteral("12");
    coloured.vcolor = QColor(Qt::blue);
    // The row is a temporary that lives to the end of this statement, long enough for its label
    // part to be read.
    EXPECT_EQ(LabelValueRow(plain).labelPart()->color(), views::bodyText());
    LabelValueRow grey(noColour);
    EXPECT_EQ(grey.labelPart()->color(), ColorUtil::labelColor());
    EXPECT_EQ(grey.labelPart()->font().pixelSize(), 12);
    LabelValueRow red(coloured);
    EXPECT_EQ(red.labelPart()->color(), QColor(Qt::red));
    EXPECT_EQ(red.valuePart()->color(), QColor(Qt::blue));
}

TEST_F(FieldRowsTest, LongValuesEndAsTheOverflowSays)
{
    const QString longText = QStringLiteral("浙江省杭州市西湖区文三路一百号岚曜服饰有限公司总部大楼十二层");
    // Builds the four combinations of scrolling and overflow around the same long address; an
    // overflow left empty lets the row choose.
    auto settings = [&](bool scrollable, std::optional<TextOverflowMode> overflow) {
        LabelValueRow::Settings s;
        s.label = QStringLiteral("地址");
        s.value = longText;
        s.vexpanded = true;
        s.vscrollable = scrollable;
        s.overflow = overflow;
        return s;
    };
    auto *ellipsis = add(new LabelValueRow(settings(false, std::nullopt)));
    auto *scroll = add(new LabelValueRow(settings(true, std::nullopt)));
    auto *fade = add(new LabelValueRow(settings(false, TextOverflowMode::Fade)));
    auto *fadeScroll = add(new LabelValueRow(settings(true, TextOverflowMode::Fade)));
    // Narrow enough that the address cannot fit, otherwise none of the overflow modes would show.
    window->resize(260, 200);
    show();
    // With no mode given, a value that does not scroll ends in an ellipsis, while a scrolling one
    // further down is clipped.
    EXPECT_EQ(ellipsis->valuePart()->overflow(), TextOverflowMode::Ellipsis);
    EXPECT_TRUE(ellipsis->valuePart()->drawnText().endsWith(QStringLiteral("…")));
    EXPECT_LT(ellipsis->valuePart()->width(), ellipsis->valuePart()->sizeHint().width());

    ASSERT_NE(scroll->valueScroll(), nullptr);
    EXPECT_EQ(scroll->valuePart()->overflow(), TextOverflowMode::Clip);
    // A scrolling value keeps its full text and is wider than the area showing it, so the rest can
    // be scrolled to.
    EXPECT_EQ(scroll->valuePart()->drawnText(), longText);
    EXPECT_LT(scroll->valueScroll()->width(), scroll->valuePart()->width());

    EXPECT_EQ(fade->valuePart()->overflow(), TextOverflowMode::Fade);
    // A mode that was given explicitly stays in force even when the value scrolls.
    EXPECT_EQ(fadeScroll->valuePart()->overflow(), TextOverflowMode::Fade);
    // The end of a faded value runs out to the background.
    const QColor end = uitest::colorAt(fade, QPoint(fade->width() - 1, fade->height() / 2));
    // A corner of the window serves as the plain background. The last pixel column of the row
    // having the same colour means that the fade is complete at the edge.
    EXPECT_EQ(end, uitest::colorAt(window, QPoint(1, 1)));
}

TEST_F(FieldRowsTest, CaptionLineHasEqualLinesAroundTheText)
{
    auto *line = add(new LineText(QStringLiteral("销售支付信息")));
    show();
    EXPECT_EQ(line->label()->text(), QStringLiteral("销售支付信息"));
    EXPECT_EQ(line->label()->font().pixelSize(), 12);
    auto *left = line->findChild<QWidget *>(QStringLiteral("lineLeft"));
    auto *right = line->findChild<QWidget *>(QStringLiteral("lineRight"));
    ASSERT_TRUE(left && right);
    // One pixel of difference is allowed, because an odd remaining width cannot be halved evenly.
    EXPECT_NEAR(left->width(), right->width(), 1);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. A line ending at
    // column 99 and a label starting at 110 leave 10 free columns.
    EXPECT_EQ(line->label()->geometry().left() - left->geometry().right() - 1, 10);
}

TEST_F(FieldRowsTest, CheckboxTogglesOnATapAnywhereUnlessReadOnly)
{
    QList<bool> reported;
    LabelCheckbox::Settings s;
    s.label = QStringLiteral("零数量不显示");
    s.onChanged = [&](bool v) { reported.append(v); };
    auto *box = add(new LabelCheckbox(s));
    // The copies keep the same callback, so every box here reports into one list. The expected
    // counts depend on the order of the clicks.
    LabelCheckbox::Settings ro = s;
    ro.value = true;
    ro.readOnly = true;
    auto *readOnly = add(new LabelCheckbox(ro));
    LabelCheckbox::Settings fit = s;
    fit.autoSize = true;
    fit.label = QStringLiteral("尺码横排显示并且自动缩小字体以适应宽度");
    auto *autoSized = add(new LabelCheckbox(fit));
    show();
    EXPECT_EQ(box->box()->size(), QSize(22, 22));

    // The label, the box and the Space key each toggle once: on, off and on again, as the reported
    // list shows.
    uitest::click(box->labelWidget());
    EXPECT_TRUE(box->value());
    uitest::click(box->box());
    EXPECT_FALSE(box->value());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->value());
    EXPECT_EQ(reported, (QList<bool>{true, false, true}));

    // The second argument turns reporting off: the value changes, but the list stays at three
    // entries.
    box->setValue(false, false);
    EXPECT_FALSE(box->value());
    EXPECT_EQ(reported.size(), 3);

    // Neither part of a read-only box reacts, so the value stays true and nothing is reported.
    uitest::click(readOnly->labelWidget());
    uitest::click(readOnly->box());
    EXPECT_TRUE(readOnly->value());
    EXPECT_FALSE(readOnly->labelWidget()->isEnabled());
    EXPECT_EQ(reported.size(), 3);

    // Automatic sizing swaps the label for an AutoSizeText; the cast gives null for any other kind
    // of label.
    ASSERT_NE(qobject_cast<AutoSizeText *>(autoSized->labelWidget()), nullptr);
    uitest::click(autoSized);
    EXPECT_TRUE(autoSized->value());
}

TEST_F(FieldRowsTest, TilesShowAChevronOnlyWhenTheyCanBeTapped)
{
    int taps = 0;
    // Neither a value nor an action is set, so both the value widget and the chevron are absent.
    CustomTile::Settings bare;
    bare.label = QStringLiteral("版本");
    auto *plain = add(new CustomTile(bare));
    CustomTile::Settings full;
    full.label = QStringLiteral("当前账套");
    full.value = QStringLiteral("岚曜服饰总部");
    full.onTap = [&] { ++taps; };
    auto *tap = add(new CustomTile(full));
    show();
    EXPECT_EQ(plain->valueWidget(), nullptr);
    EXPECT_EQ(plain->chevron(), nullptr);
    ASSERT_NE(tap->chevron(), nullptr);
    EXPECT_EQ(tap->valueWidget()->text(), QStringLiteral("岚曜服饰总部"));
    EXPECT_EQ(tap->valueWidget()->style().color, views::withAlpha(views::scheme().onBackground, 150));
    EXPECT_EQ(tap->valueWidget()->style().minFontSize, 12);
    // The value takes the rest of the line and ends at the chevron.
    EXPECT_LT(tap->valueWidget()->geometry().right(), tap->chevron()->geometry().left());
    // Guards against a value squeezed to its own text width: it has to fill more than a third of
    // the tile.
    EXPECT_GT(tap->valueWidget()->width(), tap->width() / 3);
    uitest::click(tap->valueWidget());
    // A click on the tile without an action must change nothing, so the count stays at 1 from the
    // other tile.
    uitest::click(plain);
    EXPECT_EQ(taps, 1);
    tap->setFocus();
    QTest::keyClick(tap, Qt::Key_Return);
    EXPECT_EQ(taps, 2);
}

TEST_F(FieldRowsTest, GroupedListShowsChevronsTrailingViewsAndTaps)
{
    QList<QString> tapped;
    ListTileModel about;
    about.label = QStringLiteral("关于");
    about.text = QStringLiteral("1.0.0");
    about.onTap = [&] { tapped.append(QStringLiteral("关于")); };
    // Starts as a copy of the tappable row, so its action has to be replaced too, or its taps
    // would be recorded as 关于.
    ListTileModel hidden = about;
    hidden.label = QStringLiteral("版本");
    hidden.hideTrailing = true;
    hidden.onTap = [&] { tapped.append(QStringLiteral("版本")); };
    ListTileModel trailing;
    trailing.label = QStringLiteral("声音");
    trailing.trailing = new QLabel(QStringLiteral("开"));
    ListTileModel still;
    still.label = QStringLiteral("帐号");
    still.text = QStringLiteral("demo");
    // Two groups become two cards holding four rows, and rows() counts on across the cards. With
    // scrolling turned off, no scroll area is created.
    auto *page = add(new ListTilePage({{about, hidden}, {trailing, still}}, ListTilePage::Physics::NeverScrollable, true));
    show();
    EXPECT_EQ(page->scrollArea(), nullptr);
    ASSERT_EQ(page->cards().size(), 2);
    ASSERT_EQ(page->rows().size(), 4);
    // A row with an action gets a chevron unless hideTrailing removes it. A trailing widget of its
    // own stands in that place instead, and a row with neither stays bare.
    EXPECT_TRUE(page->rows()[0]->hasChevron());
    EXPECT_EQ(page->rows()[1]->trailingWidget(), nullptr);
    EXPECT_FALSE(page->rows()[2]->hasChevron());
    EXPECT_EQ(static_cast<QLabel *>(page->rows()[2]->trailingWidget())->text(), QStringLiteral("开"));
    EXPECT_EQ(page->rows()[3]->trailingWidget(), nullptr);
    EXPECT_EQ(page->rows()[0]->textWidget()->palette().color(QPalette::WindowText), views::valueText());
    // Two rows need one divider between them; there is none at the outer edges of the card.
    EXPECT_EQ(page->cards()[0]->findChildren<QWidget *>(QStringLiteral("rowDivider")).size(), 1);
    // 10 pixels from the sides.
    EXPECT_EQ(page->cards()[0]->mapTo(page, QPoint(0, 0)).x(), 10);

    uitest::click(page->rows()[0]);
    uitest::click(page->rows()[1]);
    uitest::click(page->rows()[3]);
    // Hiding the chevron does not take the action away, so 版本 is recorded. 帐号 has no action and
    // leaves no entry.
    EXPECT_EQ(tapped, (QList<QString>{QStringLiteral("关于"), QStringLiteral("版本")}));
}

TEST_F(FieldRowsTest, TileCardFromAppItemsAndTwoPairRow)
{
    int taps = 0;
    AppItem shop;
    shop.icon_name = QStringLiteral("storefront");
    shop.icon_color = QStringLiteral("#ff9800");
    shop.name = QStringLiteral("我的门店");
    shop.value = QStringLiteral("3家");
    shop.onTap = [&] { ++taps; };
    AppItem noIcon;
    noIcon.name = QStringLiteral("退出登录");
    auto *card = add(WidgetUtil::divideTilesCard({shop, noIcon}));
    auto *pairs = add(WidgetUtil::twoDataRowWidget(QStringLiteral("本月"), QStringLiteral("12"), QStringLiteral("上月"), QStringLiteral("9")));
    show();
    ASSERT_EQ(card->rows().size(), 2);
    // The cast is unchecked and relies on this card making its rows as CustomTile.
    auto *first = static_cast<CustomTile *>(card->rows()[0]);
    auto *second = static_cast<CustomTile *>(card->rows()[1]);
    EXPECT_NE(first->settings().icon, nullptr);
    // An item without an icon name gets no icon widget, rather than a fallback icon.
    EXPECT_EQ(second->settings().icon, nullptr);
    EXPECT_EQ(first->valueWidget()->text(), QStringLiteral("3家"));
    EXPECT_EQ(second->chevron(), nullptr);
    EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("rowDivider")).size(), 1);
    uitest::click(first);
    EXPECT_EQ(taps, 1);

    auto *a = pairs->findChild<OverflowText *>(QStringLiteral("firstPair"));
    auto *b = pairs->findChild<OverflowText *>(QStringLiteral("secondPair"));
    ASSERT_TRUE(a && b);
    // Each pair is joined into one text with a colon and a space, so there are two widgets to find
    // and not four.
    EXPECT_EQ(a->text(), QStringLiteral("本月: 12"));
    EXPECT_EQ(b->text(), QStringLiteral("上月: 9"));
    EXPECT_GE(b->width(), 150);
    // The second pair keeps at least 150 pixels and the first one takes the larger share of the
    // row.
    EXPECT_GT(a->width(), b->width());
}

TEST_F(FieldRowsTest, FittedTextShrinksInStepsThenEnds)
{
    AutoSizeText::Style s;
    s.fontSize = 16;
    s.minFontSize = 12;
    const QString text = QStringLiteral("岚曜服饰有限公司");
    // The limits are measured with the same fonts that the fitting uses, so the test does not
    // depend on which font is installed.
    const double full = QFontMetricsF(views::font(16)).horizontalAdvance(text);
    const double at14 = QFontMetricsF(views::font(14)).horizontalAdvance(text);
    const double at12 = QFontMetricsF(views::font(12)).horizontalAdvance(text);
    EXPECT_EQ(AutoSizeText::fit(text, s, full + 2).fontSize, 16);
    // Wide enough for size 14 but not for 16, so the text shrinks part of the way and still fits
    // whole.
    const AutoSizeText::Fit mid = AutoSizeText::fit(text, s, at14 + 1);
    EXPECT_EQ(mid.fontSize, 14);
    EXPECT_TRUE(mid.fits);
    // Half of what the smallest size needs: shrinking stops at 12, fits turns false and the line
    // is cut with an ellipsis.
    const AutoSizeText::Fit cut = AutoSizeText::fit(text, s, at12 / 2);
    EXPECT_EQ(cut.fontSize, 12);
    EXPECT_FALSE(cut.fits);
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_TRUE(cut.lines.first().endsWith(QStringLiteral("…")));

    // Two lines, words kept whole, before shrinking.
    AutoSizeText::Style two;
    two.fontSize = 11;
    two.minFontSize = 6;
    two.maxLines = 2;
    const QString words = QStringLiteral("Cotton T-shirt navy");
    const double oneLine = QFontMetricsF(views::font(11)).horizontalAdvance(words);
    // At 70 % of the single-line width the text cannot stay on one line. The second line is used
    // first, so the size remains 11.
    const AutoSizeText::Fit wrapped = AutoSizeText::fit(words, two, oneLine * 0.7);
    EXPECT_EQ(wrapped.fontSize, 11);
    EXPECT_EQ(wrapped.lines.size(), 2);
    // The break falls between words, so navy moves to the second line whole.
    EXPECT_FALSE(wrapped.lines.first().contains(QStringLiteral("navy")));

    auto *label = add(WidgetUtil::defaultAutoSizeText(text, {}));
    // The width that was too small in the calculation above, now on a real widget with the default
    // style: it too stops at 12 and is elided.
    label->setFixedWidth(int(at12 / 2));
    show();
    EXPECT_TRUE(label->isElided());
    EXPECT_EQ(label->drawnFontSize(), 12);
}
