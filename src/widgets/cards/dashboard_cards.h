#pragma once
// The dashboard card families over DataCardBase: each adds its model and figures.
#include "utils/cards/card_models.h"
#include "widgets/cards/data_card_base.h"

#include <functional>

class CommonFlChart;

// Retail sales of one period (sales amount, gross profit and margin, comparisons).
class SalesDataCard : public DataCardBase
{
    Q_OBJECT
public:
    static SalesDataCard *fromJson(const Row &settings, double height, QWidget *parent = nullptr);
    const SalesDataModel &model() const { return m_model; }

protected:
    SalesDataCard(DataCardSettings settings, double height, QWidget *parent);
    void applyData(const Row &data) override { m_model = SalesDataModel::fromJson(data); }
    void applyEmpty() override { m_model = {}; }
    QWidget *buildFigures() override;

    SalesDataModel m_model;
    double m_height;
};

// Retail sales of one period for all goods or one brand or category picked on the card.
class GoodsClassSalesDataCard : public SalesDataCard
{
    Q_OBJECT
public:
    static GoodsClassSalesDataCard *fromJson(const Row &settings, QWidget *parent = nullptr);
    Row requestBody() const override;
    QString selectedClassName() const { return m_className; }
    QCoro::Task<void> selectClass();

protected:
    GoodsClassSalesDataCard(DataCardSettings settings, QString classKind, QWidget *parent);
    void addTitleControls(QHBoxLayout *row) override;
    QWidget *buildFigures() override;

    QString m_kind;
    QString m_classId = QStringLiteral("^#_all_#^");
    QString m_className = QStringLiteral("全部");
    QWidget *m_selector = nullptr;
};

// Goods stock totals in a grid of nine figures; optionally one brand or category.
class GoodsStockDataCard : public GoodsClassSalesDataCard
{
    Q_OBJECT
public:
    static GoodsStockDataCard *fromJson(const Row &settings, QWidget *parent = nullptr);
    const Row &cardData() const { return m_data; }

protected:
    GoodsStockDataCard(DataCardSettings settings, QString classKind, QWidget *parent);
    void applyData(const Row &data) override;
    void applyEmpty() override { m_data = Row::object(); }
    QWidget *buildFigures() override;

    Row m_data = Row::object();
};

// Member figures of a period; foldable on the shop member report.
class VipTotalDataCard : public DataCardBase
{
    Q_OBJECT
public:
    static VipTotalDataCard *fromJson(const Row &settings, const Row &filter = Row::object(), QWidget *parent = nullptr);
    const VipTotalDataModel &model() const { return m_model; }

protected:
    VipTotalDataCard(DataCardSettings settings, bool showVipAmount, const Row &filter, QWidget *parent);
    void applyData(const Row &data) override { m_model = VipTotalDataModel::fromJson(data); }
    void applyEmpty() override { m_model = {}; }
    QWidget *buildFigures() override;
    QWidget *buildFolded() override;

    VipTotalDataModel m_model;
    bool m_showVipAmount;
};

// The server-laid-out card: one headline figure and a row of secondary ones, with the
// "data_hidden" eye. Loads at once.
class AnalysisCard1 : public DataCardBase
{
    Q_OBJECT
public:
    // settings: queryApi, helpText, onTap, height (210 when absent).
    static AnalysisCard1 *fromJson(const Row &settings, QWidget *parent = nullptr);
    bool isHidden() const { return m_hidden; }
    void toggleHidden();
    // The value text of an item ("******" when hidden; "double3": two decimals grouped).
    QString dataText(const Row &item) const;

protected:
    AnalysisCard1(DataCardSettings settings, double height, QWidget *parent);
    void applyData(const Row &data) override;
    void applyEmpty() override { m_data = Row::object(); }
    QWidget *buildFigures() override;
    bool loadAtOnce() const override { return true; }

    Row m_data;
    bool m_hidden = false;
    double m_height;
};

// Seven days of one figure as a line with every point labelled.
class LineChartCard : public DataCardBase
{
    Q_OBJECT
public:
    static LineChartCard *fromJson(const Row &settings, QWidget *parent = nullptr);
    const Row &rows() const { return m_rows; }
    std::optional<std::pair<double, double>> range() const { return m_range; }
    // The chart configuration drawn for the current rows.
    Row chartConfig() const;
    CommonFlChart *chart() const { return m_chart; }

protected:
    LineChartCard(DataCardSettings settings, QString xField, QString yField, double height, QWidget *parent);
    void applyData(const Row &data) override;
    void applyEmpty() override;
    QWidget *buildFigures() override;

    QString m_xField, m_yField;
    double m_height;
    Row m_rows = Row::array();
    std::optional<std::pair<double, double>> m_range;
    CommonFlChart *m_chart = nullptr;
};

// One shop's retail performance; built by the shop sales report for each of its rows
// (fromJson(key, settings, filter)) or loading by itself from queryApi.
class ShopSalesDataCard : public DataCardBase
{
    Q_OBJECT
public:
    using PayInfoLoader = std::function<QCoro::Task<Row>()>;
    // `key` is accepted for the report's call shape; a new card is a new load.
    static ShopSalesDataCard *fromJson(const QString &key, const Row &settings, const Row &filter = Row::object(),
                                       QWidget *parent = nullptr);
    const ShopSalesDataModel &model() const { return m_model; }
    void setPayInfoLoader(PayInfoLoader loader) { m_loadPayInfo = std::move(loader); rebuild(); }
    const Row &filter() const { return m_filter; }

protected:
    ShopSalesDataCard(DataCardSettings settings, const Row &settings0, const Row &filter, QWidget *parent);
    void applyData(const Row &data) override { m_model = ShopSalesDataModel::fromJson(data); }
    void applyEmpty() override { m_model = {}; }
    QWidget *buildFigures() override;
    QWidget *buildFolded() override;
    QWidget *actions(QWidget *parent);
    QString displayTitle() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QCoro::Task<void> loadPayInfo();
    void openReport(const QString &route);

    ShopSalesDataModel m_model;
    Row m_filter;
    bool m_showNongiveawayqty, m_showGrossProfit, m_showSalesPayInfo, m_showVipStorePayInfo;
    PayInfoLoader m_loadPayInfo;
    Row m_payInfo;
};

// What a bill card with a goods strip shows: a shop's retail bill or a purchase bill.
struct BillStripCardTexts {
    QString title, titleRight;                 // the title row's two ends
    QString date;
    QString foldQuantityLabel, foldAmountLabel; // "销售数: ", "销售额: "
    Row quantity, amount;                      // null: 0 folded, " - " unfolded
    Row goods = Row::array();                  // {avatar_url, code, id}
    QString bottomLeft;                        // under the strip, left of the date
};

// A bill's card: folded one line (date, quantity, amount); unfolded the goods pictures in a
// sideways strip, the totals beside it and a line under it. Never loads; a tap runs onTap.
class BillStripDataCard : public DataCardBase
{
    Q_OBJECT
public:
    static BillStripDataCard *make(BillStripCardTexts texts, const Row &settings, const Row &filter = Row::object(),
                                   QWidget *parent = nullptr);
    const BillStripCardTexts &texts() const { return m_texts; }

protected:
    BillStripDataCard(DataCardSettings settings, BillStripCardTexts texts, const Row &filter, QWidget *parent);
    static DataCardSettings stripSettings(const Row &settings);
    void applyData(const Row &) override {}
    void applyEmpty() override {}
    bool figuresGiven() const override { return true; }
    QWidget *buildFigures() override;
    QWidget *buildFolded() override;
    void addTitleControls(QHBoxLayout *row) override;

    BillStripCardTexts m_texts;
};

// One retail bill of a shop.
class ShopBillDataCard : public BillStripDataCard
{
    Q_OBJECT
public:
    static ShopBillDataCard *fromJson(const QString &key, const Row &settings, const Row &filter = Row::object(),
                                      QWidget *parent = nullptr);
    const ShopBillDataModel &model() const { return m_model; }

protected:
    ShopBillDataCard(DataCardSettings settings, ShopBillDataModel model, const Row &filter, QWidget *parent);

    ShopBillDataModel m_model;
};
