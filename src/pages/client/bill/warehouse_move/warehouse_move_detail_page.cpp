/*
 * Runs the editors of warehouse transfers: a shared state class with a direction flag, and one
 * subclass each for move-out and move-in. A new bill is emptied by beforeDoAdd and filled by
 * initAfterDoAdd, from a handed-over copy or from defaults; its warehouses and outbound mode then
 * feed the price field, the goods lookups and the checks of beforeSave. The move-out adds a stock
 * check to saving and auditing, the move-in a reference to its move-out that is compared when
 * saving. TransferScreen fits the header form and the reference button to the page's width and the
 * bill's state.
 */
#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"

#include "mixins/bill_titles.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/goods_picker_args.h"
#include "mixins/outbound_mode.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/views/view_style.h"
#include "utils/clock.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// A route argument counts when it is there and not null (an empty text counts).
using BillPresets::hasArg;

} // namespace

WarehouseMoveDetailPageState::WarehouseMoveDetailPageState(bool moveIn, QObject *parent)
    : BillGoodsEntryMixin(parent), m_moveIn(moveIn)
{
    // The price field and the goods lookups read the mode from the record, so it is set from the
    // start. beforeDoAdd replaces the whole record and therefore sets it again.
    dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
}

const BillKind &WarehouseMoveDetailPageState::kind() const
{
    return BillKinds::get(m_moveIn ? QStringLiteral("warehouse_movein") : QStringLiteral("warehouse_moveout"));
}

// ---- opening and new bills ----

QCoro::Task<void> WarehouseMoveDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    // Each bill starts with the settlement prices (结算价), even if the one before was switched to
    // tag prices. New bills and taken move-outs call this method themselves to get the same start.
    useUnitPrice = false;
    repaint();
    co_return;
}

void WarehouseMoveDetailPageState::beforeDoAdd()
{
    // Nothing of the former bill may remain: the empty id makes this a new bill, and the goods
    // lines are held apart from the record, so they are cleared separately.
    dataItem = Row::object();
    dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
    id.clear();
    goods.lines().clear();
    repaint();
}

QCoro::Task<void> WarehouseMoveDetailPageState::initAfterDoAdd()
{
    // A copy, so the references taken into it below stay valid whatever becomes of routeArgs
    // during the waits.
    const Row args = routeArgs;
    const Row &handed = rowValue(args, "dataItem");
    if (handed.is_object()) {
        // A copy: the bill's header and goods as they came, dated today.
        dataItem = handed;
        // The id, code and state belong to the old bill and would tie the copy to it. The lines
        // come separately in selectedDatasMap, so the record's own detail and sizes go as well.
        for (const char *key : {"id", "code", "state", "detail", "sizes", "size_count"})
            dataItem.erase(key);
        dataItem["bill_date"] = toStd(BillPresets::today());
        const Row &goodsMap = rowValue(args, "selectedDatasMap");
        // Without a goods map the copy gets an empty one, so it has a header and no lines.
        goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
        co_await life(afterReload(dataItem));
        const std::optional<bool> refresh =
            co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("refresh_price_after_copy")));
        // An option without an answer counts as off. The new prices are started and not awaited,
        // so opening the copy does not wait for them.
        if (refresh.value_or(false))
            RecordPageState::start(refreshAllPrice(true));
        co_return;
    }

    // Without user information this is an empty row, and the defaults below find nothing in it.
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    // The editor's own warehouse (out on the move-out, in on the move-in) defaults to the user's.
    const char *ownKey = m_moveIn ? "in_warehouse_id" : "out_warehouse_id";
    const char *ownName = m_moveIn ? "in_warehouse_name" : "out_warehouse_name";
    const char *otherKey = m_moveIn ? "out_warehouse_id" : "in_warehouse_id";
    const char *otherName = m_moveIn ? "out_warehouse_name" : "in_warehouse_name";
    BillPresets::takeParty(dataItem, args, user, ownKey, ownName, "default_warehouse_id", "default_warehouse_name");
    // The other warehouse has no default of its own.
    if (hasArg(args, otherKey)) {
        dataItem[otherKey] = args[otherKey];
        dataItem[otherName] = toStd(rowText(args, otherName));
    }
    BillPresets::takeParty(dataItem, args, user, "salesman_id", "salesman_name", "bind_pf_salesman_id", "bind_pf_salesman_name");
    dataItem["bill_date"] = toStd(BillPresets::today());
    // The mode configured for this kind of bill replaces the general default, in lower case; an
    // empty answer keeps the default. It is read before afterReload, so the bill is painted with
    // its final mode.
    const Row mode = co_await life(OptionSetting::getOptionSettingContent(kind().option("default_price_type")));
    if (!jsonText(mode).isEmpty())
        dataItem["outbound_mode"] = toStd(jsonText(mode).toLower());
    co_await life(afterReload(dataItem));
}

// ---- header ----

QList<BillHeaderField> WarehouseMoveDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // The order of the phone's cards: the warehouses (the editor's own first) and the outbound
    // mode, then the bill's information, then the remark.
    // A move-in taken from a move-out has that bill's warehouses: shown, not picked.
    const T warehouse = warehousesLocked() ? T::Shown : T::Picker;
    const BillHeaderField out{QStringLiteral("调出仓库"), warehouse, QStringLiteral("out_warehouse_id"), QStringLiteral("out_warehouse_name"), {}};
    const BillHeaderField in{QStringLiteral("调入仓库"), warehouse, QStringLiteral("in_warehouse_id"), QStringLiteral("in_warehouse_name"), {}};
    QList<BillHeaderField> fields;
    // The editor's own warehouse leads in each direction; the move-in has the reference to its
    // move-out above both.
    if (m_moveIn)
        fields << BillHeaderField{QStringLiteral("调出单号"), T::Picker, QStringLiteral("moveout_id"), QStringLiteral("moveout_code"), {}} << in
               << out;
    else
        fields << out << in;
    const BillHeaderField remark = BillHeaderField::remark(QStringLiteral("备注信息"));
    fields << BillHeaderField{QStringLiteral("出货方式"), T::Picker, QStringLiteral("outbound_mode"), QStringLiteral("outbound_mode"), {}}
           << BillHeaderField{QStringLiteral("货运方式"), T::Picker, QStringLiteral("freight_mode_id"), QStringLiteral("freight_mode_name"), {}}
           << BillHeaderField{QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), {}}
           << BillHeaderField{QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}}
           << BillHeaderField::maker()
           << BillHeaderField::number() << remark;
    return fields;
}

QCoro::Task<void> WarehouseMoveDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    // Warehouses need the lock and the filter of selectWarehouse. Keys without a branch here, such
    // as outbound_mode, are left to the base.
    if (key == QLatin1String("out_warehouse_id"))
        co_await life(selectWarehouse(true));
    else if (key == QLatin1String("in_warehouse_id"))
        co_await life(selectWarehouse(false));
    else if (key == QLatin1String("salesman_id") || key == QLatin1String("freight_mode_id")) {
        const bool salesman = key == QLatin1String("salesman_id");
        const QString route = salesman ? QStringLiteral("/pf_salesman_list") : QStringLiteral("/client_freight_mode_list");
        QCoro::Task<bool> picking = BillHeaderPicks::pick(*this, field.idKey, field.nameKey, route, salesman ? 1 : 0);
        co_await life(std::move(picking));
    } else
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
}

QCoro::Task<void> WarehouseMoveDetailPageState::selectWarehouse(bool outWarehouse)
{
    // headerFields already shows locked warehouses as plain text; asking again here holds for any
    // other way into this method too.
    if (!editable || warehousesLocked())
        co_return;
    Row filter = Row::object();
    filter["state"] = 1;
    // The list learns which side is being picked and what stands on the other. Picking the out
    // warehouse while the in warehouse is 5 sends _for "out_warehouse_id" and _in_warehouse_id 5.
    filter["_bill_type"] = toStd(appId());
    filter["_for"] = outWarehouse ? "out_warehouse_id" : "in_warehouse_id";
    if (outWarehouse)
        filter["_in_warehouse_id"] = rowValue(dataItem, "in_warehouse_id");
    else
        filter["_out_warehouse_id"] = rowValue(dataItem, "out_warehouse_id");
    const QString idKey = outWarehouse ? QStringLiteral("out_warehouse_id") : QStringLiteral("in_warehouse_id");
    const QString nameKey = outWarehouse ? QStringLiteral("out_warehouse_name") : QStringLiteral("in_warehouse_name");
    QCoro::Task<bool> picking = BillHeaderPicks::pick(*this, idKey, nameKey, QStringLiteral("/warehouse_list"), 0, std::move(filter));
    co_await life(std::move(picking));
}

// New prices at once, also for a bill without lines.
QCoro::Task<void> WarehouseMoveDetailPageState::repriceForType(WaitSteps steps)
{
    // The new mode must already be in dataItem, as it is read here. The waiting goes through the
    // life of the steps handed in and not the page's own, so the pricing is part of the caller's
    // wait.
    QCoro::Task<void> pricing = goods.refreshAllPriceStep(std::nullopt, rowText(dataItem, "outbound_mode"), steps);
    co_await steps.life(std::move(pricing));
}

bool WarehouseMoveDetailPageState::checkInOutWarehouse()
{
    const std::optional<BillHeaderPicks::PlaceGap> gap = warehouseGap();
    // True when nothing is missing; otherwise the user is told by a toast and the answer of
    // refuseFor is passed on.
    return !gap || BillHeaderPicks::refuseFor(*this, gap->key, gap->refusal, BillHeaderPicks::Say::Toast);
}

std::optional<BillHeaderPicks::PlaceGap> WarehouseMoveDetailPageState::warehouseGap() const
{
    // The one test behind both the save's refusal and the field that goods entry waits for, so the
    // two cannot disagree.
    return BillHeaderPicks::transferGap(*this, "out_warehouse_id", "in_warehouse_id", QStringLiteral("仓库"));
}

QString WarehouseMoveDetailPageState::inputWaitsFor() const
{
    const std::optional<BillHeaderPicks::PlaceGap> gap = warehouseGap();
    // An empty text means goods may be entered; otherwise it is the key of the warehouse field to
    // be settled first.
    return gap ? gap->key : QString();
}

// ---- prices and goods ----

QString WarehouseMoveDetailPageState::billPriceField() const
{
    return OutboundMode::priceField(rowText(dataItem, "outbound_mode"), kind().outboundModeFallback);
}

void WarehouseMoveDetailPageState::applyConfiguredPriceFields()
{
    priceFields = ClientConfig::saleInboundReturnMenuPrices;
    // This stores the field that fits the mode at this moment. It does not follow a later change
    // of outbound_mode by itself, while the entry panel and the picker both read the stored value.
    priceField = billPriceField();
}

QCoro::Task<bool> WarehouseMoveDetailPageState::refreshAllPrice(bool force)
{
    const CancelToken token = pageToken();
    bool refreshed = false;
    try {
        refreshed = co_await life(goods.refreshAllPrice(std::nullopt, force, rowText(dataItem, "outbound_mode")));
    } catch (...) {
        // This has to come first: when the page is gone its members must not be touched again, so
        // that case is passed on, and just the failures of a living page end as false.
        life.rethrowIfGone();
        // Shown by the price request; no price changed.
        co_return false;
    }
    // Only a refresh that took place on a page still open marks the bill as changed; a refused or
    // failed one leaves it without unsaved edits of its own.
    if (refreshed && !token.isCancelled()) {
        dataChanged = true;
        repaint();
    }
    co_return refreshed;
}

Row WarehouseMoveDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = toStd(appId());
    filter["out_warehouse_id"] = rowValue(dataItem, "out_warehouse_id");
    filter["in_warehouse_id"] = rowValue(dataItem, "in_warehouse_id");
    filter["mode"] = toStd(rowText(dataItem, "outbound_mode"));
    return filter;
}

QCoro::Task<Row> WarehouseMoveDetailPageState::goodsEntryLookupContext(int)
{
    Row extra = Row::object();
    // Stock is asked of the warehouse the goods leave, on the move-in as well.
    const QString warehouse = rowText(dataItem, "out_warehouse_id");
    extra["warehouse_id"] = rowValue(dataItem, "out_warehouse_id");
    extra["price_type"] = toStd(appId());
    extra["bill_id"] = toStd(id);
    extra["mode"] = toStd(rowText(dataItem, "outbound_mode"));
    if (!warehouse.isEmpty()) {
        // The stock type is read only when there is a warehouse to ask. Type 1 requests the usable
        // stock, type 0 the plain stock, and any other value sends neither flag.
        const int type = co_await life(goods.getInputStockType());
        if (type == 1)
            extra["show_usable_stock"] = true;
        else if (type == 0)
            extra["show_stock"] = true;
    }
    co_return extra;
}

GoodsEntryPanelArgs WarehouseMoveDetailPageState::goodsEntryPanelArgs() const
{
    GoodsEntryPanelArgs a;
    a.priceField = priceField;
    a.priceFields = priceFields;
    a.priceEditable = editable && canEditPrice();
    // The panel shows and checks no stock; the save's stock check does.
    a.inputStockType = -1;
    return a;
}

Row WarehouseMoveDetailPageState::goodsPickerArgs(int stockType) const
{
    GoodsPickerArgs picker = GoodsPickerArgs::of(*this, priceField, priceFields);
    // As in the lookup, the place is the warehouse the goods leave, for both directions.
    picker.place = rowValue(dataItem, "out_warehouse_id");
    picker.showStock = true;
    picker.inputStockType = stockType;
    return picker.into();
}

// ---- saving ----

QCoro::Task<bool> WarehouseMoveDetailPageState::beforeSave(Row extra)
{
    const CancelToken token = checkToken();
    // The first refusal ends the save, so the order decides which message the user sees:
    // warehouses, the subclass's first check, lines, zero prices, the comparison with the
    // move-out, freight and salesman, and stock last.
    if (!checkInOutWarehouse())
        co_return false;
    // The hook may wait, and the save can be given up meanwhile; a yes that comes after that must
    // not lead on to the next check.
    if (!(co_await life(beforeSaveFirstChecks())) || token.isCancelled())
        co_return false;
    if (!BillSaveChecks::hasLines(*this, BillSaveChecks::Say::Error))
        co_return false;
    // No detail means the lines were refused. The detail built here is the one the zero-price
    // check reads.
    const std::optional<Row> detail = BillSaveChecks::saveDetail(*this, BillSaveChecks::Say::Error);
    if (!detail)
        co_return false;
    if (!(co_await life(BillSaveChecks::zeroPrice(*this, *detail, BillSaveChecks::Say::Error, BillSaveChecks::PriceRead::Number, token))))
        co_return false;
    if (!(co_await life(beforeSaveRelated(token))) || token.isCancelled())
        co_return false;
    if (!(co_await life(BillSaveChecks::freightAndSalesman(*this, BillSaveChecks::Say::Error, token))))
        co_return false;
    // The state asked for by the save becomes the check's forAudit, the same parameter to which
    // beforeAudit gives 1.
    co_return co_await life(checkStock(int(rowInt(extra, "state")), token));
}

// ---- app bar, printing ----

namespace {

BillMenuItem refreshPriceItem(WarehouseMoveDetailPageState *page)
{
    return BillMenuItem{QStringLiteral("refreshPrice"), QStringLiteral("刷新价格"), [page] {
                            // The inner lambda is a coroutine, so it captures nothing and takes
                            // the page as a parameter: parameters are copied into the coroutine's
                            // frame, while captures would die with the temporary lambda at the
                            // first wait.
                            RecordPageState::start([](QPointer<WarehouseMoveDetailPageState> self) -> QCoro::Task<void> {
                                if (!self)
                                    co_return;
                                // A copy of the page's life, so the wait does not depend on
                                // reading it through `self` after the page has gone.
                                const PageLife life = self->life;
                                co_await life(self->refreshAllPrice(false));
                            }(QPointer<WarehouseMoveDetailPageState>(page)));
                        }};
}

} // namespace

QList<BillMenuItem> WarehouseMoveDetailPageState::appBarExtraActions()
{
    // A phone's price refresh is the move-in's, with goods on the bill; a wide window has its
    // refresh and price mode in the tool block's strip.
    if (narrowLayout && editable && m_moveIn && goods.lines().size() > 0)
        return {refreshPriceItem(this)};
    return {};
}

QList<BillMenuItem> WarehouseMoveDetailPageState::editingToolButtons()
{
    // The wide window's counterpart of appBarExtraActions, offered here in both directions.
    // Without lines there is nothing to price, so no button is shown.
    if (!narrowLayout && goods.lines().size() > 0)
        return {refreshPriceItem(this)};
    return {};
}

QList<BillMenuItem> WarehouseMoveDetailPageState::toolStripExtraButtons()
{
    // The label names the prices shown now; a tap shows the others.
    if (editable || loading || id.isEmpty())
        return {};
    return {BillMenuItem{QStringLiteral("priceSwitch"), useUnitPrice ? QStringLiteral("吊牌价") : QStringLiteral("结算价"), [this] {
                             // Switches what is shown and nothing else: no price of the bill
                             // changes and it is not marked as changed. The next afterReload sets
                             // it back.
                             useUnitPrice = !useUnitPrice;
                             repaint();
                         }}};
}

QString WarehouseMoveDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(title(), dataItem, nullptr);
}

QString WarehouseMoveDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(title(), dataItem, "in_warehouse_name");
}

// ---- move-out: stock ----

Row WarehouseMoveOutDetailPageState::stockExtra() const
{
    Row extra = Row::object();
    extra["app_id"] = toStd(appId());
    extra["bill_id"] = toStd(id);
    extra["warehouse_id"] = rowValue(dataItem, "out_warehouse_id");
    extra["non_perm"] = true;
    return extra;
}

QCoro::Task<bool> WarehouseMoveOutDetailPageState::checkStock(int forAudit, std::optional<CancelToken> saveChecks)
{
    co_return co_await life(goods.checkKindStock(forAudit, false, stockExtra(), std::move(saveChecks)));
}

QCoro::Task<bool> WarehouseMoveOutDetailPageState::beforeAudit()
{
    try {
        // It may be left on a silent server, as a save's checks may: nothing is audited then.
        std::function<QCoro::Task<bool>(CancelToken)> stock = [this](CancelToken checks) { return checkStock(1, checks); };
        QCoro::Task<bool> stockChecked = checkBeforeAudit(WaitText("正在获取库存"), std::move(stock));
        co_return co_await life(std::move(stockChecked));
    } catch (...) {
        life.rethrowIfGone();
        // A failed check is shown here and ends as false, so a bill whose stock could not be read
        // is not audited.
        MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

// ---- move-in: the move-out reference ----

QCoro::Task<void> WarehouseMoveInDetailPageState::extraInitState()
{
    // Read before the bill opens, so the first save or the 调出单号 field sees it.
    try {
        const Row mode = co_await life(OptionSetting::getOptionSettingContent(kind().option("relate_mode")));
        relateMode = jsonText(mode);
    } catch (...) {
        life.rethrowIfGone();
        // Without it no move-out is offered or required.
        relateMode.clear();
    }
}

QCoro::Task<void> WarehouseMoveInDetailPageState::initAfterDoAdd()
{
    // Emptied before the base fills the new bill, so nothing is compared with the move-out of the
    // bill that was open before.
    sourceBill()->sourceData = Row::object();
    co_await life(WarehouseMoveDetailPageState::initAfterDoAdd());
    // A copy cannot keep a reference whose move-out it never loaded: the barcode check would
    // refuse every code and the comparison would list every row. The copy is a bill of its own.
    if (rowValue(routeArgs, "dataItem").is_object()) {
        dataItem.erase("moveout_id");
        dataItem.erase("moveout_code");
    }
}

bool WarehouseMoveInDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    // The key is taken from the source bill's declaration, and the source bill decides whether its
    // field shows; the other fields follow the shared rules.
    if (field.idKey != sourceBill()->decl().idKey)
        return WarehouseMoveDetailPageState::headerFieldShown(field);
    return sourceBill()->fieldShown();
}

QCoro::Task<void> WarehouseMoveInDetailPageState::pickHeaderField(BillHeaderField field)
{
    if (field.idKey == sourceBill()->decl().idKey)
        co_await life(sourceBill()->select());
    else
        co_await life(WarehouseMoveDetailPageState::pickHeaderField(std::move(field)));
}

std::optional<QString> WarehouseMoveInDetailPageState::sourceRelateMode() const
{
    return relateMode;
}

QCoro::Task<void> WarehouseMoveInDetailPageState::afterSourceTaken()
{
    // A bill filled from a move-out is treated like one just loaded: the price view starts again
    // and the page is repainted.
    co_await life(afterReload(dataItem));
}

QCoro::Task<void> WarehouseMoveInDetailPageState::dispatchAction(QString key)
{
    // Noted before the base runs, because the action itself changes what canEdit and loading say.
    // Afterwards `editable` tells whether editing really began; if not, no move-out is loaded.
    const bool editing = key == QLatin1String("edit") && canEdit() && !loading;
    co_await life(WarehouseMoveDetailPageState::dispatchAction(key));
    if (!editing || !editable)
        co_return;
    // The edited bill is compared with its move-out as it stands now; the action ends once it is
    // here, so no save or barcode of the edit runs against an empty reference.
    if (sourceBill()->linked())
        co_await life(sourceBill()->load(rowText(dataItem, "moveout_id"), false));
}

QCoro::Task<bool> WarehouseMoveInDetailPageState::beforeSaveFirstChecks()
{
    // beforeSave calls this right after the warehouse check, so a bill that must name its move-out
    // is refused before its lines and prices are looked at.
    if (sourceBill()->mustRelate() && rowText(dataItem, "moveout_code").isEmpty()) {
        MessageUtil::showMessage(QStringLiteral("必须引用调出单"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> WarehouseMoveInDetailPageState::beforeSaveRelated(CancelToken token)
{
    co_return co_await life(sourceBill()->compare(std::move(token)));
}

// ---- the screen ----

namespace {

// Follows the page's width and the bill: the header form as tiles below the wide breakpoint,
// the tool block's field rows, and the move-in's reference to its move-out at the right end of
// the block's strip, outside the buttons that come and go.
class TransferScreen : public QObject
{
public:
    // The page is the parent and deletes this object, so whoever creates it need not keep the
    // pointer.
    TransferScreen(BillGoodsEditorPage *page, BillHeaderForm *form, QStringList cardStarts, bool moveIn)
        : QObject(page), m_page(page), m_form(form), m_cardStarts(std::move(cardStarts))
    {
        const QString in = QStringLiteral("in_warehouse_id");
        const QString out = QStringLiteral("out_warehouse_id");
        m_form->setBlockRows({moveIn ? QStringList{in, out} : QStringList{out, in},
                              {QStringLiteral("salesman_id"), QStringLiteral("freight_mode_id")},
                              {QStringLiteral("bill_date"), QStringLiteral("outbound_mode"), QStringLiteral("remark")}});
        // Succeeds for the move-in alone. For a move-out, or a page without the tool strip, no
        // button is made and apply stops after the tiles.
        if (auto *moveInState = qobject_cast<WarehouseMoveInDetailPageState *>(page->state())) {
            QWidget *strip = page->findChild<QWidget *>(QStringLiteral("billTools"));
            if (strip && strip->layout()) {
                m_moveOutRef = new QPushButton(strip);
                m_moveOutRef->setObjectName(QStringLiteral("tool_moveOutRef"));
                m_moveOutRef->setFlat(true);
                strip->layout()->addWidget(m_moveOutRef);
                QPointer<WarehouseMoveInDetailPageState> state(moveInState);
                connect(m_moveOutRef, &QPushButton::clicked, this, [state] {
                    if (state)
                        RecordPageState::start(state->sourceBill()->select());
                });
                // The button's text, colour and visibility depend on the bill and not just on the
                // width, so each change of the state calls apply again.
                connect(moveInState, &BillCommonCore::changed, this, &TransferScreen::apply);
            }
        }
        page->installEventFilter(this);
        // Called once by hand, as the first layout must not wait for a resize.
        apply();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Resize)
            apply();
        // False lets the page handle its own resize as usual; this object just looks on.
        return false;
    }

private:
    void apply()
    {
        m_form->setTiles(Util::isMobileSize(m_page->width()), m_cardStarts);
        if (!m_moveOutRef)
            return;
        // The plain cast holds because the button exists only when the state proved to be a
        // move-in's in the constructor.
        const auto *state = static_cast<const WarehouseMoveInDetailPageState *>(m_page->state());
        m_moveOutRef->setVisible(m_page->showsToolBlock() && state->sourceBill()->offered());
        const QString code = rowText(state->dataItem, "moveout_code");
        // With a code the button names the move-out, as in "调出单号:A12". Without one it invites to
        // choose while editing and is blank while reading.
        m_moveOutRef->setText(!code.isEmpty() ? QStringLiteral("调出单号:") + code
                                              : state->editable ? QStringLiteral("选择调出单") : QString());
        // Clicks open the picker, so reading a bill disables the button as well as changing its
        // colour.
        m_moveOutRef->setEnabled(state->editable);
        const QColor colour = state->editable ? ThemeUtil::currentThemeData().primaryColor() : views::scheme().onSurface;
        m_moveOutRef->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    }

    BillGoodsEditorPage *m_page;
    BillHeaderForm *m_form;
    QStringList m_cardStarts;
    // The button belongs to the tool strip and may be deleted with it before this object; the
    // pointer then turns null and apply leaves it alone.
    QPointer<QPushButton> m_moveOutRef;
};

} // namespace

Page *createWarehouseMoveDetailPage(bool moveIn)
{
    // The cast gives both branches a common type: pointers to the two subclasses do not convert to
    // each other, so the conditional would not compile without it.
    WarehouseMoveDetailPageState *state = moveIn ? static_cast<WarehouseMoveDetailPageState *>(new WarehouseMoveInDetailPageState())
                                                 : new WarehouseMoveOutDetailPageState();
    auto *page = new BillGoodsEditorPage(state);
    // A phone shows the goods as cards with the header's fields scrolling above them, the fields
    // as tiles on three cards: the warehouses, the bill's information, the remark.
    page->scrollWithCardsWhenNarrow(page->headerForm());
    // A new card starts at each named field. The first therefore holds everything before
    // freight_mode_id, the outbound mode included; the second runs from there to the bill number,
    // and the third is the remark.
    if (auto *form = qobject_cast<BillHeaderForm *>(page->headerForm()))
        new TransferScreen(page, form, {QStringLiteral("freight_mode_id"), QStringLiteral("remark")}, moveIn);
    return page;
}
