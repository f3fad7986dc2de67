#pragma once
// The per-account client configuration from "config.get": price captions, the price fields of
// the bill pages' price menus, default price fields and a few flags. Loaded once per account set.
#include "utils/row.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

class ClientConfig
{
public:
    // Price field -> caption.
    static inline QMap<QString, QString> priceNames = {
        {QStringLiteral("unit_price"), QStringLiteral("吊牌价")},
        {QStringLiteral("retail_price"), QStringLiteral("零售价")},
        {QStringLiteral("puprice"), QStringLiteral("铺货价")},
        {QStringLiteral("qiprice"), QStringLiteral("期货价")},
        {QStringLiteral("whole_price"), QStringLiteral("批发价")},
        {QStringLiteral("last_outbound_price"), QStringLiteral("上次出货价")},
        {QStringLiteral("purchase_price"), QStringLiteral("采购价")},
        {QStringLiteral("last_purchase_price"), QStringLiteral("上次采购价")},
    };
    static inline QStringList saleOutboundMenuPrices = {
        QStringLiteral("unit_price"), QStringLiteral("buprice"),     QStringLiteral("puprice"),
        QStringLiteral("qiprice"),    QStringLiteral("whole_price"), QStringLiteral("last_outbound_price")};
    static inline QStringList saleInboundReturnMenuPrices = saleOutboundMenuPrices;
    static inline QStringList purchaseInboundMenuPrices = {
        QStringLiteral("unit_price"), QStringLiteral("purchase_price"), QStringLiteral("last_purchase_price")};
    static inline QStringList purchaseOutboundReturnMenuPrices = purchaseInboundMenuPrices;
    static inline QStringList purchaseMenuPrices = {QStringLiteral("unit_price"), QStringLiteral("purchase_price")};
    static inline QString saleOutboundDefaultPrice = QStringLiteral("puprice");
    static inline QString saleInboundReturnDefaultPrice = QStringLiteral("puprice");
    static inline bool customerAbbrevAsName = false;
    static inline QString wxvipQrcodeJumpUrl;
    static inline bool notBalancePriceGetFromGoods = false;
    // 0 or less: the bill preview has no fixed width.
    static inline int billPreviewVerticalWidth = 0;
    static inline int billPreviewHorizontalWidth = 0;
    static inline bool configLoaded = false;

    // Asks "config.get" unless loaded for this account set. A value of the wrong type raises
    // AppError: the values before it are set, the rest keep theirs and the next call asks again.
    static QCoro::Task<void> initConfig();
};

// The name under which a customer row is shown and taken by the pages that pick one: its
// "abbrev" when the configuration says so and the row has one, else its "name".
QString customerDisplayName(const Row &row);
