/*
 * Supplies the page states that the detail view tests hand to a DetailPage. The brand state
 * carries its own form: a loaded record goes into the fields, the state value and the picture
 * address, and saving gathers the same parts back into one request body. The shop fee state only
 * answers questions about itself and declares no fields.
 */
#pragma once
// Two record pages declared the way real pages are: a brand page with page-defined fields and
// a picture, and a shop fee page whose form comes from the server's detail UI configuration.
#include "mixins/detail_page_state_mixin.h"
#include "mixins/simple_detail_page_state_mixin.h"
#include "utils/text/validator_util.h"

class TestBrandState : public DetailPageStateMixin
{
public:
    // Requests are named after this, as in brand.set and brand.del, so the tests' request checks
    // depend on it.
    QString entityName() const override { return QStringLiteral("brand"); }
    QString addTitle() const override { return QStringLiteral("新增品牌"); }
    QString setTitle() const override { return QStringLiteral("编辑品牌"); }
    QString viewTitle() const override { return QStringLiteral("品牌详情"); }

    QList<NamedFieldConfig> fieldConfigList() const override
    {
        DetailFieldConfig code;
        code.labelText = QStringLiteral("编码");
        code.maxLength = 20;
        code.readOnlyBySet = true;
        code.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 20, QStringLiteral("编码")); };
        DetailFieldConfig name;
        name.labelText = QStringLiteral("名称");
        // The maximum comes before the minimum: an emptied name fails with the message naming 1
        // and 20, and nothing is posted.
        name.validatorFunc = [](const QString &t) {
            return ValidatorUtil::lengthBetween(t, 20, QString(), 1, QStringLiteral("名称"));
        };
        DetailFieldConfig remark;
        remark.labelText = QStringLiteral("备注");
        return {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}, {QStringLiteral("remark"), remark}};
    }
    QStringList formFields() const override { return {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("remark")}; }

    QCoro::Task<void> afterReload(Row record) override
    {
        // The virtual formFields() decides what is filled, so a subclass with another list needs
        // no reload of its own.
        setRowWidgetValue(record, formFields());
        state = int(rowInt(record, "state"));
        avatarUrl = rowText(record, "avatar_url");
        co_return;
    }

    QCoro::Task<std::optional<Row>> getSavePostData() override
    {
        QStringList fields = formFields();
        Row values = fieldTexts(fields);
        // Added after fieldTexts() has run, because state comes from the member and not from a
        // text field; switched off, it posts as the number 0.
        fields << QStringLiteral("state");
        values["state"] = state;
        const QString uploadName = QStringLiteral("品牌头像");
        // A false result gives up the whole body, so no record is built without its picture step.
        if (!(co_await appendAvatar(fields, values, uploadName)))
            co_return std::nullopt;
        co_return saveBody(fields, values);
    }
};

class TestShopFeeState : public SimpleDetailPageStateMixin
{
public:
    // The form configuration is looked up under this name, as shop_fee_detail_ui.get.
    QString entityName() const override { return QStringLiteral("shop_fee"); }
    QString title() const override { return QStringLiteral("门店费用"); }
    QString displayKey() const override { return QStringLiteral("code"); }
    bool auditEnabled() const override { return true; }
    bool draftOnly() const override { return true; }
};
