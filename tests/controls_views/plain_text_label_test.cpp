// A plain-text label paints its text from a layout made once: it must put the text where a QLabel
// puts it, at every alignment, and paint whatever else a QLabel shows exactly as a QLabel.
#include "widgets/controls/plain_text_label.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Renders a label as it would appear on screen. It is shown and the pending events are handled
// first, so that size, style and palette changes have taken effect before the grab.
QImage shot(QLabel *label)
{
    label->show();
    QApplication::processEvents();
    return label->grab().toImage();
}

// The box of the pixels that differ from the corner's (the text's ink).
QRect ink(const QImage &image)
{
    // The top left pixel stands for the background, so the text must not reach that corner. The
    // box starts null, and uniting a null rectangle with a pixel gives that pixel. An image of one
    // colour leaves it null.
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Builds either label type with identical settings and returns it as a QLabel, so that both can be
// driven and compared through the same interface.
template <class Label>
std::unique_ptr<QLabel> make(const QString &text, Qt::Alignment align, QFont font, const QColor &color)
{
    auto label = std::make_unique<Label>(text);
    // Equal fixed sizes let the two images be compared coordinate by coordinate.
    label->setFixedSize(220, 40);
    label->setAlignment(align);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

} // namespace

TEST(PlainTextLabelTest, PutsTheTextWhereALabelPutsItAtEveryAlignment)
{
    QFont big = QApplication::font();
    big.setPixelSize(16);
    big.setWeight(QFont::DemiBold);
    QFont small = QApplication::font();
    small.setPixelSize(11);
    struct Case {
        Qt::Alignment align;
        const char *text;
        QFont font;
    };
    const Case cases[] = {
        {Qt::AlignLeft | Qt::AlignVCenter, "PF0001 杭州衣尚", big},
        {Qt::AlignRight | Qt::AlignVCenter, "¥ 1234.5", big},
        {Qt::AlignCenter, "共 3 件", small},
        {Qt::AlignLeft | Qt::AlignTop, "收货数: 1,000", small},
        {Qt::AlignRight | Qt::AlignBottom, "2025-06-18", small},
        {Qt::AlignHCenter | Qt::AlignBottom, "散客", big},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        auto label = make<QLabel>(text, c.align, c.font, QColor(20, 30, 200));
        auto plain = make<PlainTextLabel>(text, c.align, c.font, QColor(20, 30, 200));
        const QRect want = ink(shot(label.get()));
        const QImage got = shot(plain.get());
        const QRect have = ink(got);
        // Two blank images would agree on every edge, so the reference has to contain ink before
        // the comparison means anything.
        ASSERT_FALSE(want.isEmpty());
        // One pixel of slack per edge tolerates rounding of glyph positions but not a wrong
        // alignment.
        EXPECT_NEAR(have.left(), want.left(), 1);
        EXPECT_NEAR(have.right(), want.right(), 1);
        EXPECT_NEAR(have.top(), want.top(), 1);
        EXPECT_NEAR(have.bottom(), want.bottom(), 1);
        // In the palette's text colour: the darkest ink is the label's blue.
        QColor darkest = Qt::white;
        for (int y = have.top(); y <= have.bottom(); ++y)
            for (int x = have.left(); x <= have.right(); ++x)
                if (QColor(got.pixel(x, y)).lightness() < darkest.lightness())
                    darkest = QColor(got.pixel(x, y));
        // The set colour has 180 more blue than red. Antialiasing mixes ink with the background
        // and shrinks that gap, hence the margin of 60; black or grey text would have almost no
        // gap.
        EXPECT_GT(darkest.blue(), darkest.red() + 60);

        // A changed text is laid out again.
        plain->setText(text + QStringLiteral("88"));
        // Two more digits widen the text. A layout kept from the old text would leave the ink too
        // narrow by about their width, well over the 2 pixels allowed.
        label->setText(text + QStringLiteral("88"));
        EXPECT_NEAR(ink(shot(plain.get())).width(), ink(shot(label.get())).width(), 2);
    }
}

TEST(PlainTextLabelTest, WhatIsNotOnePlainLinePaintsAsALabel)
{
    struct Case {
        const char *name;
        const char *text;
        // Applied to both labels after make(), so each case changes one property on top of the
        // common settings. The first two need no change, as their text alone makes them special.
        std::function<void(QLabel *)> set;
    };
    const Case cases[] = {
        {"rich text", "<b>销售额</b> 1,234.5", [](QLabel *) {}},
        {"two lines", "123456.79\n批发额", [](QLabel *) {}},
        {"wrapped", "一段会换行的很长很长很长很长很长很长很长很长很长的说明文字", [](QLabel *l) { l->setWordWrap(true); }},
        {"own style sheet", "库存金额", [](QLabel *l) { l->setStyleSheet(QStringLiteral("color:#b00020;background:#ffe0e0")); }},
        {"disabled", "已停用", [](QLabel *l) { l->setEnabled(false); }},
        {"framed", "带框", [](QLabel *l) { l->setFrameShape(QFrame::Box); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        auto label = make<QLabel>(text, Qt::AlignLeft | Qt::AlignVCenter, QApplication::font(), Qt::black);
        auto plain = make<PlainTextLabel>(text, Qt::AlignLeft | Qt::AlignVCenter, QApplication::font(), Qt::black);
        c.set(label.get());
        c.set(plain.get());
        // Whole images must match with no tolerance, unlike the alignment test, which compares
        // only the edges of the ink.
        EXPECT_EQ(shot(plain.get()), shot(label.get()));
    }
}
