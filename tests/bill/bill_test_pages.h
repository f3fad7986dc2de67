#pragma once
// A goods bill editor page for the tests: the customer return notice with the framework's defaults
// and hooks that record what the framework called.
#include "mixins/bill_common_mixin_ex.h"
#include "utils/http/app_error.h"

#include <QStringList>

class TestNoticeState : public BillCommonMixinEx
{
public:
    explicit TestNoticeState(QString kindId = QStringLiteral("customer_return_notice")) : m_kindId(std::move(kindId)) {}
    const BillKind &kind() const override { return BillKinds::get(m_kindId); }

    QStringList hooks;
    bool failInitAfterDoAdd = false;
    Row handedOver; // a map the new bill starts from
    std::function<QCoro::Task<void>(QString)> onChangeDetail;

    QCoro::Task<void> extraInitState() override
    {
        hooks << QStringLiteral("extraInitState");
        co_return;
    }
    QCoro::Task<void> afterReload(Row record) override
    {
        hooks << QStringLiteral("afterReload:") + rowText(record, "id");
        co_return;
    }
    void beforeDoAdd() override { hooks << QStringLiteral("beforeDoAdd"); }
    QCoro::Task<void> initAfterDoAdd() override
    {
        hooks << QStringLiteral("initAfterDoAdd");
        if (failInitAfterDoAdd)
            throw AppError::text(QStringLiteral("仓库未设置"));
        dataItem["bill_date"] = "2026-12-17";
        dataItem["warehouse_id"] = "W1";
        if (handedOver.is_object())
            goods.setSelectedDatasMapData(handedOver);
        co_return;
    }
    QCoro::Task<void> changeDetailDataBase(QString goodsId) override
    {
        hooks << QStringLiteral("changeDetail:") + goodsId;
        if (onChangeDetail)
            co_await onChangeDetail(goodsId);
    }

private:
    QString m_kindId;
};
