#pragma once
// The goods lines of a bill editor, a component either family's page owns: the store
// (goods_lines.h) plus what reaches the server for it (one goods, new prices) and the one-at-a-time
// opening of a line for entry.
#include "mixins/goods_lines.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class BillCommonCore;

struct BillTotals {
    qint64 quantity = 0;
    double amount = 0;
    double unitAmount = 0;
};

// The optional keys of a price refresh besides the customer (null when absent).
struct PriceContext {
    std::optional<QString> shopId;
    std::optional<QString> vipId;
    std::optional<QString> billDate;
};

class BillCommonGoodsMixin
{
public:
    explicit BillCommonGoodsMixin(BillCommonCore &host);
    BillCommonGoodsMixin(const BillCommonGoodsMixin &) = delete;
    BillCommonGoodsMixin &operator=(const BillCommonGoodsMixin &) = delete;

    GoodsLines &lines() { return m_lines; }
    const GoodsLines &lines() const { return m_lines; }

    bool detailChanging = false;

    // The record's lines as they are now (copies).
    Row detailDatas() const { return m_lines.detail(); }
    // "goods.get" of one goods into the map; an entry already there keeps its rows, price,
    // remark and delivery date. A failure reaches the caller and leaves the map as it was.
    QCoro::Task<Row> getGoodsDataByGoodsId(QString goodsId, Row lookupContext);
    // The picker's map replaces the goods; the bill has changed.
    void setSelectedDatasMapData(const Row &orderedMap);
    // A loaded record's lines replace the goods (no change of the bill).
    void loadRecord(const Row &record);
    // Opens one line for entry through the page's hook; a second call while one runs does nothing.
    QCoro::Task<void> changeDetailData(QString goodsId);
    BillTotals totalDatas() const;
    Row getDetailForSave() const { return m_lines.detailForSave(); }
    // New prices for every line ("goods.prices"). Without force asks first (false when declined).
    // A failure is shown and raised.
    QCoro::Task<bool> refreshAllPrice(std::optional<QString> customerId, bool force, QString priceMode,
                                      PriceContext context = {});
    // Whether some row has a quantity (the sizes-as-columns grid needs one).
    bool detailDatasIsEmpty() const { return m_lines.hasQuantities(); }
    void setBillGoodsRemarkContent(const QString &goodsId, const QString &text) { m_lines.setRemark(goodsId, text); }
    QString billGoodsRemark(const QString &goodsId) const { return m_lines.remark(goodsId); }

private:
    BillCommonCore &m_host;
    GoodsLines m_lines;
    bool m_quiet = false;
};
