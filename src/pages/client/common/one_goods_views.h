#pragma once
// The views of the one-goods tabs: the movement table (search row and one card per party with its
// colour-by-size table), its four wrappers, and the retail overview.
#include "mixins/one_goods_views.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QWidget>

class CardColumns;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

class OneGoodsDetailWidget : public QWidget
{
    Q_OBJECT
public:
    OneGoodsDetailWidget(const QString &goodsId, OneGoodsDetailDef def, QWidget *parent = nullptr);
    OneGoodsDetailState *state() const { return m_state; }
    QLineEdit *searchEdit() const { return m_search; }
    // The widget the cards stand in; only the cards in and near the view exist.
    QWidget *body() const;
    // Cards placed (one per group), cards built now, a built card (else nullptr), the scroll area.
    int cardCount() const;
    int builtCardCount() const;
    QWidget *cardOf(int row) const;
    QScrollArea *cardArea() const;

    // The four wrappers.
    static OneGoodsDetailWidget *purchase(const QString &goodsId, const Row &requestParams = Row::object());
    static OneGoodsDetailWidget *sales(const QString &goodsId, const Row &requestParams = Row::object());
    static OneGoodsDetailWidget *stock(const QString &goodsId);
    static OneGoodsDetailWidget *wholeSales(const QString &goodsId, const Row &requestParams = Row::object());

private:
    void rebuild();
    QWidget *buildCard(int row);

    OneGoodsDetailState *m_state;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    CardColumns *m_cards = nullptr;
    QLabel *m_status = nullptr; // loading or the error, under the (then no) cards
    int m_modeRow = -1;         // the card whose display mode is being switched
};

class OneGoodsRetailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OneGoodsRetailWidget(const QString &goodsId, QWidget *parent = nullptr);
    ~OneGoodsRetailWidget() override;
    OneGoodsRetailState *state() const { return m_state; }
    // The filter bar's tap: the filter panel; a confirmed choice reloads.
    QCoro::Task<void> openFilter();

private:
    void rebuild();

    OneGoodsRetailState *m_state;
    QVBoxLayout *m_bodyLayout = nullptr;
public:
    // The widget's own waits (its filter panel) end with it.
    const OwnLife life{this};
};
