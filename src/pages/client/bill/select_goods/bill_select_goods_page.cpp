/*
 * Draws the goods picker on top of a state object that holds the working map; quantities, totals,
 * prices and stock are read from that state whenever a card or the footer is built, and no copy is
 * kept here. The width decides between a row card and a picture card. Ctrl+Enter and the footer's
 * button both end in the state's confirmSelection, while going back asks the state's onWillPop and
 * passes its answer on.
 */
#include "pages/client/bill/select_goods/bill_select_goods_page.h"

#include "utils/image/image_util.h"
#include "utils/util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/enter_key.h"
#include "widgets/image_widgets.h"
#include "widgets/list/list_page.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"

#include <QHBoxLayout>
#include "widgets/views/auto_size_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The goods' quantity in the working map on the primary colour; nothing for none.
QLabel *quantityStrip(qint64 quantity, QWidget *parent)
{
    // Callers must test for nullptr: listCard then leaves the strip out, while boxCard puts an
    // empty widget of the same height in its place. Only zero counts as none, so a quantity of -3
    // still gets a strip.
    if (quantity == 0)
        return nullptr;
    auto *strip = new QLabel(QString::number(quantity), parent);
    strip->setObjectName(QStringLiteral("quantityStrip"));
    strip->setAlignment(Qt::AlignCenter);
    strip->setStyleSheet(QStringLiteral("background:%1;color:%2;font-size:10px;")
                             .arg(ctl::css(ctl::withOpacity(ctl::primaryColor(), 0.8)), ctl::css(ctl::onPrimaryColor())));
    return strip;
}

// The strip's height: one line of its 10-pixel text.
int stripHeight()
{
    // The 10 has to follow the font size in quantityStrip's style sheet. boxCard fixes the strip
    // to this height, so a larger text there would be cut.
    QFont f;
    f.setPixelSize(10);
    return QFontMetrics(f).height();
}

QLabel *smallLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.7))));
    return label;
}

class BillSelectGoodsPage : public ListPage
{
public:
    BillSelectGoodsPage() : ListPage(new BillSelectGoodsPageState)
    {
        // The search field may not exist, hence the test. Selecting its whole text lets the next
        // typed or scanned code replace the old one instead of being added to it.
        connect(s(), &BillSelectGoodsPageState::searchFocusRequested, this, [this] {
            if (QLineEdit *edit = searchEdit()) {
                edit->selectAll();
                edit->setFocus();
            }
        });
        // Ctrl+Enter anywhere in the picker is 选好了, as it is 确认 in the entry panel.
        addConfirmKey(this, "selectGoodsConfirmKey", [st = QPointer<BillSelectGoodsPageState>(s())] {
            // The key's handler holds the state weakly, so a press after the state is gone does
            // nothing.
            if (st)
                st->confirmSelection();
        });
    }

    // The static cast holds because the constructor gives ListPage a BillSelectGoodsPageState; a
    // page built on another state type would break it.
    BillSelectGoodsPageState *s() const { return static_cast<BillSelectGoodsPageState *>(state()); }

    QCoro::Task<bool> onWillPop() override
    {
        QPointer<BillSelectGoodsPageState> st(s());
        // The state is used before the wait and not after it; only its answer is carried over.
        const bool leave = co_await life(st->onWillPop());
        co_return leave;
    }

    QWidget *itemBuilder(int index) override
    {
        return Util::isMobileSize(double(width())) ? listCard(index) : boxCard(index);
    }

    QString footerSignature() const override
    {
        // Joins the two figures that footerWidget shows, so a change in either gives another
        // string. The slash keeps them apart: without it, quantity 1 with amount 23 and quantity
        // 12 with amount 3 could read alike.
        const BillSelectGoodsPageState::Totals t = s()->totals();
        return QString::number(t.quantity) + QLatin1Char('/') + t.amount.toString();
    }

protected:
    // The editor is behind this page, so the scan stands right of the search field; a read
    // searches the barcode.
    void extendSearchBar(QHBoxLayout *row) override
    {
        addScanButton(row, 1, 1, QStringLiteral("selectGoodsScan"));
    }

    // A wall of small cards from 600 px: eight columns on a desktop-wide window, six otherwise.
    int cardColumnsFor(double bodyWidth, double windowWidth) const override
    {
        Q_UNUSED(bodyWidth);
        // The column count goes by the window's width, while itemBuilder picks the kind of card by
        // the page's own width through isMobileSize. Anyone moving the 600 limit has to check
        // both, or picture cards may land in a single column. At 599 there is one column, and from
        // 600 on isDesktopSize decides between six and eight.
        if (windowWidth < 600)
            return 1;
        return Util::isDesktopSize(windowWidth) ? 8 : 6;
    }

    QWidget *footerWidget() override
    {
        const BillSelectGoodsPageState::Totals t = s()->totals();
        // The bar is returned without a parent, as the cards are, so whoever receives it has to
        // take it over.
        auto *bar = new QWidget();
        bar->setObjectName(QStringLiteral("selectGoodsFooter"));
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(12, 6, 12, 6);
        const QString primary = ctl::css(ctl::primaryColor());
        auto *totals = new QLabel(bar);
        totals->setObjectName(QStringLiteral("selectGoodsTotals"));
        totals->setTextFormat(Qt::RichText);
        // The first arg fills both %1 places with the colour at once, which leaves %2 for the
        // quantity and %3 for the amount. Quantity 12 with amount 345.5 reads 12 and ¥345.50.
        totals->setText(QStringLiteral("数量：<span style='color:%1;font-size:16px'>%2</span>&nbsp;&nbsp;&nbsp;&nbsp;金额："
                                       "<span style='color:%1;font-size:16px'>¥%3</span>")
                            .arg(primary)
                            .arg(t.quantity)
                            .arg(t.amount.toStringAsFixed(2)));
        row->addWidget(totals, 1);
        auto *done = new QPushButton(QStringLiteral("选好了"), bar);
        done->setObjectName(QStringLiteral("selectGoodsDone"));
        done->setToolTip(QStringLiteral("选好了 (Ctrl+Enter)"));
        done->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:4px;padding:6px 20px;}")
                                .arg(primary, ctl::css(ctl::onPrimaryColor())));
        // Two lifetimes are covered: with bar as the context the connection ends when the bar is
        // destroyed, and the weak pointer covers a state that goes first.
        QPointer<BillSelectGoodsPageState> st(s());
        connect(done, &QPushButton::clicked, bar, [st] {
            if (st)
                st->confirmSelection();
        });
        row->addWidget(done);
        return bar;
    }

private:
    // Gives a reference into the state's own rows, so it holds only until they change. The cards
    // read it while they are built and keep just the texts. The index must lie within the rows.
    const Row &rowAt(int index) const { return s()->datas()[size_t(index)]; }

    // Narrow windows: picture with the strip, name (and 未启用), code and stock, prices.
    QWidget *listCard(int index)
    {
        const Row &row = rowAt(index);
        auto *card = new QWidget();
        auto *line = new QHBoxLayout(card);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto *leading = new QWidget(card);
        auto *leadingColumn = new QVBoxLayout(leading);
        leadingColumn->setContentsMargins(0, 0, 0, 0);
        leadingColumn->setSpacing(0);
        leadingColumn->addWidget(itemLeadingBuilder(index));
        if (QLabel *strip = quantityStrip(s()->goodsQuantity(rowText(row, "id")), leading))
            leadingColumn->addWidget(strip);
        leadingColumn->addStretch(1);
        line->addWidget(leading, 0, Qt::AlignTop);

        auto *texts = new QVBoxLayout();
        texts->setSpacing(3);
        auto *titleRow = new QHBoxLayout();
        auto *name = new QLabel(rowText(row, "name"), card);
        name->setObjectName(QStringLiteral("goodsName"));
        name->setStyleSheet(QStringLiteral("font-size:15px;font-weight:600;"));
        titleRow->addWidget(name, 1);
        // A goods is marked only when its row carries a state and that state reads 0; a row
        // without the field gets no mark.
        if (rowHas(row, "state") && rowInt(row, "state", 1) == 0)
            titleRow->addWidget(WidgetUtil::stoppedWidget(std::nullopt, QStringLiteral("未启用")));
        texts->addLayout(titleRow);
        auto *first = new QHBoxLayout();
        first->addWidget(smallLabel(QStringLiteral("货号: ") + rowText(row, "code"), card));
        first->addStretch(1);
        // Type -1 hides the stock, 1 takes the usable stock and other values take the physical
        // one. Zero is left out but a negative figure is shown, so a physical stock of -4 reads
        // "库存: -4".
        if (s()->showStock() && s()->inputStockType() != -1) {
            const bool usable = s()->inputStockType() == 1;
            const qint64 v = rowInt(row, usable ? "usable_stock" : "stock");
            if (v != 0)
                first->addWidget(smallLabel((usable ? QStringLiteral("可用库存: ") : QStringLiteral("库存: ")) + QString::number(v), card));
        }
        texts->addLayout(first);
        auto *second = new QHBoxLayout();
        second->addWidget(smallLabel(QStringLiteral("吊牌价: ") + rowDecimal(row, "unit_price").toStringAsFixed(2), card));
        // The tag price above is shown without a check, while the wholesale and purchase prices
        // each wait for their own permission, so a user may see one and not the other.
        if (s()->canShowWholePrice())
            second->addWidget(smallLabel(QStringLiteral("批发价: ") + rowDecimal(row, "whole_price").toStringAsFixed(2), card));
        if (s()->canShowPurchasePrice())
            second->addWidget(smallLabel(QStringLiteral("采购价: ") + rowDecimal(row, "purchase_price").toStringAsFixed(2), card));
        second->addStretch(1);
        texts->addLayout(second);
        line->addLayout(texts, 1);
        return card;
    }

    // Wide windows: the strip over a card-wide picture (its right click opens the picture's
    // sheet), code and name, price and stock.
    QWidget *boxCard(int index)
    {
        const Row &row = rowAt(index);
        auto *card = new QWidget();
        card->setObjectName(QStringLiteral("goodsBoxCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // Every card keeps the strip's room, so a chosen goods is as tall as the others.
        if (QLabel *strip = quantityStrip(s()->goodsQuantity(rowText(row, "id")), card)) {
            strip->setFixedHeight(stripHeight());
            column->addWidget(strip);
        } else {
            auto *room = new QWidget(card);
            room->setObjectName(QStringLiteral("quantityStripRoom"));
            room->setFixedHeight(stripHeight());
            column->addWidget(room);
        }
        const QString avatar = rowText(row, "avatar_url");
        WidgetUtil::PictureBoxOptions options;
        options.onLongPress = ImageWidgets::pictureSheetAction(avatar);
        PictureBox *picture = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(avatar), 120, 160, options);
        picture->setObjectName(QStringLiteral("goodsBoxPicture"));
        picture->setFillsWidth();
        column->addWidget(picture);
        // Code and name on two lines, smaller down to 10 pixels where a long name needs it (then
        // cut with an ellipsis), as high on every card; the whole name on the tooltip too.
        const QString name = rowText(row, "code") + QLatin1Char(' ') + rowText(row, "name");
        AutoSizeText::Style style;
        style.fontSize = 13;
        style.minFontSize = 10;
        style.maxLines = 2;
        style.alignment = Qt::AlignLeft | Qt::AlignTop;
        auto *title = new AutoSizeText(name, style, card);
        title->setObjectName(QStringLiteral("goodsName"));
        title->setToolTip(name);
        title->setContentsMargins(5, 0, 5, 0);
        QFont start = title->font();
        start.setPixelSize(13);
        // The height comes from the starting size of 13 pixels, two lines and 2 pixels more, even
        // where the text shrinks. With a line spacing of 17 that is 36 pixels for short and long
        // names alike. The 13 set on the font has to stay equal to style.fontSize.
        title->setFixedHeight(2 * QFontMetrics(start).lineSpacing() + 2);
        column->addWidget(title);
        auto *bottom = new QHBoxLayout();
        bottom->setContentsMargins(5, 0, 5, 5);
        auto *price = new QLabel(QStringLiteral("¥") + s()->cardPrice(row), card);
        price->setObjectName(QStringLiteral("goodsPrice"));
        price->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::primaryColor())));
        bottom->addWidget(price);
        bottom->addStretch(1);
        auto *stock = new QLabel(BillSelectGoodsPageState::stockText(row), card);
        stock->setObjectName(QStringLiteral("goodsStock"));
        bottom->addWidget(stock);
        column->addLayout(bottom);
        return card;
    }
};

} // namespace

// The page class sits in the unnamed namespace, so other code gets the picker through this
// function and sees it as a plain Page.
Page *createBillSelectGoodsPage()
{
    return new BillSelectGoodsPage();
}
