#pragma once
// The views of the one-goods tabs: the movement table (search row and one card per party with its
// colour-by-size table), its four wrappers, and the retail overview.
#include "mixins/one_goods_views.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;
class QLineEdit;

class OneGoodsDetailWidget : public QWidget
{
    Q_OBJECT
public:
    OneGoodsDetailWidget(const QString &goodsId, OneGoodsDetailDef def, QWidget *parent = nullptr);
    OneGoodsDetailState *state() const { return m_state; }
    QLineEdit *searchEdit() const { return m_search; }
    QWidget *body() const { return m_body; }

    // The four wrappers.
    static OneGoodsDetailWidget *purchase(const QString &goodsId, const Row &requestParams = Row::object());
    static OneGoodsDetailWidget *sales(const QString &goodsId, const Row &requestParams = Row::object());
    static OneGoodsDetailWidget *stock(const QString &goodsId);
    static OneGoodsDetailWidget *wholeSales(const QString &goodsId, const Row &requestParams = Row::object());

private:
    void rebuild();

    OneGoodsDetailState *m_state;
    QLineEdit *m_search = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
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
};
