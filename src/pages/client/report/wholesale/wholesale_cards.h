#pragma once
// The cards of the wholesale reports: the goods card of the best and slow sellers, the goods
// purchase-sales-stock card, the two bill cards and the per-customer analysis card. Their texts
// come from the pure builders below (number forms differ per spot: a goods row shows the reply's
// own text, a folded bill card and the analysis card group thousands).
#include "widgets/cards/report_fold_card.h"

#include <QPointer>

namespace WholesaleCardTexts {

// The reply's own text of a figure: a number as sent (100.0 stays 100.0), a text as it is, and
// `missing` when the row lacks it.
QString rawFigure(const Row &row, const char *key, const QString &missing = QStringLiteral("0"));

// Best sellers (dataType 0) and slow sellers (1): folded supplier/stock and sales with the days
// on sale or without sale; unfolded also brand, dates, outbound and returns.
ReportCardContent pfGoods(const Row &row, int dataType, bool folded);
// Purchase-sales-stock: folded supplier/stock and owed/sold; unfolded the quantity block and,
// when money may be shown, the "金额" caption and nine amounts.
ReportCardContent pfGoodsPsi(const Row &row, bool canShowMoney, bool folded);
// A bill: folded date, quantity and amount grouped ("销售数: " or "退货数: "); unfolded the
// quantity and amount as sent (" - " when absent), then salesman and date.
ReportCardContent wholesalesBill(const Row &row, bool isReturn, bool folded);
// A customer's wholesale summary, every figure grouped; dates " - " when absent.
ReportCardContent wholesalesAnalyse(const Row &row, bool folded);
// The analysis card's badge: ordidx, or " - " without one.
QString analyseRank(const Row &row);

} // namespace WholesaleCardTexts

// The goods picture of report goods cards (50 x 50; a tap previews the server picture).
QWidget *reportGoodsPicture(const QString &avatarUrl);
// The strip of goods thumbnails of an unfolded bill card (68 high, scrolling sideways).
QWidget *billGoodsStrip(const Row &goods);

// PfGoodsDataCard, PfGoodsPsiDataCard, WholesalesBillDataCard and WholesalesReturnBillDataCard are
// fold cards; these build their declarations from a row and the header filter.
namespace WholesaleCards {
ReportFoldCardDecl pfGoodsCard(const Row &row, int dataType, const Row &headerFilter);
// The card starts as the display mode says, like its siblings.
ReportFoldCardDecl pfGoodsPsiCard(const Row &row, bool canShowMoney, const Row &headerFilter);
// `detailRoute`: the bill page a tap opens with {"id": the row's id}.
ReportFoldCardDecl wholesalesBillCard(const Row &row, bool isReturn, const Row &headerFilter, const QString &detailRoute);
} // namespace WholesaleCards

// The analysis card: the given row, or the figures of its own query through the card base (the
// newest request decides what is shown). Unfolded, three buttons open the customer's statement
// and its bill reports for the header's period.
class WholesalesDataCard : public DataCardBase
{
    Q_OBJECT
public:
    // settings: "data", "title", "reloadIcon", "queryApi", "queryParams", "reloadWhenTapTitle",
    // "color", "titleColor", "errorTextColor", "onTap"; headerFilter: the report's choices.
    static WholesalesDataCard *fromJson(const Row &settings, const Row &headerFilter, QWidget *parent = nullptr);
    WholesalesDataCard(DataCardSettings settings, const Row &headerFilter, QWidget *parent = nullptr);

    const Row &shownData() const { return m_shown; }
    QString titleText() const { return displayTitle(); }
    QString rankText() const;
    QStringList shownLines() const;
    // The arguments of each button: 应收对账单, 批发销售单, 批发退货单.
    Row actionArguments(int index) const;
    static const QStringList &actionRoutes();

protected:
    void applyData(const Row &data) override;
    void applyEmpty() override;
    QWidget *buildFigures() override;
    QWidget *buildFolded() override;
    void addTitleControls(QHBoxLayout *row) override;
    QString displayTitle() const override;
    bool loadAtOnce() const override { return settings().queryApi.isEmpty(); }

private:
    QWidget *actionRow();

    Row m_filter;
    Row m_shown = Row::object();
    QLabel *m_badge = nullptr;
    QPointer<QWidget> m_extraActions;
};
