#include "mixins/bill_common_mixin_ex.h"

#include "mixins/bill_save_outcome.h"
#include "mixins/detail_change_sink.h"
#include "mixins/page_post.h"
#include "mixins/record_page_state.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/text/decimal.h"

namespace {

Row idBody(const QString &id)
{
    Row m = Row::object();
    m["id"] = toStd(id);
    return m;
}

Row flagBody(const QString &id, const char *key, Row value)
{
    Row m = idBody(id);
    m[key] = std::move(value);
    return m;
}


// One key for the whole page: no action starts while another runs.
const QString kPageAction = QStringLiteral("page");

bool allowed(const Row &perms, const char *flag)
{
    return rowIsTrue(perms, "isadmin") || rowIsTrue(perms, flag);
}

} // namespace

BillCommonCore::BillCommonCore(QObject *parent) : QObject(parent) {}

BillCommonCore::~BillCommonCore()
{
    endLife();
}

// Not a coroutine: its frame would hold `this` past the page's end.
QCoro::Task<Row> BillCommonCore::post(QString method, Row body) const
{
    return postWithPageToken(m_pageToken, std::move(method), std::move(body));
}

void BillCommonCore::closePage()
{
    if (auto *nav = Navigator::instance())
        nav->pop(std::nullopt);
}

bool BillCommonCore::canEditPrice() const { return allowed(perms, "can_edit_price"); }

std::optional<Row> BillCommonCore::barcodeGoodsLookupContext() const
{
    const SizesAcrossOnOpen across = kind().sizesAcrossOnOpen;
    if (across == SizesAcrossOnOpen::Always || (across == SizesAcrossOnOpen::SavedBill && !id.isEmpty()))
        return inputExtraFilter();
    return std::nullopt;
}

void BillCommonCore::startNewBill()
{
    if (Navigator *nav = Navigator::instance())
        nav->pushReplacement(QStringLiteral("/client_") + appId() + QStringLiteral("_detail"), Row::object());
}

bool BillCommonCore::canAdd() const { return allowed(perms, "add"); }
bool BillCommonCore::canChangeBillDate() const { return allowed(perms, "change_bill_date"); }
bool BillCommonCore::canEdit() const { return allowed(perms, "set"); }
bool BillCommonCore::canDel() const { return allowed(perms, "del"); }
bool BillCommonCore::canAudit() const { return allowed(perms, "state1"); }

void BillCommonCore::setEditable(bool value)
{
    // What the user is about to type must not be replaced by a load that started before.
    if (value)
        ++m_loadGeneration;
    editable = value;
    repaint();
}

QCoro::Task<void> BillCommonCore::initPerms()
{
    if (!perms.empty())
        co_return;
    const CancelToken token = pageToken();
    Row reply = co_await AppUtil::getClientAppUserPerms(permAppId(), token);
    if (token.isCancelled())
        throw AppError::cancelled();
    perms = reply.is_object() ? reply : Row::object();
    repaint();
}

QCoro::Task<void> BillCommonCore::initState(Row args)
{
    routeArgs = args.is_object() ? args : Row::object();
    id = rowText(routeArgs, "id");
    const CancelToken token = pageToken();
    co_await extraInitState();
    if (token.isCancelled())
        co_return;
    if (!id.isEmpty()) {
        co_await Util::execFuture(reload(true));
        co_return;
    }
    try {
        co_await initPerms();
        if (token.isCancelled())
            co_return;
        co_await doAdd(true);
    } catch (...) {
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> BillCommonCore::reload(bool throwError)
{
    const CancelToken token = pageToken();
    const quint64 generation = ++m_loadGeneration;
    ++m_loadsRunning;
    loading = true;
    repaint();
    std::exception_ptr failure;
    try {
        co_await initPerms();
        Row record = Row::object();
        if (!id.isEmpty()) {
            QCoro::Task<Row> request = post(kind().method(QStringLiteral("get")), idBody(id));
            record = co_await std::move(request);
            if (!record.is_object())
                throw AppError::text(HttpUtil::badReplyText());
        }
        // A save, an audit, edit mode or a newer load began meanwhile: this record is stale.
        if (generation == m_loadGeneration) {
            applyLoaded(record);
            dataItem = record;
            repaint();
            co_await afterReload(dataItem);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return;
    loading = --m_loadsRunning > 0;
    repaint();
    if (failure) {
        if (throwError)
            std::rethrow_exception(failure);
        MessageUtil::showErrorMessage(failure);
    }
}

QCoro::Task<Row> BillCommonCore::getSavePostData(Row extra)
{
    QStringList fields;
    Row data = Row::object();
    const bool audited = rowInt(extra, "state") == 1;
    for (const SaveField &f : kind().saveFields) {
        fields << f.name;
        const std::string key = toStd(f.name);
        switch (f.source) {
        case SaveSource::Header:
            data[key] = rowValue(dataItem, key);
            break;
        case SaveSource::TrimmedRemark:
            data[key] = toStd(remarkText().trimmed());
            break;
        case SaveSource::GoodsDetail: {
            Row detail = goodsDetailForSave().value_or(Row::array());
            if (!detail.is_array() || detail.empty())
                throw AppError::text(QStringLiteral("货品明细不能为空"));
            if (!kind().saveLineKeys.isEmpty())
                for (Row &line : detail) {
                    Row reduced = Row::object();
                    for (const QString &lineKey : kind().saveLineKeys)
                        reduced[toStd(lineKey)] = rowValue(line, toStd(lineKey));
                    line = std::move(reduced);
                }
            data[key] = std::move(detail);
            break;
        }
        case SaveSource::StateInt:
            data[key] = audited ? 1 : 0;
            break;
        case SaveSource::StateBool:
            data[key] = audited;
            break;
        case SaveSource::Page:
            if (std::optional<Row> v = pageSaveValue(f.name))
                data[key] = std::move(*v);
            break;
        case SaveSource::DecimalText: {
            const std::optional<Decimal> amount = Decimal::parse(QStringView(rowText(dataItem, key).trimmed()));
            data[key] = amount ? Row(amount->toDouble()) : Row();
            break;
        }
        case SaveSource::TrimmedText:
            data[key] = toStd(headerText(f.name).trimmed());
            break;
        }
    }
    Row body = Row::object();
    body["appkey"] = "corvane";
    Row names = Row::array();
    for (const QString &f : fields)
        names.push_back(toStd(f));
    body["fields"] = std::move(names);
    body["data"] = std::move(data);
    if (!id.isEmpty())
        body["id"] = toStd(id);
    co_return body;
}

QCoro::Task<std::optional<Row>> BillCommonCore::save(Row extra)
{
    const CancelToken token = pageToken();
    bool checked = false;
    try {
        checked = co_await beforeSave(extra);
    } catch (...) {
        // A check that could not ask the server; the save does not go on.
        if (!token.isCancelled())
            BillSaveOutcome::showCheckFailure(std::current_exception());
    }
    if (!checked || token.isCancelled())
        co_return std::nullopt;
    // A load that began before this save would show the bill as it was.
    ++m_loadGeneration;
    if (id.isEmpty() && m_unsureAdd) {
        const std::optional<std::optional<Row>> settled = co_await settleUnsureAdd();
        if (!settled || token.isCancelled())
            co_return std::nullopt;
    }
    const bool adding = id.isEmpty();
    Row envelope;
    std::optional<Row> reply;
    std::exception_ptr failure;
    bool stopped = false;
    {
        BillSaveOutcome::SaveWait wait;
        wait.follow(token);
        try {
            envelope = co_await getSavePostData(std::move(extra));
            const QString verb = adding ? QStringLiteral("add") : QStringLiteral("set");
            QCoro::Task<Row> request = postWithPageToken(wait.token(), kind().method(verb), envelope);
            reply = co_await std::move(request);
        } catch (...) {
            failure = std::current_exception();
        }
        stopped = wait.stoppedByUser();
    }
    if (token.isCancelled())
        throw AppError::cancelled();
    if (failure) {
        if (adding && BillSaveOutcome::mayHaveArrived(failure))
            m_unsureAdd = envelope;
        const QString text = BillSaveOutcome::failureText(failure, stopped, adding);
        // Not awaited: the caller goes on while the dialog is open, which stays until it is read.
        if (!text.isEmpty())
            DialogUtil::showTextDialog(text);
        std::rethrow_exception(failure);
    }
    if (adding)
        m_unsureAdd.reset();
    const std::optional<QString> newId = RecordPageState::savedId(*reply);
    if (!newId && adding) {
        // The server made a bill this page cannot address: saving again would make a second one.
        const QString text = BillSaveOutcome::savedWithoutIdText();
        co_await DialogUtil::showTextDialog(text);
        throw AppError::text(text);
    }
    // A reply without an id changes nothing of the id the bill already has.
    if (newId)
        id = *newId;
    dataItem["id"] = toStd(id);
    dataItem["code"] = toStd(rowText(*reply, "code"));
    reportToList();
    repaint();
    co_return reply;
}

QCoro::Task<std::optional<std::optional<Row>>> BillCommonCore::settleUnsureAdd()
{
    const CancelToken token = pageToken();
    const Row sent = *m_unsureAdd;
    std::optional<Row> arrived;
    std::exception_ptr failure;
    try {
        const LoadingScope looking(QStringLiteral("正在向服务器查询上次保存的单据…"));
        arrived = co_await BillSaveOutcome::findArrivedBill(kind(), sent, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return std::nullopt;
    if (failure) {
        const QString question = QStringLiteral("无法向服务器查询上次保存的单据是否已到达：%1\n"
                                                "仍要保存吗？如果上次已经保存，会多出一张相同的单据。")
                                     .arg(MessageUtil::errorString(failure));
        if (!(co_await DialogUtil::showConfirmDialog(question)) || token.isCancelled())
            co_return std::nullopt;
        m_unsureAdd.reset();
        co_return std::optional<Row>();
    }
    m_unsureAdd.reset();
    if (!arrived)
        co_return std::optional<Row>();
    const QString code = rowText(*arrived, "code");
    const QString question = QStringLiteral("上次保存时服务器没有回应，但它已收到了这张单据：%1。\n"
                                            "点“确定”把现在的内容保存到这张单据上，不会多出一张；点“取消”则不保存。")
                                 .arg(code.isEmpty() ? rowText(*arrived, "id") : code);
    if (!(co_await DialogUtil::showConfirmDialog(question)) || token.isCancelled()) {
        if (!token.isCancelled())
            MessageUtil::showToast(QStringLiteral("没有保存。再次保存将另存为一张新单据"));
        co_return std::nullopt;
    }
    id = rowText(*arrived, "id");
    dataItem["id"] = toStd(id);
    dataItem["code"] = toStd(code);
    repaint();
    co_return arrived;
}

QCoro::Task<void> BillCommonCore::cancel()
{
    if (id.isEmpty()) {
        closePage();
        co_return;
    }
    setEditable(false);
    co_await Util::execFuture(reload(true));
}

QCoro::Task<bool> BillCommonCore::onWillPop()
{
    if (!editable)
        co_return true;
    co_return co_await DialogUtil::showConfirmDialog(QStringLiteral("当前处于编辑状态，确定要退出吗？"));
}

QCoro::Task<bool> BillCommonCore::askLeaveAfterChange()
{
    if (!editable || !dataChanged)
        co_return true;
    const bool leave = co_await DialogUtil::showConfirmDialog(QString::fromUtf8(kLeaveQuestion));
    co_return leave;
}

QCoro::Task<void> BillCommonCore::selectFieldDate()
{
    if (!dateChooser)
        co_return;
    QDate initial = QDate::fromString(rowText(dataItem, "bill_date").left(10), QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid())
        initial = QDate::currentDate();
    const CancelToken token = pageToken();
    const std::optional<QDate> picked = co_await dateChooser(initial, QDate(1900, 1, 1), QDate(9999, 1, 1));
    if (!picked || token.isCancelled())
        co_return;
    dataItem["bill_date"] = toStd(picked->toString(QStringLiteral("yyyy-MM-dd")));
    dataChanged = true;
    repaint();
}

QCoro::Task<void> BillCommonCore::selectSimpleItem(QString idField, QString nameField, QString route,
                                                   std::function<void(const Row &)> onSelected, Row extraFields,
                                                   int selectType, Row filter)
{
    if (!editable)
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    if (filter.is_null()) {
        filter = Row::object();
        filter["state"] = 1;
    }
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = selectType;
    Row selected = Row::array();
    const QString current = rowText(dataItem, toStd(idField));
    if (!current.isEmpty())
        selected.push_back(toStd(current));
    args["selectedItems"] = std::move(selected);
    args["filter"] = std::move(filter);
    const CancelToken token = pageToken();
    const std::optional<Row> picked = co_await nav->push(route, std::move(args));
    // A pick-and-confirm picker confirmed with nothing marked answers an empty record: the field
    // is emptied. A tap picker always answers a row.
    if (!picked || !picked->is_object() || (picked->empty() && selectType == 0) || token.isCancelled())
        co_return;
    const QString name = normalizeRouteName(route) == normalizeRouteName(QStringLiteral("/customer_list"))
        ? customerDisplayName(*picked)
        : rowText(*picked, "name");
    dataItem[toStd(idField)] = toStd(rowText(*picked, "id"));
    dataItem[toStd(nameField)] = toStd(name);
    if (extraFields.is_object())
        for (const auto &[billKey, recordKey] : extraFields.items())
            dataItem[billKey] = rowValue(*picked, jsonText(recordKey).toStdString());
    repaint();
    if (onSelected)
        onSelected(*picked);
}

BillHeaderField BillHeaderField::remark(const QString &label)
{
    BillHeaderField f{label, Type::Text, QStringLiteral("remark"), {}, {}};
    f.maxLength = kRemarkMaxLength;
    return f;
}

int BillHeaderField::choiceIndex(const Row &record) const
{
    const QString code = rowText(record, toStd(idKey));
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].first == code)
            return i;
    return choices.isEmpty() ? -1 : 0;
}

QString BillHeaderField::choiceText(const Row &record) const
{
    const int i = choiceIndex(record);
    return i < 0 ? QString() : choices[i].second;
}

QCoro::Task<void> BillCommonCore::pickHeaderField(BillHeaderField field)
{
    if (field.type == BillHeaderField::Type::Choice) {
        if (!editable)
            co_return;
        QList<ListTileItem> items;
        for (const auto &[code, text] : field.choices) {
            ListTileItem item;
            item.id = toStd(code);
            item.name = text;
            item.onTap = [](const ListTileItem &) {};
            items << item;
        }
        const int current = field.choiceIndex(dataItem);
        std::optional<Row> currentId;
        if (current >= 0)
            currentId = Row(toStd(field.choices[current].first));
        const CancelToken token = pageToken();
        QCoro::Task<std::optional<ListTileItem>> sheet = PickSheets::show(std::move(items), std::move(currentId));
        const std::optional<ListTileItem> chosen = co_await std::move(sheet);
        if (!chosen || token.isCancelled())
            co_return;
        dataItem[toStd(field.idKey)] = chosen->id;
        dataChanged = true;
        repaint();
        co_return;
    }
    co_await selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; });
}

void BillCommonCore::setPayDataAmount(const QString &payWayId, double amount)
{
    if (!rowValue(dataItem, "pay_datas").is_array())
        dataItem["pay_datas"] = Row::array();
    for (Row &line : dataItem["pay_datas"]) {
        if (rowText(line, "id") == payWayId) {
            line["amount"] = amount;
            return;
        }
    }
    Row line = Row::object();
    line["id"] = toStd(payWayId);
    line["amount"] = amount;
    dataItem["pay_datas"].push_back(std::move(line));
}

Row BillCommonCore::getPayDataAmount(const QString &payWayId) const
{
    for (const Row &line : rowValue(dataItem, "pay_datas"))
        if (rowText(line, "id") == payWayId)
            return rowValue(line, "amount");
    return Row();
}

QCoro::Task<bool> BillCommonCore::runAction(QString key)
{
    // A tap while another action of the bill runs is not lost without a word.
    if (!m_gate.tryEnter(kPageAction)) {
        MessageUtil::showToast(RecordPageState::busyText());
        co_return false;
    }
    const CancelToken token = pageToken();
    std::exception_ptr failure;
    try {
        co_await dispatchAction(key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return true;
    m_gate.leave(kPageAction);
    if (failure)
        MessageUtil::showErrorMessage(failure);
    co_return true;
}

QCoro::Task<void> BillCommonCore::dispatchAction(QString key)
{
    if (key == QLatin1String("cancel"))
        co_await cancel();
    else if (key == QLatin1String("pay") && offersPay())
        co_await showPayInfo();
    // Editing starts from the loaded bill, never from one still on its way.
    else if (key == QLatin1String("edit") && canEdit() && !loading) {
        setEditable(true);
        afterEditEntered();
    }
}

void BillCommonCore::reportToList(bool deleted)
{
    using R = BillKind::ListReports;
    const R reports = kind().reportsToList;
    if (reports == R::EveryChange || (deleted && reports == R::Deletion))
        DetailChangeSink::notify(routeArgs, DetailChangeSink::change(0, id));
}

QCoro::Task<void> BillCommonCore::confirmAndPost(QString question, QString verb, Row body, bool leaveEditing)
{
    const CancelToken token = pageToken();
    // 作废 cannot be undone: Enter leaves its question by 取消.
    QCoro::Task<bool> asked = verb == QLatin1String("cancel") ? DialogUtil::showRiskyConfirmDialog(question) : DialogUtil::showConfirmDialog(question);
    if (!(co_await std::move(asked)) || token.isCancelled())
        co_return;
    QCoro::Task<Row> request = post(kind().method(verb), std::move(body));
    if (!(co_await Util::execFuture(std::move(request))) || token.isCancelled())
        co_return;
    reportToList();
    if (leaveEditing)
        setEditable(false);
    co_await Util::execFuture(reload(true));
}

// ---- goods bills ----

BillCommonMixinEx::BillCommonMixinEx(QObject *parent) : BillCommonCore(parent), goods(*this), appBar(*this), print(*this) {}

bool BillCommonMixinEx::canEdit() const { return !id.isEmpty() && BillCommonCore::canEdit() && isDraft(); }
bool BillCommonMixinEx::canDel() const { return !id.isEmpty() && BillCommonCore::canDel() && isDraft(); }
bool BillCommonMixinEx::canAudit() const { return !id.isEmpty() && BillCommonCore::canAudit() && isDraft(); }

bool BillCommonMixinEx::isFinished() const { return rowIsTrue(dataItem, "finished") || rowInt(dataItem, "finished") == 1; }
bool BillCommonMixinEx::isCanceled() const { return rowIsTrue(dataItem, "canceled") || rowInt(dataItem, "canceled") == 1; }

bool BillCommonMixinEx::canFinish() const
{
    if (!kind().offersFinish || id.isEmpty() || isDraft())
        return false;
    if (kind().closedOffersNoFinishOrCancel && (isFinished() || isCanceled()))
        return false;
    if (kind().finishRight.isEmpty())
        return true;
    return rowInt(dataItem, "state") == 1 && allowed(perms, kind().finishRight.toLatin1().constData()) && !isFinished();
}

bool BillCommonMixinEx::canCancelBill() const
{
    if (!kind().offersCancel || id.isEmpty() || isDraft())
        return false;
    if (kind().closedOffersNoFinishOrCancel && (isFinished() || isCanceled()))
        return false;
    if (kind().cancelRight.isEmpty())
        return true;
    return rowInt(dataItem, "state") == 1 && allowed(perms, kind().cancelRight.toLatin1().constData()) && !isCanceled();
}

void BillCommonMixinEx::applyLoaded(Row &record)
{
    goods.loadRecord(record);
    // The store holds the lines from now on; the record gets them back when it leaves.
    for (const char *key : {"detail", "sizes", "size_count"})
        record.erase(key);
}

Row BillCommonMixinEx::recordForLeaving() const
{
    Row record = dataItem;
    record["detail"] = goods.lines().detail();
    record["sizes"] = goods.lines().sizes();
    record["size_count"] = goods.lines().sizeCount();
    return record;
}

QCoro::Task<bool> BillCommonMixinEx::pickSupplier(Row extraFields, std::function<Row()> lookupContext)
{
    if (!editable)
        co_return false;
    const QString before = rowText(dataItem, "supplier_id");
    bool chosen = false;
    co_await selectSimpleItem(QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), QStringLiteral("/client_supplier_list"),
                              [&chosen](const Row &) { chosen = true; }, std::move(extraFields), 0);
    if (!chosen || !alive())
        co_return false;
    dataChanged = true;
    repaint();
    // The goods' prices are the old supplier's until they are read for the new one.
    if (rowText(dataItem, "supplier_id") != before && lookupContext)
        co_await goods.refreshPricesFromGoods(lookupContext(), kind().priceField);
    co_return true;
}

void BillCommonMixinEx::clearForNewBill()
{
    dataItem = Row::object();
    id.clear();
    goods.loadRecord(Row::object());
    repaint();
}

bool BillCommonMixinEx::takeCopiedBill()
{
    const Row handed = rowValue(routeArgs, "dataItem");
    if (!handed.is_object())
        return false;
    dataItem = handed;
    for (const char *key : {"detail", "sizes", "size_count"})
        dataItem.erase(key);
    // What the kind leaves behind when it is copied is not taken in either, from whatever kind
    // the bill came.
    for (const QString &key : kind().copyDropKeys)
        dataItem.erase(toStd(key));
    dataItem["bill_date"] = toStd(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (const QString &key : kind().copyClearKeys)
        dataItem[toStd(key)] = "";
    const Row &goodsMap = rowValue(routeArgs, "selectedDatasMap");
    goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
    repaint();
    return true;
}

QCoro::Task<void> BillCommonMixinEx::doAdd(bool startUp)
{
    // The window is for taps; the start-up of a new bill page is none, so it is neither dropped
    // nor opens the window.
    if (!startUp && !Util::debounceAllows(QStringLiteral("add")))
        co_return;
    std::optional<Util::DebounceScope> window;
    if (!startUp)
        window.emplace(QStringLiteral("add"));
    const CancelToken token = pageToken();
    beforeDoAdd();
    co_await initAfterDoAdd();
    if (!token.isCancelled())
        setEditable(true);
}

QCoro::Task<void> BillCommonMixinEx::doSave()
{
    if (!Util::debounceAllows(QStringLiteral("save")))
        co_return;
    const Util::DebounceScope window(QStringLiteral("save"));
    const CancelToken token = pageToken();
    std::optional<Row> reply;
    try {
        reply = co_await save(Row::object());
    } catch (...) {
        // save has shown it.
        co_return;
    }
    if (!reply || token.isCancelled())
        co_return;
    dataChanged = false;
    editable = false;
    repaint();
    std::exception_ptr failure;
    try {
        co_await reload(true);
    } catch (...) {
        failure = std::current_exception();
    }
    // The bill is saved; a failed read-back must not read as a failed save.
    const QString cause = MessageUtil::errorString(failure);
    if (failure && !token.isCancelled() && !cause.isEmpty())
        DialogUtil::showTextDialog(BillSaveOutcome::savedButNotReadText(rowText(dataItem, "code"), cause));
}

QCoro::Task<void> BillCommonMixinEx::doAudit()
{
    if (!Util::debounceAllows(QStringLiteral("audit")))
        co_return;
    const Util::DebounceScope window(QStringLiteral("audit"));
    const CancelToken token = pageToken();
    const QString question = QStringLiteral("确定要审核[") + rowText(dataItem, "code") + QStringLiteral("]吗？");
    if (!(co_await DialogUtil::showConfirmDialog(question)) || token.isCancelled())
        co_return;
    if (!(co_await beforeAudit()) || token.isCancelled())
        co_return;
    QCoro::Task<Row> request = post(kind().method(QStringLiteral("state")), flagBody(rowText(dataItem, "id"), "state", 1));
    if (!(co_await Util::execFuture(std::move(request))) || token.isCancelled())
        co_return;
    reportToList();
    co_await Util::execFuture(afterAudit());
}

QCoro::Task<void> BillCommonMixinEx::doDelete()
{
    if (!Util::debounceAllows(QStringLiteral("delete")))
        co_return;
    const Util::DebounceScope window(QStringLiteral("delete"));
    const CancelToken token = pageToken();
    const QString question = QStringLiteral("确定要删除[") + rowText(dataItem, "code") + QStringLiteral("]吗？");
    if (!(co_await DialogUtil::showRiskyConfirmDialog(question)) || token.isCancelled())
        co_return;
    QCoro::Task<Row> request = post(kind().method(QStringLiteral("del")), idBody(rowText(dataItem, "id")));
    if (!(co_await Util::execFuture(std::move(request))) || token.isCancelled())
        co_return;
    reportToList(true);
    closePage();
}

QCoro::Task<void> BillCommonMixinEx::doFinish()
{
    co_await confirmAndPost(QStringLiteral("确定要把当前单据设置为完成吗？"), QStringLiteral("finish"),
                            flagBody(id, "finish", true), true);
}

QCoro::Task<void> BillCommonMixinEx::doCancel()
{
    co_await confirmAndPost(QStringLiteral("确定要把当前单据设置为作废吗？"), QStringLiteral("cancel"),
                            flagBody(id, "cancel", true), true);
}

QCoro::Task<void> BillCommonMixinEx::dispatchAction(QString key)
{
    if (key == QLatin1String("save"))
        co_await doSave();
    else if (key == QLatin1String("audit"))
        co_await doAudit();
    else if (key == QLatin1String("delete"))
        co_await doDelete();
    else if (key == QLatin1String("finish"))
        co_await doFinish();
    else if (key == QLatin1String("cancelBill"))
        co_await doCancel();
    else if (key == QLatin1String("print"))
        co_await print.printBill(getPrintExtra());
    else if (key == QLatin1String("preview"))
        co_await print.previewBill(getPrintExtra());
    else
        co_await BillCommonCore::dispatchAction(key);
}
