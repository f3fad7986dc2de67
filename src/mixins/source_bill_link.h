#pragma once
// A bill taken from another bill of the same road (a purchase receipt from a purchase order, an
// outbound bill from a distribution bill): goods entered later must be in the source's lines, and
// before saving the quantities are compared with the source's, row by row. The comparison is keyed
// by goods, colour and size, so a large order costs one pass over each side.
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <vector>

class GoodsLines;
class QObject;

struct SourceBillLink {
    QString sourceTitle;         // the source kind in the check's texts ("采购单")
    QString quantityTitle;       // the bill's own column in the difference dialog ("收货")
    QString sourceQuantityTitle; // the source's column ("采购")
    QString dialogTitle;         // "收货明细和采购明细不一致"

    // The dialog's content over the differences; the editor view installs a grid (without one the
    // dialog shows differenceText).
    using DifferenceView = std::function<QObject *(const SourceBillLink &link, std::vector<Row> differences)>;

    // Whether the source's lines hold the goods, its colour, its size and, with both given, a row
    // of that colour and size (over every line of the goods; an empty id is not checked). Raises
    // AppError with the text the user sees otherwise.
    void checkRelateGoods(const Row &sourceDetail, const QString &goodsId, const QString &colorId,
                          const QString &sizeId, const QString &goodsCode) const;
    // While one lives (on this thread), checkRelateGoods finds what a source holds of a goods in an
    // index built once per source and goods instead of scanning the lines per row, so a picked
    // batch is checked in one pass. The sources must not change while it lives.
    class CheckScope
    {
    public:
        CheckScope();
        ~CheckScope();
        CheckScope(const CheckScope &) = delete;
        CheckScope &operator=(const CheckScope &) = delete;
    };

    // The rows whose quantities differ: {goods_id, goods_code, color_id, color_name, size_id,
    // quantity (the bill's), d_quantity (the source's)}, the bill's rows in order first, then the
    // source's rows the bill does not hold. Rows of quantity 0 count on neither side.
    static std::vector<Row> differences(const Row &billDetail, const Row &sourceDetail);
    // The same over the bill's goods entries as they are held (no copy of the lines).
    static std::vector<Row> differences(const std::vector<const Row *> &billEntries, const Row &sourceDetail);
    static std::vector<Row> differences(const GoodsLines &lines, const Row &sourceDetail);

    // The text table of the differences with its 合计 row, as the dialog shows it without a view.
    QString differenceText(const std::vector<Row> &differences) const;

    // The dialog: with mustEqual only 确定, and the save is refused; else 取消 / 继续保存.
    QCoro::Task<bool> confirmDifferences(std::vector<Row> differences, bool mustEqual, DifferenceView view = {}) const;
    // The save's comparison: no difference passes; else the must-equal option (a boolean, unset
    // is false) is read and the dialog decides. A failed option read reaches the caller; once
    // the checks' `token` ended nothing is asked and the save stops.
    QCoro::Task<bool> checkEqual(std::vector<Row> differences, QString mustEqualOption, CancelToken token,
                                 DifferenceView view = {}) const;
};
