#include "mixins/bill_common_mixin_ex.h"

#include "mixins/bill_presets.h"
#include "mixins/save_outcome.h"
#include "mixins/detail_change_sink.h"
#include "mixins/leave_question.h"
#include "mixins/page_post.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/text/decimal.h"
#include "utils/clock.h"

#include <QHash>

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
    return postWithPageToken(life.token(), std::move(method), std::move(body));
}

void BillCommonCore::closePage()
{
    if (auto *nav = Navigator::instance())
        nav->closePageOf(life.token());
}

Row BillCommonCore::getPrintExtra() const
{
    Row extra = Row::object();
    const PrintPriceMode mode = kind().printPriceMode;
    if (mode == PrintPriceMode::Always || (mode == PrintPriceMode::WhenWide && !narrowLayout))
        extra["useUnitPrice"] = kind().useUnitPrice == UnitPricePolicy::Always || showsUnitPrice();
    return extra;
}

bool BillCommonCore::canEditPrice() const { return allowed(perms, "can_edit_price"); }

std::optional<Row> BillCommonCore::barcodeGoodsLookupContext() const
{
    const SizesAcrossOnOpen across = kind().sizesAcrossOnOpen;
    if (across == SizesAcrossOnOpen::Always || (across == SizesAcrossOnOpen::SavedBill && !id.isEmpty()))
        return inputExtraFilter();
    return std::nullopt;
}

QCoro::Task<std::optional<Row>> BillCommonCore::barcodeGoodsReadContext()
{
    std::optional<Row> context = barcodeGoodsLookupContext();
    co_return context;
}

void BillCommonCore::startNewBill()
{
    // A tap while the page is at another action is refused with a word (runAction's), never
    // dropped in silence.
    if (kind().newBillInPlace) {
        RecordPageState::start(runAction(QStringLiteral("add")));
        return;
    }
    // The new bill is the opening list's as this one was: it is told of the save and shows it on
    // the way back.
    Row args = Row::object();
    const Row &opener = rowValue(routeArgs, DetailChangeSink::routeArgKey);
    if (!opener.is_null())
        args[DetailChangeSink::routeArgKey] = opener;
    if (Navigator *nav = Navigator::instance())
        nav->pushReplacement(QStringLiteral("/client_") + appId() + QStringLiteral("_detail"), args);
}

bool BillCommonCore::canAdd() const { return allowed(perms, "add"); }
bool BillCommonCore::canChangeBillDate() const { return allowed(perms, "change_bill_date"); }
bool BillCommonCore::canEdit() const { return allowed(perms, "set"); }
bool BillCommonCore::canDel() const { return allowed(perms, "del"); }
bool BillCommonCore::canAudit() const { return allowed(perms, "state1"); }
bool BillCommonCore::mayChangeSavedDraft() const { return allowed(perms, "set"); }

void BillCommonCore::setEditable(bool value)
{
    // What the user is about to type must not be replaced by a load that started before.
    // A bill edited on the page is held by it (a new one, or a loaded one): what a save makes of it
    // stays in sight also when reading it back fails.
    if (value) {
        ++m_loadGeneration;
        m_billLoaded = true;
    }
    editable = value;
    repaint();
}

QCoro::Task<void> BillCommonCore::initPerms()
{
    if (!perms.empty())
        co_return;
    const CancelToken token = pageToken();
    Row reply = co_await life(AppUtil::getClientAppUserPerms(permAppId(), token));
    perms = reply.is_object() ? reply : Row::object();
    repaint();
}

QCoro::Task<void> BillCommonCore::initState(Row args)
{
    routeArgs = args.is_object() ? args : Row::object();
    id = rowText(routeArgs, "id");
    co_await life(extraInitState());
    if (!id.isEmpty()) {
        co_await life(readBillAnew());
        co_return;
    }
    co_await life(setUpNewBill());
}

QCoro::Task<void> BillCommonCore::setUpNewBill()
{
    const CancelToken token = pageToken();
    std::exception_ptr failure;
    try {
        co_await life(initPerms());
        co_await life(doAdd(true));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return;
    // Told at once, and kept where the bill would be until a retry sets the bill up.
    m_setupFailure = failure ? SaveOutcome::readFailureText(failure) : QString();
    if (!m_setupFailure.isEmpty())
        MessageUtil::showErrorMessage(m_setupFailure);
    repaint();
}

QCoro::Task<void> BillCommonCore::retrySetup()
{
    if (m_setupFailure.isEmpty() || !id.isEmpty())
        co_return;
    m_setupFailure.clear();
    repaint();
    co_await life(setUpNewBill());
}

QCoro::Task<void> BillCommonCore::readBillAnew()
{
    auto read = [this](const PageLife &through) { return reload(true, through); };
    // A bill never shown says in place what was not read, the stop's words included.
    Util::ExecOptions told;
    told.callbackError = [this](const std::exception_ptr &failure) {
        if (billMissing()) {
            m_loadFailure = SaveOutcome::readFailureText(failure);
            repaint();
        }
    };
    co_await life(Util::execRead(life, "正在读取单据…", std::move(read), {}, told));
}

QCoro::Task<void> BillCommonCore::reload(bool throwError) { co_await life(reload(throwError, life)); }

QCoro::Task<void> BillCommonCore::reload(bool throwError, PageLife life)
{
    const CancelToken token = pageToken();
    const quint64 generation = ++m_loadGeneration;
    ++m_loadsRunning;
    loading = true;
    repaint();
    std::exception_ptr failure;
    try {
        co_await life(initPerms());
        Row record = Row::object();
        if (!id.isEmpty()) {
            QCoro::Task<Row> request = postWithPageToken(life.token(), kind().method(QStringLiteral("get")), idBody(id));
            record = co_await life(std::move(request));
            if (!record.is_object())
                throw AppError::text(HttpUtil::badReplyText());
        }
        // A save, an audit, edit mode or a newer load began meanwhile: this record is stale.
        if (generation == m_loadGeneration) {
            applyLoaded(record);
            dataItem = record;
            m_billLoaded = m_billLoaded || !id.isEmpty();
            m_loadFailure.clear();
            repaint();
            co_await life(afterReload(dataItem));
        }
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return;
    loading = --m_loadsRunning > 0;
    if (failure && billMissing())
        m_loadFailure = SaveOutcome::readFailureText(failure);
    repaint();
    if (failure) {
        if (throwError)
            std::rethrow_exception(failure);
        MessageUtil::showErrorMessage(SaveOutcome::readFailureText(failure));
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

QCoro::Task<bool> BillCommonCore::savePressed(Row extra)
{
    const CancelToken token = pageToken();
    std::optional<Row> reply;
    try {
        reply = co_await life(save(std::move(extra)));
    } catch (...) {
        life.rethrowIfGone();
        // Shown by the save. Nothing was saved: 保存 pressed again at once is a new try.
        Util::debounceCameToNothing(QStringLiteral("save"), token);
        co_return false;
    }
    if (token.isCancelled())
        co_return false;
    if (!reply) {
        // Nothing sent (a check refused it, its question was answered no: the payment closed with
        // Esc): 保存 pressed again at once asks again.
        Util::debounceCameToNothing(QStringLiteral("save"), token);
        co_return false;
    }
    dataChanged = false;
    co_return true;
}

QCoro::Task<std::optional<Row>> BillCommonCore::save(Row extra)
{
    SaveRoad::SaveSteps steps("正在保存单据…");
    steps.extra = extra;
    // A bill that may have arrived is settled first: the checks would count it as well (the
    // stock it took, the credit it used) and refuse the save that is to find it.
    steps.settleFirst = true;
    steps.waitsFor = [this] { return settledBeforeSave(); };
    steps.typedTaken = [this] { return typedFiguresTaken(); };
    steps.checks = [this, extra] { return beforeSave(extra); };
    const BillKind *billKind = &kind();
    steps.method = [billKind](bool adding) { return billKind->method(adding ? QStringLiteral("add") : QStringLiteral("set")); };
    QCoro::Task<SaveRoad::Saved> saving = m_road.save(std::move(steps));
    const SaveRoad::Saved saved = co_await life(std::move(saving));
    switch (saved.kind) {
    case SaveRoad::Saved::Kind::Taken: {
        std::optional<Row> taken = dataItem;
        co_return taken;
    }
    case SaveRoad::Saved::Kind::NotPosted:
        co_return std::nullopt;
    case SaveRoad::Saved::Kind::Failed:
        std::rethrow_exception(saved.failure);
    case SaveRoad::Saved::Kind::Posted:
        break;
    }
    const Row &reply = saved.reply;
    const bool adding = saved.adding;
    const std::optional<QString> newId = RecordPageState::savedId(reply);
    if (!newId && adding) {
        // The server made a bill this page cannot address: saving again would make a second one.
        const QString text = SaveOutcome::savedWithoutIdText();
        co_await life(DialogUtil::showTextDialog(text));
        throw AppError::text(text);
    }
    // A reply without an id changes nothing of the id the bill already has.
    if (newId)
        id = *newId;
    if (adding)
        m_road.noteAdded(id);
    dataItem["id"] = toStd(id);
    dataItem["code"] = toStd(rowText(reply, "code"));
    reportToList();
    repaint();
    std::optional<Row> posted = reply;
    co_return posted;
}

QCoro::Task<std::optional<Row>> BillCommonCore::roadEnvelope(Row extra, bool quiet)
{
    // A load that began before this save would show the bill as it was.
    if (!quiet)
        ++m_loadGeneration;
    QCoro::Task<Row> building = getSavePostData(std::move(extra));
    std::optional<Row> envelope = co_await life(std::move(building));
    co_return envelope;
}

QString BillCommonCore::roadWhyNotEditable(const Row &found)
{
    if (SaveOutcome::isAudited(found))
        return SaveRoad::notEditableText(SaveOutcome::SaveNoun::bill(), true);
    // The kind's own rule for changing a saved draft: not whether the page offers 编辑 now (a kind
    // that opens its drafts in editing offers none).
    return mayChangeSavedDraft() ? QString() : SaveRoad::notEditableText(SaveOutcome::SaveNoun::bill(), false);
}

QCoro::Task<void> BillCommonCore::roadBecome(Row found)
{
    const CancelToken token = pageToken();
    id = rowText(found, "id");
    // Read again and shown as a load shows it, every field of the page filled from the server's
    // (the money typed into its field, the remark): the look's copy may be older than the
    // user's choice, and the page still holds what was typed since.
    setEditable(false);
    std::exception_ptr failure;
    try {
        co_await life(reload(true));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return;
    if (failure) {
        // The look's copy is the server's of a moment ago: shown so, and said.
        QCoro::Task<void> showing = showBill(found);
        co_await life(std::move(showing));
        if (const QString cause = MessageUtil::errorString(failure); !cause.isEmpty())
            DialogUtil::showTextDialog(SaveOutcome::savedButNotReadText(rowText(dataItem, "code"), cause));
    }
    dataChanged = false;
    // Shown as the family shows a saved bill.
    showTakenBill();
    reportToList();
    repaint();
}

void BillCommonCore::roadCarryOnto(const Row &found)
{
    // The page keeps its content and becomes that bill, to be saved onto it as any edit is.
    id = rowText(found, "id");
    dataItem["id"] = toStd(id);
    dataItem["code"] = toStd(rowText(found, "code"));
    reportToList();
    repaint();
}

QCoro::Task<void> BillCommonCore::showBill(Row record)
{
    ++m_loadGeneration;
    applyLoaded(record);
    dataItem = std::move(record);
    m_billLoaded = true;
    m_loadFailure.clear();
    repaint();
    co_await life(afterReload(dataItem));
}

void BillCommonCore::showBillUnknown(const QString &text)
{
    // Neither done nor undone for sure: nothing of the bill is offered until it loads again.
    editable = false;
    m_billLoaded = false;
    m_loadFailure = text;
    repaint();
}

QCoro::Task<void> BillCommonCore::roadSaveNow(Row extra)
{
    QCoro::Task<void> saving = saveAsPressed(std::move(extra));
    co_await life(std::move(saving));
}

QCoro::Task<void> BillCommonCore::cancel()
{
    if (id.isEmpty()) {
        // A new bill whose save may have arrived is looked for first, as leaving does. Then what
        // was typed, or the page's content kept beside a found bill, is asked about as Esc asks
        // over it; a new bill nothing was typed into goes at once.
        const CancelToken token = pageToken();
        QCoro::Task<bool> leaving = m_road.mayLeave([this] {
            const bool typed = dataChanged || !keptBesideText().isEmpty();
            return typed ? leaveQuestion() : LeaveQuestion::askWhile(false);
        });
        if (co_await life(std::move(leaving)) && !token.isCancelled())
            closePage();
        co_return;
    }
    setEditable(false);
    co_await life(readBillAnew());
}

QCoro::Task<bool> BillCommonCore::onWillPop()
{
    return m_road.mayLeave([this] { return leaveQuestion(); });
}

QCoro::Task<bool> BillCommonCore::mayReplacePage()
{
    // Another bill takes this page's place: only a change is asked about, edited or not.
    return m_road.mayLeave([this] { return LeaveQuestion::askWhile(dataChanged); });
}

QCoro::Task<bool> BillCommonCore::leaveQuestion()
{
    return LeaveQuestion::askWhile(editable, LeaveQuestion::Over::Editing);
}

QString BillCommonCore::roadWhere() const
{
    // The kind's list, reached from a new bill of the kind (the page the user was on, by its
    // title): the app centre's tiles are the server's, and the one of the kind's name may open a
    // new bill rather than its list.
    if (offersHistory())
        return QStringLiteral("“%1”页面上“历史记录”打开的单据列表").arg(title());
    return QString();
}

QString BillCommonCore::unsavedWorkText() const
{
    const QString code = rowText(dataItem, "code");
    const QString which = id.isEmpty() ? m_road.newOneName() : code.isEmpty() ? title() : title() + QLatin1Char(' ') + code;
    return m_road.unsavedWorkText(which, editable && dataChanged);
}

std::optional<Decimal> BillCommonCore::listedAmount() const
{
    const std::optional<Row> amount = pageSaveValue(QStringLiteral("amount"));
    return amount ? Decimal::ofRow(*amount) : std::nullopt;
}

QString BillCommonCore::roadFoundBy() const
{
    const std::optional<Decimal> amount = listedAmount();
    return SaveOutcome::partyAndAmountLine(dataItem, amount ? amount->toStringAsFixed(2) : QString());
}

QCoro::Task<bool> BillCommonCore::askLeaveAfterChange()
{
    return LeaveQuestion::askWhile(editable && dataChanged);
}

QCoro::Task<void> BillCommonCore::selectFieldDate()
{
    if (!dateChooser)
        co_return;
    QDate initial = QDate::fromString(rowText(dataItem, "bill_date").left(10), QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid())
        initial = Clock::today();
    const std::optional<QDate> picked = co_await life(dateChooser(initial, QDate(1900, 1, 1), QDate(9999, 1, 1)));
    if (!picked)
        co_return;
    dataItem["bill_date"] = toStd(picked->toString(QStringLiteral("yyyy-MM-dd")));
    dataChanged = true;
    repaint();
}

QCoro::Task<void> BillCommonCore::selectSimpleItem(QString idField, QString nameField, QString route,
                                                   std::function<void(const Row &)> onSelected, Row extraFields,
                                                   int selectType, Row filter, std::function<void()> beforeWrite)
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
    const std::optional<Row> picked = co_await life(nav->push(route, std::move(args)));
    // A pick-and-confirm picker confirmed with nothing marked answers an empty record: the field
    // is emptied. A tap picker always answers a row.
    if (!picked || !picked->is_object() || (picked->empty() && selectType == 0))
        co_return;
    const QString name = normalizeRouteName(route) == normalizeRouteName(QStringLiteral("/customer_list"))
        ? customerDisplayName(*picked)
        : rowText(*picked, "name");
    if (beforeWrite)
        beforeWrite();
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

BillHeaderField BillHeaderField::maker()
{
    return {QStringLiteral("制单人"), Type::Shown, QStringLiteral("cuser_name"), QStringLiteral("cuser_name"), {}};
}

BillHeaderField BillHeaderField::number()
{
    return {QStringLiteral("单据编号"), Type::Shown, QStringLiteral("code"), QStringLiteral("code"), {}};
}

bool BillCommonCore::headerFieldShown(const BillHeaderField &field) const
{
    if (field.idKey == QLatin1String("cuser_name"))
        return !editable && !rowText(dataItem, "cuser_name").isEmpty();
    if (field.idKey == QLatin1String("code"))
        return !id.isEmpty() && !rowText(dataItem, "code").isEmpty();
    return true;
}

QList<SaveRequirement> BillCommonCore::requiredFields() const
{
    QList<SaveRequirement> fields;
    for (const SaveRequirement &r : kind().saveRequires)
        if (!r.key.isEmpty())
            fields << r;
    return fields;
}

bool BillCommonCore::refuseMissing(Say say)
{
    for (const SaveRequirement &r : requiredFields()) {
        const QString refusal = refusalFor(r);
        if (refusal.isEmpty())
            continue;
        if (say == Say::Toast)
            MessageUtil::showToast(refusal);
        else
            MessageUtil::showErrorMessage(refusal);
        refusedFor(r.key);
        return false;
    }
    return true;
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
        QCoro::Task<std::optional<ListTileItem>> sheet = PickSheets::show(std::move(items), std::move(currentId));
        const std::optional<ListTileItem> chosen = co_await life(std::move(sheet));
        if (!chosen)
            co_return;
        dataItem[toStd(field.idKey)] = chosen->id;
        dataChanged = true;
        repaint();
        co_return;
    }
    co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; }));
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

QCoro::Task<void> BillCommonCore::retryLoad()
{
    if (!billMissing() || loading)
        co_return;
    // A write still on its way (a change whose wait was stopped) reads the bill itself once it
    // ended: the tap is not dropped without a word.
    if (isBusy()) {
        MessageUtil::showToast(RecordPageState::busyTextOn(m_road, QStringLiteral("retry"), billMissing()));
        co_return;
    }
    co_await life(reload(false));
}

QString BillCommonCore::failureInPlace() const
{
    if (!m_setupFailure.isEmpty())
        return m_setupFailure;
    return billMissing() ? m_loadFailure : QString();
}

QCoro::Task<void> BillCommonCore::retryFailure()
{
    if (!m_setupFailure.isEmpty())
        co_await life(retrySetup());
    else
        co_await life(retryLoad());
}

QCoro::Task<bool> BillCommonCore::runAction(QString key)
{
    // Nothing of a bill that is not there can be edited, audited, deleted or printed.
    if (billMissing())
        co_return false;
    // A tap while another action of the bill runs is not lost without a word.
    if (!m_gate.tryEnter(kPageAction)) {
        MessageUtil::showToast(RecordPageState::busyText());
        co_return false;
    }
    m_action = key;
    const CancelToken token = pageToken();
    std::exception_ptr failure;
    try {
        co_await life(dispatchAction(key));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return true;
    m_action.clear();
    m_gate.leave(kPageAction);
    if (failure)
        MessageUtil::showErrorMessage(failure);
    co_return true;
}

QString BillCommonCore::underItsWait() const
{
    if (m_road.running())
        return QStringLiteral("保存");
    static const QHash<QString, QString> writes{{QStringLiteral("save"), QStringLiteral("保存")},
                                                {QStringLiteral("audit"), QStringLiteral("审核")},
                                                {QStringLiteral("delete"), QStringLiteral("删除")},
                                                {QStringLiteral("finish"), QStringLiteral("完成")},
                                                {QStringLiteral("cancelBill"), QStringLiteral("作废")},
                                                {QStringLiteral("print"), QStringLiteral("打印")}};
    return isBusy() ? writes.value(m_action) : QString();
}

QCoro::Task<void> BillCommonCore::dispatchAction(QString key)
{
    if (key == QLatin1String("cancel"))
        co_await life(cancel());
    else if (key == QLatin1String("pay") && offersPay())
        co_await life(showPayInfo());
    else if (key == QLatin1String("add") && kind().newBillInPlace)
        co_await life(doAdd(false));
    // Editing starts from the loaded bill, never from one still on its way.
    else if (key == QLatin1String("edit") && canEdit() && !loading) {
        setEditable(true);
        afterEditEntered();
    }
}

void BillCommonCore::reportToList(bool deleted) { reportToList(id, deleted); }

void BillCommonCore::reportToList(const QString &billId, bool deleted)
{
    // An add is a save as any other: a list that keeps its rows on return (its description, or
    // the account set's option, says so) keeps them after one too, unless the kind reports saves.
    using R = BillKind::ListReports;
    const R reports = kind().reportsToList;
    if (reports == R::EveryChange || (deleted && reports == R::Deletion))
        DetailChangeSink::notify(routeArgs, DetailChangeSink::change(0, billId));
}

void BillCommonCore::roadKeptBeside(const Row &found)
{
    // As the save of this page that made it would have told it.
    reportToList(rowText(found, "id"), false);
}

QCoro::Task<SaveRoad::Fate> BillCommonCore::changeState(QString method, QString word, Row body, std::function<bool(const Row &)> done,
                                                     std::function<QCoro::Task<void>()> then)
{
    SaveRoad::ChangeSteps steps;
    steps.verb = std::move(word);
    steps.method = std::move(method);
    steps.body = std::move(body);
    steps.getMethod = kind().method(QStringLiteral("get"));
    steps.recordId = rowText(dataItem, "id");
    steps.record = dataItem;
    steps.done = std::move(done);
    steps.afterDone = [this, then = std::move(then)] { return stateChanged(then); };
    QCoro::Task<SaveRoad::Fate> changing = m_road.change(std::move(steps));
    co_return co_await life(std::move(changing));
}

QCoro::Task<void> BillCommonCore::stateChanged(std::function<QCoro::Task<void>()> then)
{
    reportToList();
    if (then)
        co_await life(then());
}

QCoro::Task<void> BillCommonCore::shownAnew(bool leaveEditing)
{
    if (leaveEditing)
        setEditable(false);
    co_await life(readBillAnew());
}

QCoro::Task<void> BillCommonCore::confirmAndPost(QString question, QString verb, QString word, Row body, bool leaveEditing,
                                                 std::function<bool(const Row &)> done)
{
    const CancelToken token = pageToken();
    if (!mayWriteBill(word))
        co_return;
    // 作废 cannot be undone: Enter leaves its question by 取消.
    QCoro::Task<bool> asked = verb == QLatin1String("cancel") ? DialogUtil::showRiskyConfirmDialog(question) : DialogUtil::showConfirmDialog(question);
    if (!(co_await life(std::move(asked))) || token.isCancelled())
        co_return;
    QCoro::Task<SaveRoad::Fate> changing = changeState(kind().method(verb), std::move(word), std::move(body), std::move(done),
                                                       [this, leaveEditing] { return shownAnew(leaveEditing); });
    co_await life(std::move(changing));
}

QCoro::Task<void> BillCommonCore::deleteBill()
{
    const CancelToken token = pageToken();
    if (!mayWriteBill(QStringLiteral("删除")))
        co_return;
    const QString question = QStringLiteral("确定要删除[") + rowText(dataItem, "code") + QStringLiteral("]吗？");
    if (!(co_await life(DialogUtil::showRiskyConfirmDialog(question))) || token.isCancelled())
        co_return;
    SaveRoad::ChangeSteps steps;
    steps.verb = QStringLiteral("删除");
    steps.method = kind().method(QStringLiteral("del"));
    steps.body = idBody(rowText(dataItem, "id"));
    steps.getMethod = kind().method(QStringLiteral("get"));
    steps.recordId = rowText(dataItem, "id");
    steps.record = dataItem;
    steps.afterDone = [this] { return billDeleted(); };
    steps.closesPage = true;
    QCoro::Task<SaveRoad::Fate> deleting = m_road.change(std::move(steps));
    co_await life(std::move(deleting));
}

QCoro::Task<void> BillCommonCore::billDeleted()
{
    reportToList(true);
    closePage();
    co_return;
}

QCoro::Task<void> BillCommonCore::roadShowHeld(Row record)
{
    co_await life(showBill(std::move(record)));
}

QCoro::Task<void> BillCommonCore::roadShowUnknown(QString text, bool deleting)
{
    // The list asks the server anew; the page offers nothing of the bill until it loads.
    reportToList(deleting);
    showBillUnknown(text);
    co_return;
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

std::optional<Decimal> BillCommonMixinEx::listedAmount() const
{
    if (goods.lines().isEmpty())
        return std::nullopt;
    return goods.lines().totals().amount;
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
    co_await life(selectSimpleItem(QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), QStringLiteral("/client_supplier_list"),
                              [&chosen](const Row &) { chosen = true; }, std::move(extraFields), 0));
    if (!chosen)
        co_return false;
    dataChanged = true;
    repaint();
    // The goods' prices are the old supplier's until they are read for the new one, now that it
    // is taken; prices typed by hand are replaced only when the user agrees. A refresh that failed
    // is tried again when the same supplier is picked again.
    const QString now = rowText(dataItem, "supplier_id");
    const bool reprice = lookupContext && !now.isEmpty() && (now != before || m_unpricedSupplier == now);
    m_unpricedSupplier.clear();
    if (!reprice || goods.lines().size() == 0)
        co_return true;
    const CancelToken token = pageToken();
    const QString question = QString::fromUtf8(kRepriceQuestion);
    if (!(co_await life(DialogUtil::showConfirmDialog(question))) || token.isCancelled())
        co_return true;
    Row context = lookupContext();
    QCoro::Task<bool> pricing = goods.refreshPricesFromGoods(std::move(context), kind().priceField);
    const bool priced = co_await life(std::move(pricing));
    if (!priced && rowText(dataItem, "supplier_id") == now)
        m_unpricedSupplier = now;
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
    dataItem["bill_date"] = toStd(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    for (const QString &key : kind().copyClearKeys)
        dataItem[toStd(key)] = "";
    const Row &goodsMap = rowValue(routeArgs, "selectedDatasMap");
    goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
    repaint();
    return true;
}

SourceBillRelation *BillCommonMixinEx::sourceBill() const
{
    if (!m_sourceBillMade) {
        m_sourceBillMade = true;
        if (const SourceBillDecl *decl = SourceBills::of(kind().optionKind()))
            m_sourceBill = new SourceBillRelation(const_cast<BillCommonMixinEx *>(this), *decl);
    }
    return m_sourceBill;
}

SourceBillRelation *BillCommonMixinEx::sourceBillOf(const QString &kindId)
{
    if (!m_sourceBillMade) {
        m_sourceBillMade = true;
        if (const SourceBillDecl *decl = SourceBills::of(kindId))
            m_sourceBill = new SourceBillRelation(this, *decl);
    }
    return m_sourceBill;
}

void BillCommonMixinEx::checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                                         const QString &goodsCode)
{
    if (SourceBillRelation *source = sourceBill())
        source->checkRelateGoods(goodsId, colorId, sizeId, goodsCode);
}

QCoro::Task<void> BillCommonMixinEx::doAdd(bool startUp)
{
    // The window is for taps; the start-up of a new bill page is none, so it is neither dropped
    // nor opens the window.
    if (!startUp && !Util::debounceAllows(QStringLiteral("add"), pageToken()))
        co_return;
    std::optional<Util::DebounceScope> window;
    if (!startUp)
        window.emplace(QStringLiteral("add"), pageToken());
    beforeDoAdd();
    // Emptying the page for the new bill is no edit of it: only what the set-up brings (a copy,
    // the route's goods) and what is typed after count as its changes.
    dataChanged = false;
    co_await life(BillPresets::readUserOnce());
    co_await life(initAfterDoAdd());
    setEditable(true);
}

QCoro::Task<void> BillCommonMixinEx::doSave()
{
    if (!Util::debounceAllows(QStringLiteral("save"), pageToken()))
        co_return;
    const Util::DebounceScope window(QStringLiteral("save"), pageToken());
    co_await life(saveAsPressed(Row::object()));
}

QCoro::Task<void> BillCommonMixinEx::saveAsPressed(Row extra)
{
    const CancelToken token = pageToken();
    if (!(co_await life(savePressed(std::move(extra)))))
        co_return;
    editable = false;
    repaint();
    std::exception_ptr failure;
    try {
        co_await life(reload(true));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    // The bill is saved; a failed read-back must not read as a failed save.
    const QString cause = MessageUtil::errorString(failure);
    if (failure && !token.isCancelled() && !cause.isEmpty())
        DialogUtil::showTextDialog(SaveOutcome::savedButNotReadText(rowText(dataItem, "code"), cause));
    // The kind's print setting says what follows a save (保存后执行), also for a bill saved
    // 未审核 such as the retail sale; a kind without a setting just stays saved.
    if (!failure && !token.isCancelled())
        co_await life(print.printOrPreviewAfterSave(true));
}

QCoro::Task<void> BillCommonMixinEx::doAudit()
{
    if (!Util::debounceAllows(QStringLiteral("audit"), pageToken()))
        co_return;
    const Util::DebounceScope window(QStringLiteral("audit"), pageToken());
    const CancelToken token = pageToken();
    if (!mayWriteBill(QStringLiteral("审核")))
        co_return;
    const QString question = QStringLiteral("确定要审核[") + rowText(dataItem, "code") + QStringLiteral("]吗？");
    if (!(co_await life(DialogUtil::showConfirmDialog(question))) || token.isCancelled())
        co_return;
    if (!(co_await life(beforeAudit())) || token.isCancelled())
        co_return;
    QCoro::Task<SaveRoad::Fate> auditing =
        changeState(kind().method(QStringLiteral("state")), QStringLiteral("审核"), flagBody(rowText(dataItem, "id"), "state", 1),
                    [](const Row &bill) { return SaveOutcome::isAudited(bill); }, [this] { return audited(); });
    co_await life(std::move(auditing));
}

QCoro::Task<bool> BillCommonMixinEx::checkBeforeAudit(WaitText text, std::function<QCoro::Task<bool>(CancelToken)> check)
{
    const CancelToken token = pageToken();
    std::optional<bool> passed;
    bool stopped = false;
    std::exception_ptr failure;
    {
        // The check is a step of the 审核 pressed: its words say so, for nothing is audited yet.
        // A read, whose stop cuts it: its requests carry the wait's token.
        StoppableWait wait(WaitKind::ReadOrChoice(), WaitText("审核前，%1…", text.text()));
        wait.follow(token);
        const WaitSteps steps = wait.steps();
        try {
            QCoro::Task<bool> checking = check(steps.life.token());
            passed = co_await steps.life(std::move(checking));
        } catch (...) {
            life.rethrowIfGone();
            failure = std::current_exception();
        }
        stopped = wait.stoppedByUser();
    }
    if (token.isCancelled())
        co_return false;
    // A check whose request 停止等待 cut ends as failed: it was the user's stop.
    if (stopped && !passed) {
        DialogUtil::showTextDialog(QStringLiteral("单据没有审核：已停止等待审核前的检查。"));
        co_return false;
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return passed.value_or(false);
}

QCoro::Task<void> BillCommonMixinEx::audited()
{
    // The read-back of a write: the keys are held but 停止等待.
    std::function<QCoro::Task<void>(WaitSteps)> reading = [this](WaitSteps) { return afterAudit(); };
    QCoro::Task<StepEnd<void>> waiting = waitForStep(WaitText("单据已审核，正在重新读取单据…"), life, std::move(reading));
    const StepEnd<void> end = co_await life(std::move(waiting));
    if (!end.failure)
        co_return;
    // What the read brings later is not shown. The bill the page holds is the draft it was before
    // the audit, which the server no longer holds: the page shows none (nor offers 审核 of it),
    // and says in its place why, with its 重试.
    ++m_loadGeneration;
    showBillUnknown(end.stopped ? QStringLiteral("单据已审核，但没有重新读取：已停止等待服务器的回应。")
                                : QStringLiteral("单据已审核，但重新读取时失败：") + SaveOutcome::readFailureText(end.failure));
}

QString BillCommonMixinEx::customerPickStoppedText()
{
    return QStringLiteral("没有更换客户：已停止等待服务器的回应。\n单据的客户和价格仍是选择前的。");
}

BillCommonMixinEx::BeforeChoice BillCommonMixinEx::beforeChoice() const
{
    return {dataItem, dataChanged, goods.lines().toMap(), keptBeforeChoice()};
}

QCoro::Task<void> BillCommonMixinEx::followChoice(WaitText words, BeforeChoice before, std::function<QCoro::Task<void>(WaitSteps)> step,
                                                  QString stoppedText)
{
    QCoro::Task<StepEnd<void>> waiting = waitForStep(words, life, std::move(step));
    const StepEnd<void> end = co_await life(std::move(waiting));
    if (end.stopped) {
        dataItem = before.bill;
        goods.lines().replaceAll(before.lines);
        restoreBeforeChoice(before.kept);
        dataChanged = before.changed;
        goodsChanged();
        repaint();
        MessageUtil::showToast(stoppedText);
        co_return;
    }
    if (end.failure)
        MessageUtil::showErrorMessage(end.failure);
    repaint();
}

QCoro::Task<void> BillCommonMixinEx::pickCustomerAndFollow(BillHeaderPicks::OwnShop ownShop)
{
    // The bill as it stands the moment the pick writes her onto it, put back when the user stops
    // waiting for what the pick sets off: what came while the picker was open (a scan's goods)
    // stays.
    BeforeChoice before;
    const std::function<void()> taking = [&] { before = beforeChoice(); };
    const std::optional<Row> picked = co_await life(BillHeaderPicks::pickCustomer(*this, ownShop, taking));
    if (!picked)
        co_return;
    std::function<QCoro::Task<void>(WaitSteps)> following = [this](WaitSteps steps) { return followCustomer(std::move(steps)); };
    const WaitText words("正在获取客户的最近出库信息…");
    const QString stopped = customerPickStoppedText();
    QCoro::Task<void> followed = followChoice(words, before, std::move(following), stopped);
    co_await life(std::move(followed));
}

QString BillCommonMixinEx::priceTypeStoppedText(const QString &noun)
{
    return QStringLiteral("没有更换%1：已停止等待服务器的回应。\n单据的%1和价格仍是选择前的。").arg(noun);
}

QCoro::Task<void> BillCommonMixinEx::choosePriceType(QString noun)
{
    const QString key = priceTypeKey();
    if (key.isEmpty())
        co_return;
    // The bill as it stands the moment the type is written onto it, put back when the user stops
    // waiting for its prices: what came while the sheet was open (a scan's line) stays.
    BeforeChoice before;
    const std::function<void()> taking = [&] { before = beforeChoice(); };
    const std::string field = toStd(key);
    const bool chosen = co_await life(BillHeaderPicks::chooseOutboundMode(*this, field.c_str(), taking));
    if (!chosen)
        co_return;
    std::function<QCoro::Task<void>(WaitSteps)> repricing = [this](WaitSteps steps) { return repriceForType(std::move(steps)); };
    const WaitText words("正在刷新价格…");
    const QString stopped = priceTypeStoppedText(noun);
    QCoro::Task<void> followed = followChoice(words, before, std::move(repricing), stopped);
    co_await life(std::move(followed));
}

QCoro::Task<void> BillCommonMixinEx::pickHeaderField(BillHeaderField field)
{
    if (!field.idKey.isEmpty() && field.idKey == priceTypeKey())
        co_await life(choosePriceType(field.label));
    else
        co_await life(BillCommonCore::pickHeaderField(std::move(field)));
}

QCoro::Task<void> BillCommonMixinEx::doDelete()
{
    if (!Util::debounceAllows(QStringLiteral("delete"), pageToken()))
        co_return;
    const Util::DebounceScope window(QStringLiteral("delete"), pageToken());
    co_await life(deleteBill());
}

QCoro::Task<void> BillCommonMixinEx::doFinish()
{
    co_await life(confirmAndPost(QStringLiteral("确定要把当前单据设置为完成吗？"), QStringLiteral("finish"), QStringLiteral("完成"),
                            flagBody(id, "finish", true), true,
                            [](const Row &bill) { return rowIsTrue(bill, "finished") || rowInt(bill, "finished") == 1; }));
}

QCoro::Task<void> BillCommonMixinEx::doCancel()
{
    co_await life(confirmAndPost(QStringLiteral("确定要把当前单据设置为作废吗？"), QStringLiteral("cancel"), QStringLiteral("作废"),
                            flagBody(id, "cancel", true), true,
                            [](const Row &bill) { return rowIsTrue(bill, "canceled") || rowInt(bill, "canceled") == 1; }));
}

QCoro::Task<void> BillCommonMixinEx::dispatchAction(QString key)
{
    if (key == QLatin1String("save"))
        co_await life(doSave());
    else if (key == QLatin1String("audit"))
        co_await life(doAudit());
    else if (key == QLatin1String("delete"))
        co_await life(doDelete());
    else if (key == QLatin1String("finish"))
        co_await life(doFinish());
    else if (key == QLatin1String("cancelBill"))
        co_await life(doCancel());
    else if (key == QLatin1String("print"))
        co_await life(print.printBill(getPrintExtra()));
    else if (key == QLatin1String("preview"))
        co_await life(print.previewBill(getPrintExtra()));
    else if (key == QLatin1String("batchEdit") && editable)
        co_await life(goods.showBatchEditDialog());
    else
        co_await life(BillCommonCore::dispatchAction(key));
}
