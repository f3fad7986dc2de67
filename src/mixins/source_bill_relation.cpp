#include "mixins/source_bill_relation.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/goods_lines.h"
#include "mixins/page_post.h"
#include "mixins/record_page_state.h"
#include "utils/http/app_error.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"

#include <QHash>
#include <QPointer>
#include <QSet>

SourceBillRelation::SourceBillRelation(BillCommonMixinEx *page, SourceBillDecl decl)
    : QObject(page)
    , m_page(page)
    , m_decl(std::move(decl))
{
}

QString SourceBillRelation::mode() const
{
    return m_page->sourceRelateMode().value_or(relateMode);
}

bool SourceBillRelation::linked() const { return !rowText(m_page->dataItem, toStd(m_decl.idKey)).isEmpty(); }

bool SourceBillRelation::fieldShown() const
{
    return !rowText(m_page->dataItem, toStd(m_decl.codeKey)).isEmpty() || (m_page->editable && offered());
}

QCoro::Task<bool> SourceBillRelation::readRelateMode(bool raiseFailure)
{
    QPointer<SourceBillRelation> self(this);
    const CancelToken token = m_page->pageToken();
    // The relation is its page's part: its waits end with the page.
    const PageLife life = m_page->life;
    const QString modeId = m_page->kind().option("relate_mode");
    const QStringList ids{modeId};
    try {
        const QHash<QString, Row> contents = co_await life(OptionSetting::getOptionContents(ids));
        if (!self)
            co_return false;
        relateMode = jsonText(contents.value(modeId));
        relateModeRead = true;
        m_page->repaint();
        co_return true;
    } catch (...) {
        life.rethrowIfGone();
        // A save's check says it as the save does.
        if (raiseFailure)
            throw;
        // Unknown, the must-relate check cannot be made: the user is told, and a save asks again.
        if (self && !token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

void SourceBillRelation::startReadingRelateMode()
{
    // Nothing waits for the relate mode: the bill may show first, the source's row follows with
    // the repaint.
    RecordPageState::start([](QPointer<SourceBillRelation> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const PageLife life = self->m_page->life;
        co_await life(self->readRelateMode());
    }(QPointer<SourceBillRelation>(this)));
}

namespace {

QString kindNamed(const SourceBillDecl &decl, const BillCommonMixinEx &page)
{
    return decl.forKind.isEmpty() ? page.appId() : decl.forKind;
}

QString excludeKey(const QString &kind) { return QStringLiteral("exclude_") + kind + QStringLiteral("_id"); }

Row filterValue(const Row &bill, const SourceFilterKey &key)
{
    if (key.value == SourceFilterKey::Value::Text)
        return Row(toStd(rowText(bill, toStd(key.billKey))));
    return rowValue(bill, toStd(key.billKey));
}

} // namespace

QCoro::Task<void> SourceBillRelation::select()
{
    if (!m_page->editable || (m_decl.picksOnlyUnderRelateMode && !offered()))
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    QPointer<SourceBillRelation> self(this);
    const PageLife life = m_page->life;
    const QString kind = kindNamed(m_decl, *m_page);
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (const QString current = rowText(m_page->dataItem, toStd(m_decl.idKey)); !current.isEmpty())
        selected.push_back(toStd(current));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    filter["for"] = toStd(kind);
    for (const SourceFilterKey &key : m_decl.filterKeys) {
        if (key.value == SourceFilterKey::Value::WhenSet && rowText(m_page->dataItem, toStd(key.billKey)).isEmpty())
            continue;
        filter[toStd(key.filterKey)] = filterValue(m_page->dataItem, key);
    }
    filter[toStd(excludeKey(kind))] = toStd(m_page->id);
    args["filter"] = std::move(filter);
    const std::optional<Row> picked = co_await life(nav->push(m_decl.pickerRoute, std::move(args)));
    if (!self || !picked || !picked->is_object())
        co_return;
    const QString sourceId = rowText(*picked, "id");
    if (sourceId.isEmpty())
        co_return;
    // The bill's own lines go only once the source has been read (the take-over replaces them).
    co_await life(load(sourceId, true));
}

namespace {

struct SourceRead {
    Row source;
    bool importDetail = false;
    bool refreshPrice = false;
};

QCoro::Task<SourceRead> readSource(QPointer<BillCommonMixinEx> page, SourceBillDecl::ReadBody form, QString kind,
                                   QString method, QString importOption, QString priceOption, QString sourceId, bool import,
                                   PageLife life)
{
    SourceRead r;
    if (!page)
        throw AppError::cancelled();
    Row body = Row::object();
    body["id"] = toStd(sourceId);
    if (form == SourceBillDecl::ReadBody::ForAndExclude) {
        body["extra"] = Row::object();
        body["extra"]["for"] = toStd(kind);
        body["extra"][toStd(excludeKey(kind))] = toStd(page->id);
    } else if (form == SourceBillDecl::ReadBody::Target) {
        body["target"] = toStd(kind);
    }
    QCoro::Task<Row> request = postWithPageToken(life.token(), method, std::move(body));
    r.source = co_await life(std::move(request));
    if (!r.source.is_object())
        r.source = Row::object();
    if (import) {
        const std::optional<bool> detail = co_await life(OptionSetting::getOptionSettingContentBool(importOption));
        r.importDetail = detail.value_or(false);
        if (!priceOption.isEmpty()) {
            const std::optional<bool> refresh = co_await life(OptionSetting::getOptionSettingContentBool(priceOption));
            r.refreshPrice = refresh.value_or(false);
        }
    }
    co_return r;
}

} // namespace

QCoro::Task<bool> SourceBillRelation::load(QString sourceId, bool import)
{
    QPointer<SourceBillRelation> self(this);
    const PageLife life = m_page->life;
    const quint64 serial = ++m_serial;
    const QString priceOption =
        m_decl.refreshPriceOption.isEmpty() ? QString() : m_page->kind().option(m_decl.refreshPriceOption.toLatin1().constData());
    auto reading = [page = QPointer<BillCommonMixinEx>(m_page), form = m_decl.readBody, kind = kindNamed(m_decl, *m_page),
                    method = m_decl.sourceAppId + QStringLiteral(".get"), importOption = m_page->kind().option("relate_import_detail"),
                    priceOption, sourceId, import](const PageLife &through) {
        return readSource(page, form, kind, method, importOption, priceOption, sourceId, import, through);
    };
    const WaitText words("正在读取来源单据…");
    std::optional<SourceRead> got = co_await life(Util::execRead(life, words, std::move(reading)));
    // A reply for a bill the page no longer holds, or overtaken by a later load, is dropped.
    if (!got || !self || serial != m_serial)
        co_return false;
    if (import)
        pricesAfterTakeOver = got->refreshPrice;
    apply(std::move(got->source), import, got->importDetail);
    if (!import)
        co_return true;
    co_await life(m_page->afterSourceTaken());
    // After a take-over the reference is fetched once more, as after every load while editing.
    if (m_decl.readsAgainAfterTakeOver && self && m_page->editable)
        co_await life(load(rowText(m_page->dataItem, toStd(m_decl.idKey)), false));
    co_return true;
}

void SourceBillRelation::apply(Row source, bool import, bool importDetail)
{
    sourceData = source.is_object() ? std::move(source) : Row::object();
    if (!import) {
        m_page->repaint();
        return;
    }
    Row &bill = m_page->dataItem;
    bill[toStd(m_decl.idKey)] = toStd(rowText(sourceData, "id"));
    bill[toStd(m_decl.codeKey)] = toStd(rowText(sourceData, "code"));
    for (const auto &[billKey, sourceKey] : m_decl.takenKeys)
        bill[toStd(billKey)] = toStd(rowText(sourceData, toStd(sourceKey)));
    if (m_decl.takeLines == SourceBillDecl::TakeLines::AsRecord) {
        Row lines = Row::object();
        if (importDetail) {
            lines["detail"] = rowValue(sourceData, "detail").is_array() ? rowValue(sourceData, "detail") : Row::array();
            lines["sizes"] = rowValue(sourceData, "sizes").is_array() ? rowValue(sourceData, "sizes") : Row::array();
            lines["size_count"] = rowValue(sourceData, "size_count");
        }
        m_page->goods.loadRecord(lines);
    } else {
        // The source's goods (or none) replace the bill's: goods entered before the pick would
        // otherwise come back at the next rebuild of the lines. Each line is copied once, straight
        // into the store (no map of them in between: a large order is copied once, not twice), and
        // the store tells of the change once, as a replacement of the whole map does. A later
        // entry of the same goods takes the earlier one's place.
        GoodsLines &lines = m_page->goods.lines();
        std::function<void()> notify = std::exchange(lines.onChanged, nullptr);
        lines.replaceAll(Row::object());
        // The source's size groups join the bill's, so its lines keep the source's columns.
        if (importDetail)
            lines.takeSizes(rowValue(sourceData, "sizes"));
        if (importDetail)
            for (const Row &e : rowValue(sourceData, "detail"))
                if (e.is_object())
                    lines.put(GoodsLines::trimmedId(rowValue(e, "id")), e);
        lines.onChanged = std::move(notify);
        if (lines.onChanged)
            lines.onChanged();
    }
    m_page->dataChanged = true;
    m_page->repaint();
}

void SourceBillRelation::refreshWhileEditing()
{
    if (m_page->editable && linked())
        RecordPageState::start(load(rowText(m_page->dataItem, toStd(m_decl.idKey)), false));
}

void SourceBillRelation::checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                                          const QString &goodsCode) const
{
    if (!linked())
        return;
    m_decl.link.checkRelateGoods(rowValue(sourceData, "detail"), goodsId, colorId, sizeId, goodsCode);
}

void SourceBillRelation::checkPicked(const Row &picked) const
{
    if (!linked() || !picked.is_object())
        return;
    // The source is indexed once for the whole pick.
    const SourceBillLink::CheckScope scope;
    const Row &detail = rowValue(sourceData, "detail");
    for (const auto &[key, entry] : picked.items()) {
        Q_UNUSED(key);
        const QString goodsId = rowText(entry, "id");
        if (goodsId.isEmpty())
            continue;
        for (const Row &r : rowValue(entry, "detail"))
            if (rowInt(r, "quantity") != 0)
                m_decl.link.checkRelateGoods(detail, goodsId, rowText(r, "color_id"), rowText(r, "size_id"), rowText(entry, "code"));
    }
}

bool SourceBillRelation::checkReference() const
{
    if (mustRelate() && !linked()) {
        MessageUtil::showToast(m_decl.mustRelateText);
        return false;
    }
    return true;
}

std::vector<Row> SourceBillRelation::differingRows() const
{
    if (!linked())
        return {};
    return SourceBillLink::differences(m_page->goods.lines(), rowValue(sourceData, "detail"));
}

QCoro::Task<bool> SourceBillRelation::compare(CancelToken token)
{
    if (token.isCancelled())
        co_return false;
    if (!linked())
        co_return true;
    // Made apart from the co_await: no temporary holding the rows lives in the awaited expression.
    QCoro::Task<bool> check = m_decl.link.checkEqual(differingRows(), m_page->kind().option("relate_check_equal"), token,
                                                     m_page->goods.differenceGridView);
    co_return co_await m_page->life(std::move(check));
}

// ---- the kinds taken from a source bill ----

namespace {

using F = SourceFilterKey::Value;

QList<std::pair<QString, QString>> sameKeys(std::initializer_list<const char *> keys)
{
    QList<std::pair<QString, QString>> taken;
    for (const char *key : keys)
        taken.append({QString::fromLatin1(key), QString::fromLatin1(key)});
    return taken;
}

// What a relation names after its source: the source kind read by "<kind>.get" and listed by
// its picker route, the bill's keys "<ref>_id" and "<ref>_code", the relate modes "relate_<ref>" and
// "must_relate_<ref>", and the save's refusal "必须引用" + the source's title.
SourceBillDecl source(const char *sourceAppId, const char *ref, const char *pickerRoute, SourceBillLink link)
{
    SourceBillDecl d;
    const QString r = QString::fromLatin1(ref);
    d.sourceAppId = QString::fromLatin1(sourceAppId);
    d.idKey = r + QStringLiteral("_id");
    d.codeKey = r + QStringLiteral("_code");
    d.pickerRoute = QString::fromLatin1(pickerRoute);
    d.relateValue = QStringLiteral("relate_") + r;
    d.mustRelateValue = QStringLiteral("must_relate_") + r;
    d.mustRelateText = QStringLiteral("必须引用") + link.sourceTitle;
    d.link = std::move(link);
    return d;
}

SourceBillLink texts(const char *sourceTitle, const char *quantityTitle, const char *sourceQuantityTitle, const char *dialogTitle)
{
    return SourceBillLink{QString::fromUtf8(sourceTitle), QString::fromUtf8(quantityTitle), QString::fromUtf8(sourceQuantityTitle),
                          QString::fromUtf8(dialogTitle)};
}

QHash<QString, SourceBillDecl> buildSources()
{
    QHash<QString, SourceBillDecl> t;

    // The outbound from a distribution bill (and the company outbound from a company distribution,
    // under the plain kind's names): the distribution's header, its goods by option.
    SourceBillDecl distribute = source("sale_distribute", "distribute", "/client_sale_distribute_list",
        texts("配货单", "出货", "配货", "出货明细和配货明细不一致"));
    distribute.forKind = QStringLiteral("sale_outbound");
    distribute.takenKeys = sameKeys({"warehouse_id", "warehouse_code", "warehouse_name", "customer_id", "customer_code",
                                     "customer_name", "salesman_id", "salesman_name", "freight_mode_id",
                                     "freight_mode_name", "remark"});
    distribute.filterKeys = {{QStringLiteral("warehouse_id"), QStringLiteral("warehouse_id")},
                             {QStringLiteral("customer_id"), QStringLiteral("customer_id")}};
    distribute.takeLines = SourceBillDecl::TakeLines::IntoMap;
    distribute.picksOnlyUnderRelateMode = true;
    t.insert(QStringLiteral("sale_outbound"), distribute);

    // The distribution from a sales order: the order's customer, salesman and remark (its freight
    // and outbound modes stay the bill's: the order keeps an outbound-mode word as its order type,
    // which is no freight mode); the orders asked for are the customer's once one is chosen.
    SourceBillDecl order = source("order", "order", "/client_order_list",
        texts("订货单", "配货", "订货", "配货明细和订货明细不一致"));
    order.forKind = QStringLiteral("sale_distribute");
    order.takenKeys = sameKeys({"customer_id", "customer_code", "customer_name", "salesman_id", "salesman_name", "remark"});
    order.filterKeys = {{QStringLiteral("customer_id"), QStringLiteral("customer_id"), F::WhenSet}};
    order.readBody = SourceBillDecl::ReadBody::ForAndExclude;
    order.takeLines = SourceBillDecl::TakeLines::IntoMap;
    order.picksOnlyUnderRelateMode = true;
    t.insert(QStringLiteral("sale_distribute"), order);

    // The purchase receipt from a purchase order of its supplier.
    SourceBillDecl purchase = source("purchase", "purchase", "/client_purchase_list",
        texts("采购单", "收货", "采购", "收货明细和采购明细不一致"));
    purchase.forKind = QStringLiteral("purchase_inbound");
    purchase.takenKeys = sameKeys({"supplier_id", "supplier_code", "supplier_name"});
    purchase.filterKeys = {{QStringLiteral("supplier_id"), QStringLiteral("supplier_id"), F::Text}};
    purchase.readBody = SourceBillDecl::ReadBody::ForAndExclude;
    purchase.takeLines = SourceBillDecl::TakeLines::IntoMap;
    purchase.picksOnlyUnderRelateMode = true;
    t.insert(QStringLiteral("purchase_inbound"), purchase);

    // The warehouse move-in from the move-out between its two warehouses.
    SourceBillDecl moveOut = source("warehouse_moveout", "moveout", "/client_warehouse_moveout_list",
        texts("调出单", "调入", "调出", "调入明细和调出明细不一致"));
    moveOut.forKind = QStringLiteral("warehouse_movein");
    moveOut.takenKeys = sameKeys({"out_warehouse_id", "out_warehouse_code", "out_warehouse_name", "in_warehouse_id",
                                  "in_warehouse_code", "in_warehouse_name", "salesman_id", "salesman_name",
                                  "freight_mode_id", "freight_mode_name", "remark"});
    moveOut.filterKeys = {{QStringLiteral("out_warehouse_id"), QStringLiteral("out_warehouse_id")},
                          {QStringLiteral("in_warehouse_id"), QStringLiteral("in_warehouse_id")}};
    moveOut.readBody = SourceBillDecl::ReadBody::Target;
    moveOut.takeLines = SourceBillDecl::TakeLines::IntoMap;
    moveOut.picksOnlyUnderRelateMode = true;
    t.insert(QStringLiteral("warehouse_movein"), moveOut);

    // The wholesale return from the shop return it receives (the shop is the return's customer),
    // its prices asked anew by option.
    SourceBillDecl shopReturn = source("shop_return", "return", "/client_shop_return_list",
        texts("退货单", "收退货", "退货", "销售退货明细和店铺退货明细不一致"));
    shopReturn.forKind = QStringLiteral("sale_inbound_return");
    shopReturn.takenKeys = {{QStringLiteral("customer_id"), QStringLiteral("shop_id")},
                            {QStringLiteral("customer_code"), QStringLiteral("shop_code")},
                            {QStringLiteral("customer_name"), QStringLiteral("shop_name")},
                            {QStringLiteral("warehouse_id"), QStringLiteral("warehouse_id")},
                            {QStringLiteral("warehouse_code"), QStringLiteral("warehouse_code")},
                            {QStringLiteral("warehouse_name"), QStringLiteral("warehouse_name")},
                            {QStringLiteral("remark"), QStringLiteral("remark")}};
    shopReturn.filterKeys = {{QStringLiteral("warehouse_id"), QStringLiteral("warehouse_id"), F::WhenSet},
                             {QStringLiteral("customer_id"), QStringLiteral("customer_id")},
                             {QStringLiteral("shop_id"), QStringLiteral("customer_id")}};
    shopReturn.takeLines = SourceBillDecl::TakeLines::IntoMap;
    shopReturn.refreshPriceOption = QStringLiteral("import_refreshprice");
    t.insert(QStringLiteral("sale_inbound_return"), shopReturn);

    // The shop receipt from the outbound bill the head office sent the shop (the shop is the
    // outbound's customer).
    SourceBillDecl outbound = source("sale_outbound", "outbound", "/client_sale_outbound_list",
        texts("出货单", "收货", "出货", "店铺收货明细和仓库出货明细不一致"));
    outbound.takenKeys = {{QStringLiteral("warehouse_id"), QStringLiteral("warehouse_id")},
                          {QStringLiteral("warehouse_code"), QStringLiteral("warehouse_code")},
                          {QStringLiteral("warehouse_name"), QStringLiteral("warehouse_name")},
                          {QStringLiteral("shop_id"), QStringLiteral("customer_id")},
                          {QStringLiteral("shop_code"), QStringLiteral("customer_code")},
                          {QStringLiteral("shop_name"), QStringLiteral("customer_name")},
                          {QStringLiteral("remark"), QStringLiteral("remark")}};
    outbound.lockedKeys = {QStringLiteral("shop_id"), QStringLiteral("warehouse_id")};
    outbound.filterKeys = {{QStringLiteral("warehouse_id"), QStringLiteral("warehouse_id")},
                           {QStringLiteral("customer_id"), QStringLiteral("shop_id")}};
    outbound.readsAgainAfterTakeOver = true;
    t.insert(QStringLiteral("shop_receive"), outbound);

    // The shop move-in from the move-out between its two shops (an unset shop asks with an empty
    // text).
    SourceBillDecl shopMoveOut = source("shop_moveout", "moveout", "/client_shop_moveout_list",
        texts("店铺调出单", "调入", "调出", "店铺调入明细和店铺调出明细不一致"));
    shopMoveOut.mustRelateText = QStringLiteral("必须引用调出单");
    shopMoveOut.takenKeys = sameKeys({"out_shop_id", "out_shop_code", "out_shop_name", "in_shop_id", "in_shop_code",
                                      "in_shop_name", "remark"});
    shopMoveOut.lockedKeys = {QStringLiteral("out_shop_id"), QStringLiteral("in_shop_id")};
    shopMoveOut.filterKeys = {{QStringLiteral("out_shop_id"), QStringLiteral("out_shop_id"), F::Text},
                              {QStringLiteral("in_shop_id"), QStringLiteral("in_shop_id"), F::Text}};
    shopMoveOut.readsAgainAfterTakeOver = true;
    t.insert(QStringLiteral("shop_movein"), shopMoveOut);

    return t;
}

} // namespace

namespace SourceBills {

const SourceBillDecl *of(const QString &kindId)
{
    static const QHash<QString, SourceBillDecl> table = buildSources();
    const auto it = table.constFind(kindId);
    return it == table.constEnd() ? nullptr : &*it;
}

} // namespace SourceBills
