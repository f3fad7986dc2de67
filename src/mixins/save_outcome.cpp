#include "mixins/save_outcome.h"

#include "mixins/page_post.h"
#include "mixins/paged_result_set.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/http/server_time.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/app_util.h"
#include "utils/clock.h"
#include "utils/text/decimal.h"

#include <QCoroSignal>
#include <QDate>
#include <QElapsedTimer>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace SaveOutcome {

namespace {

std::optional<AppError> appErrorOf(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// A failure of the way to the server (as opposed to the server's refusal or a check of ours).
bool isConnectionFailure(const AppError &e)
{
    return e.isTransport() && e.kind() != AppError::Kind::HttpStatus;
}

QString unreachableText(const QString &cause)
{
    return QStringLiteral("无法连接到服务器。\n原因：") + cause;
}

QString notSavedText(const QString &cause, const SaveNoun &noun)
{
    return noun.noun + QStringLiteral("未保存：") + unreachableText(cause);
}

QString lostSessionText(const QString &cause, const SaveNoun &noun)
{
    return noun.noun + QStringLiteral("未保存：") + cause;
}

} // namespace

bool mayHaveArrived(const std::exception_ptr &failure)
{
    const std::optional<AppError> e = appErrorOf(failure);
    return e && e->delivery() == AppError::Delivery::Unknown;
}

bool unreachable(const std::exception_ptr &failure)
{
    const std::optional<AppError> e = appErrorOf(failure);
    return e && !e->isCancelled() && e->delivery() == AppError::Delivery::NotSent && isConnectionFailure(*e);
}

std::optional<qint64> sentAtOf(const std::exception_ptr &failure)
{
    const std::optional<AppError> e = appErrorOf(failure);
    return e ? e->sentAt() : std::nullopt;
}

QString failureText(const std::exception_ptr &failure, bool waitStopped, bool adding)
{
    return failureText(failure, waitStopped, adding, SaveNoun::bill());
}

QString failureText(const std::exception_ptr &failure, bool waitStopped, bool adding, const SaveNoun &noun)
{
    const std::optional<AppError> e = appErrorOf(failure);
    const QString cause = waitStopped ? QStringLiteral("已停止等待服务器的回应") : MessageUtil::errorString(failure);
    if (!e)
        return cause;
    if (e->delivery() == AppError::Delivery::Unknown) {
        const QString next = adding ? QStringLiteral("再次保存时会先向服务器查询这%1%2，已保存的不会再保存一次。").arg(noun.measure, noun.noun)
                                    : QStringLiteral("再次保存会把现在的内容再发一次，不会多出一%1%2。").arg(noun.measure, noun.noun);
        return noun.noun + QStringLiteral("可能已保存：保存请求已发给服务器，但没有收到它的回应。\n") + next
            + QStringLiteral("\n原因：") + cause;
    }
    // A page that went, or a wait stopped before anything went out.
    if (e->isCancelled() && !waitStopped)
        return QString();
    if (e->delivery() == AppError::Delivery::NotSent && (isConnectionFailure(*e) || waitStopped))
        return notSavedText(cause, noun);
    // The session is gone and could not be renewed: the user must log in again, and knows that the
    // bill was not saved before leaving the page.
    if (e->isSessionLost())
        return lostSessionText(cause, noun);
    // The server's refusal and the program's own checks say it in their words.
    return cause;
}

QString readFailureText(const std::exception_ptr &failure)
{
    const QString cause = MessageUtil::errorString(failure);
    const std::optional<AppError> e = appErrorOf(failure);
    if (e && !e->isCancelled() && e->delivery() == AppError::Delivery::NotSent && isConnectionFailure(*e))
        return unreachableText(cause);
    return cause;
}

bool refusedByServer(const std::exception_ptr &failure)
{
    const std::optional<AppError> e = appErrorOf(failure);
    return e && e->isRefusal() && !e->isSessionLost();
}

bool saysNoSuchRecord(const std::exception_ptr &failure)
{
    if (!refusedByServer(failure))
        return false;
    // Only the servers' whole reply for a record they do not hold says so. Other refusals name
    // something else missing ("用户不存在", "账套不存在", "单据类型不存在"): the record may still be
    // there, and telling a lost delete done on one of them would be a failure told as success.
    return appErrorOf(failure)->message().trimmed() == QStringLiteral("数据不存在或已被删除");
}

bool toldInADialog(const std::exception_ptr &failure, bool waitStopped)
{
    if (waitStopped || mayHaveArrived(failure))
        return true;
    const std::optional<AppError> e = appErrorOf(failure);
    if (!e || e->kind() == AppError::Kind::Text || e->kind() == AppError::Kind::Map)
        return false;
    return !refusedByServer(failure);
}

void showCheckFailure(const std::exception_ptr &failure)
{
    showCheckFailure(failure, SaveNoun::bill());
}

void showCheckFailure(const std::exception_ptr &failure, const SaveNoun &noun)
{
    const std::optional<AppError> e = appErrorOf(failure);
    if (e && e->isCancelled())
        return;
    if (e && isConnectionFailure(*e)) {
        DialogUtil::showTextDialog(notSavedText(MessageUtil::errorString(failure), noun));
        return;
    }
    if (e && e->isSessionLost()) {
        DialogUtil::showTextDialog(lostSessionText(MessageUtil::errorString(failure), noun));
        return;
    }
    MessageUtil::showErrorMessage(failure);
}

QString savedWithoutIdText()
{
    return QStringLiteral("单据已保存，但服务器的回应里没有这张单据的编号，本页无法再打开它。"
                          "请到单据列表里查看，不要再次保存。");
}

QString savedButNotReadText(const QString &code, const QString &cause)
{
    const QString which = code.isEmpty() ? QStringLiteral("单据已保存") : QStringLiteral("单据已保存（%1）").arg(code);
    return which + QStringLiteral("，但重新读取它时失败，页面显示的可能不是服务器上的样子。\n原因：") + cause;
}

// ---------------------------------------------------------------- the wait

QCoro::Task<std::optional<bool>> RequestWait::race(QCoro::Task<bool> check)
{
    // Not awaited by anyone: it runs on after the wait that started it was stopped.
    auto outcome = std::make_shared<RunToEnd<bool>>();
    QCoro::Task<void> running = runToEnd(std::move(check), outcome);
    Q_UNUSED(running);
    if (!outcome->done && !token().isCancelled()) {
        const CancelToken ended = outcome->ended;
        QObject::connect(token().state(), &CancelTokenState::cancelled, ended.state(), [ended] { ended.cancel(); });
        // The wait's own end: what follows reads only the outcome, and the page awaits the race
        // through its life.
        co_await ownerless(qCoro(ended.state(), &CancelTokenState::cancelled));
    }
    if (!outcome->done)
        co_return std::nullopt;
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return outcome->value;
}

UnsureAdd unsureAddOf(const Row &envelope, const Row &extra, const QSet<QString> &earlierIds)
{
    UnsureAdd unsure;
    unsure.extra = extra.is_object() ? extra : Row::object();
    unsure.since = ServerTime::lastReplyDate(QUrl(AppUtil::clientHttpUrl));
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    unsure.makerId = rowText(user, "id");
    unsure.makerName = rowText(user, "name");
    unsure.earlierIds = earlierIds;
    unsure.envelope = envelope;
    unsure.sentAtMs = AppError::nowMs();
    return unsure;
}

QCoro::Task<WaitedPost> postUnderWait(WaitText text, CancelToken page, QString method, Row body)
{
    WaitedPost posted;
    // The page's life, not the wait's: a stopped wait's failure says what the server may have got.
    const PageLife life(page);
    RequestWait wait({}, text);
    wait.follow(page);
    try {
        QCoro::Task<Row> request = postWithPageToken(wait.token(), std::move(method), std::move(body));
        posted.reply = co_await life(std::move(request));
    } catch (...) {
        life.rethrowIfGone();
        posted.failure = std::current_exception();
    }
    posted.stopped = wait.stoppedByUser();
    co_return posted;
}

qint64 stillArrivingMs(qint64 sentAtMs)
{
    return std::max<qint64>(0, qint64(HttpUtil::timeouts().receiveMs) - (AppError::nowMs() - sentAtMs));
}

QCoro::Task<bool> countDown(qint64 leftMs, std::function<WaitText(qint64 secondsLeft)> say, CancelToken page)
{
    const PageLife life(page);
    QElapsedTimer waited;
    waited.start();
    const auto secondsLeft = [&waited, leftMs] { return std::max<qint64>(1, (leftMs - waited.elapsed() + 999) / 1000); };
    RequestWait wait({}, say(secondsLeft()));
    wait.follow(page);
    const auto tell = [&wait, &say, &secondsLeft] { wait.offerStopNow(say(secondsLeft())); };
    tell();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, tell);
    tick.start(1000);
    QTimer done;
    done.setSingleShot(true);
    // Not before the time said: a coarse timer may end a little early.
    done.setTimerType(Qt::PreciseTimer);
    const CancelToken ended;
    QObject::connect(&done, &QTimer::timeout, [ended] { ended.cancel(); });
    QObject::connect(wait.token().state(), &CancelTokenState::cancelled, &done, [ended] { ended.cancel(); });
    done.start(int(leftMs));
    if (!wait.token().isCancelled())
        co_await life(qCoro(ended.state(), &CancelTokenState::cancelled));
    co_return wait.stoppedByUser();
}

// ---------------------------------------------------------------- the look on the server

namespace {

using LineKey = std::tuple<QString, QString, QString>; // goods, colour, size

std::map<LineKey, Decimal> linesOf(const Row &detail)
{
    std::map<LineKey, Decimal> out;
    if (!detail.is_array())
        return out;
    for (const Row &line : detail) {
        QString goods = rowText(line, "goods_id").trimmed();
        if (goods.isEmpty())
            goods = rowText(line, "id").trimmed();
        const Row &rows = rowValue(line, "detail");
        if (!rows.is_array())
            continue;
        for (const Row &r : rows)
            out[{goods, rowText(r, "color_id").trimmed(), rowText(r, "size_id").trimmed()}] += rowDecimal(r, "quantity");
    }
    std::erase_if(out, [](const auto &entry) { return entry.second == Decimal(); });
    return out;
}

// Whether a bill record holds exactly the goods lines of a sent `detail`.
bool sameGoodsLines(const Row &sentDetail, const Row &record)
{
    return linesOf(sentDetail) == linesOf(rowValue(record, "detail"));
}

// A value read as a number: a JSON number, or a text that holds nothing but one.
std::optional<Decimal> numberOf(const Row &value) { return Decimal::ofRow(value); }

// The payments of a bill: each pay way's amount.
std::map<QString, Decimal> paymentsOf(const Row &lines)
{
    std::map<QString, Decimal> out;
    if (!lines.is_array())
        return out;
    for (const Row &line : lines) {
        const Decimal amount = rowDecimal(line, "amount");
        if (!(amount == Decimal()))
            out[rowText(line, "id").trimmed()] += amount;
    }
    return out;
}

// A sent value and one the server shows name the same thing, as a look compares a found record
// with what was sent: a figure (sent as a number, or a field of `figures`) by its value, 100,
// "100" and "100.00" alike; a date by its day; any other text trimmed, as a text; null and ""
// alike.
bool sameValue(const QString &field, const Row &sent, const Row &shown, const QSet<QString> &figures)
{
    if (sent.is_number() || figures.contains(field)) {
        const std::optional<Decimal> a = numberOf(sent);
        const std::optional<Decimal> b = numberOf(shown);
        if (a && b)
            return *a == *b;
    }
    QString x = jsonText(sent).trimmed();
    QString y = jsonText(shown).trimmed();
    if (field.endsWith(QLatin1String("date"))) {
        x = x.left(10);
        y = y.left(10);
    }
    return x == y;
}

// Whether a shown bill (a list row or the whole record) has the sent header: every sent plain
// value it shows agrees (sameValue), and so do the payments when it shows them. What the server
// works out itself (totals, names) is not asked for.
bool headerMatches(const Row &data, const Row &shown, const QSet<QString> &figures)
{
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QString field = QString::fromStdString(it.key());
        // A value the bill went without is the server's to fill in (the date of a bill sent
        // undated).
        if (field == QLatin1String("state") || field == QLatin1String("detail") || !rowHas(shown, it.key())
            || jsonText(it.value()).trimmed().isEmpty())
            continue;
        const Row &value = rowValue(shown, it.key());
        if (field == QLatin1String("pay_datas")) {
            if (value.is_array() && paymentsOf(it.value()) != paymentsOf(value))
                return false;
            continue;
        }
        if (it.value().is_structured() || value.is_structured())
            continue;
        if (!sameValue(field, it.value(), value, figures))
            return false;
    }
    return true;
}

enum class Place { Inside, Outside, Unknown };

QDate dayOfText(const QString &text)
{
    return QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

// The server's day now (its last dated answer, in Beijing time), else the computer's.
QDate serverToday()
{
    if (const std::optional<QDateTime> at = ServerTime::lastReplyDate(QUrl(AppUtil::clientHttpUrl)))
        return ServerTime::dayAt(*at);
    return Clock::today();
}

// Who made a shown one, where the server says: the signed-in user who sent it, another user, or
// unknown (the row names no maker).
enum class Maker { Same, Other, Unknown };
Maker makerOf(const UnsureAdd &sent, const Row &shown)
{
    const QString makerId = rowText(shown, "cuser_id").trimmed();
    const QString makerName = rowText(shown, "cuser_name").trimmed();
    if (!makerId.isEmpty() && !sent.makerId.isEmpty())
        return makerId == sent.makerId ? Maker::Same : Maker::Other;
    if (!makerName.isEmpty() && !sent.makerName.isEmpty())
        return makerName == sent.makerName ? Maker::Same : Maker::Other;
    return Maker::Unknown;
}

// The lists the fence and the look read, newest first by id as the kinds' lists are asked for.
// Only a hint of where the ones made since the fence stand: the order of creation is nothing the
// servers promise.
Row newestFirst()
{
    Row orderBy = Row::array();
    Row byId = Row::object();
    byId["field"] = "id";
    byId["order"] = -1;
    orderBy.push_back(std::move(byId));
    return orderBy;
}

// The kind's list over the days, as the kind's own list asks for them, newest first.
PagedQuery dayQuery(const BillKind &kind, const QDate &first, const QDate &last)
{
    PagedQuery q;
    q.method = kind.method(QStringLiteral("list"));
    q.appId = kind.appId;
    const QString format = QStringLiteral("yyyy-MM-dd");
    Row filter = Row::object();
    filter["date_type"] = "custom";
    filter["begin_date"] = toStd(first.toString(format));
    filter["end_date"] = toStd(last.toString(format));
    q.filter = std::move(filter);
    q.orderBy = newestFirst();
    q.noColumns = true;
    return q;
}

// The search of an entity's list for the code (or name) a record was sent with.
PagedQuery keyQuery(const QString &entity, const QString &key)
{
    PagedQuery query;
    query.method = entity + QStringLiteral(".list");
    query.appId = entity;
    Row filter = Row::object();
    filter["keywords"] = toStd(key);
    query.filter = std::move(filter);
    query.orderBy = newestFirst();
    query.noColumns = true;
    return query;
}

// The key a record is found by: its code, or its name when it went without one.
std::pair<std::string, QString> recordKeyOf(const Row &envelope)
{
    const Row &data = rowValue(envelope, "data");
    const QString code = rowText(data, "code").trimmed();
    if (!code.isEmpty())
        return {"code", code};
    return {"name", rowText(data, "name").trimmed()};
}

// Rows of a list query, page by page to its end (`pageSize` a page; with `onePage` only the
// first). The set is handed back for what its first reply told (the row count). The server keeps
// the result set until told: it is released once read, or as far as it was read when the reading
// stopped (a first page cut on its way brings no tag to release, as on the list pages).
QCoro::Task<Rows> listRows(PagedQuery query, CancelToken token, int pageSize, bool onePage, int *rowCount = nullptr)
{
    // The look ends with its token (its wait's 停止等待, the page's going).
    const PageLife life(token);
    PagedResultSet set;
    QObject::connect(token.state(), &CancelTokenState::cancelled, &set, [&set] { set.cancel(); });
    // Released however the reading ends: read to its end, failed, or cut.
    struct Release {
        const PagedResultSet &set;
        QString appId;
        ~Release() { SimpleListPageStateMixin::releaseTagOf(appId, set.rpttag()); }
    };
    const Release release{set, query.appId};
    bool reset = true;
    for (int page = 0; reset || (!onePage && set.hasMore()); ++page) {
        const std::optional<PageTicket> ticket = set.begin(reset, page, pageSize);
        if (!ticket || token.isCancelled())
            throw AppError::cancelled();
        const PageApplied applied = co_await life(set.fetch(*ticket, query));
        if (applied.stale)
            throw AppError::cancelled();
        reset = false;
        if (applied.received == 0)
            break;
    }
    if (rowCount)
        *rowCount = set.rptcount();
    co_return set.rows();
}

QCoro::Task<Rows> allRows(PagedQuery query, CancelToken token)
{
    const PageLife life(token);
    co_return co_await life(listRows(std::move(query), std::move(token), 100, false));
}

// The days the look covers: the bill's own day; a bill sent undated is dated by the server, on a
// day between its day before the post and its day now.
std::pair<QDate, QDate> lookDays(const UnsureAdd &sent)
{
    const QDate dated = dayOfText(rowText(rowValue(sent.envelope, "data"), "bill_date"));
    if (dated.isValid())
        return {dated, dated};
    const QDate last = serverToday();
    QDate first = last;
    if (sent.fence)
        first = std::min(sent.fence->first, last);
    else if (sent.since)
        first = std::min(ServerTime::dayAt(*sent.since), last);
    return {first, last};
}

// Where the rows of a look stand against the fence. Only proof excludes a row: one the page saved
// before, one another user made, one the fence saw on the server before the post. A fence that
// saw the whole list makes every other row (of the days it covered) new. Otherwise a row's place
// only ever promotes it: listed before the fence's first row, while the list agrees with the fence
// (its first row still there, no more rows from it on than the list held), it is new; any other
// row cannot be placed and is found for the user to judge. A server may list in an order other
// than the one its rows were made in (ids as texts across "99" and "100", ids from several
// nodes, a list that does not apply the order asked for): a row's place alone never says that
// it was there before.
class Placement
{
public:
    // A bill's look covers the days `first` to `last`; a record's none (invalid dates).
    Placement(const UnsureAdd &sent, const Rows &rows, QDate first, QDate last) : m_sent(sent)
    {
        if (!sent.fence)
            return;
        m_withinFence = !sent.fence->first.isValid() || (first >= sent.fence->first && last <= sent.fence->last);
        if (sent.fence->complete || sent.fence->count < 0 || sent.fence->newestId.isEmpty())
            return;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rowText(rows[i], "id") == sent.fence->newestId) {
                m_newestAt = i;
                break;
            }
        if (m_newestAt < 0)
            return;
        int held = 0;
        for (int i = m_newestAt; i < int(rows.size()); ++i)
            if (covered(rows[i]))
                ++held;
        m_agrees = held <= sent.fence->count;
    }

    // `shown` at `index` of the look's rows (a row or the record read for it).
    Place of(int index, const Row &shown) const
    {
        const QString id = rowText(shown, "id");
        if (m_sent.earlierIds.contains(id) || makerOf(m_sent, shown) == Maker::Other)
            return Place::Outside;
        if (!m_sent.fence)
            return Place::Unknown;
        if (m_sent.fence->ids.contains(id))
            return Place::Outside;
        if (!covered(shown))
            return Place::Unknown;
        if (m_sent.fence->complete)
            return Place::Inside;
        return m_agrees && index < m_newestAt ? Place::Inside : Place::Unknown;
    }

private:
    bool covered(const Row &shown) const
    {
        if (!m_sent.fence->first.isValid())
            return true;
        const QDate day = dayOfText(rowText(shown, "bill_date"));
        return day.isValid() ? day >= m_sent.fence->first && day <= m_sent.fence->last : m_withinFence;
    }

    const UnsureAdd &m_sent;
    bool m_withinFence = false;
    bool m_agrees = false;
    int m_newestAt = -1;
};

QCoro::Task<LookResult> findArrivedBills(const BillKind &kind, QSet<QString> figures, UnsureAdd sent, CancelToken token)
{
    // Read before the first wait: the page that holds the kind may go meanwhile.
    const QString getMethod = kind.method(QStringLiteral("get"));
    const Row data = rowValue(sent.envelope, "data");
    const PageLife life(token);
    if (sent.makerId.isEmpty() && sent.makerName.isEmpty()) {
        // The signed-in user's record was not read when the bill went out.
        const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
        sent.makerId = rowText(user.value_or(Row::object()), "id");
        sent.makerName = rowText(user.value_or(Row::object()), "name");
    }
    const auto [first, last] = lookDays(sent);
    const Rows rows = co_await life(allRows(dayQuery(kind, first, last), token));
    const Placement placement(sent, rows, first, last);
    QList<int> matching;
    int newMaybeMine = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        const Place place = placement.of(i, rows[i]);
        if (place == Place::Inside)
            ++newMaybeMine;
        if (!rowText(rows[i], "id").isEmpty() && place != Place::Outside && headerMatches(data, rows[i], figures))
            matching << i;
    }
    const Row &sentDetail = rowValue(data, "detail");
    LookResult result;
    // The records are read a few at a time, side by side.
    constexpr int kAtOnce = 6;
    for (int from = 0; from < matching.size(); from += kAtOnce) {
        std::vector<std::pair<int, QCoro::Task<Row>>> reads;
        for (int k = from; k < std::min<int>(from + kAtOnce, matching.size()); ++k) {
            Row body = Row::object();
            body["id"] = toStd(rowText(rows[matching[k]], "id"));
            reads.emplace_back(matching[k], postWithPageToken(token, getMethod, std::move(body)));
        }
        for (auto &[index, read] : reads) {
            Row record = co_await life(std::move(read));
            if (!record.is_object() || !headerMatches(data, record, figures))
                continue;
            if (sentDetail.is_array() && !sameGoodsLines(sentDetail, record))
                continue;
            const Place place = placement.of(index, record);
            if (place != Place::Outside)
                result.found << ArrivedRecord{std::move(record), place == Place::Inside};
        }
    }
    const int fenced = int(std::count_if(result.found.begin(), result.found.end(), [](const ArrivedRecord &b) { return b.fenced; }));
    result.othersNew = newMaybeMine > fenced;
    co_return result;
}

QCoro::Task<LookResult> findArrivedRecords(QString entity, QSet<QString> figures, UnsureAdd sent, CancelToken token)
{
    const Row data = rowValue(sent.envelope, "data");
    const auto [keyField, key] = recordKeyOf(sent.envelope);
    if (key.isEmpty())
        throw AppError::text(QStringLiteral("保存的数据没有编码和名称，无法在服务器上查找"));
    const PageLife life(token);
    const Rows rows = co_await life(allRows(keyQuery(entity, key), token));
    const QString getMethod = entity + QStringLiteral(".get");
    const Placement placement(sent, rows, QDate(), QDate());
    LookResult result;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString rowId = rowText(rows[i], "id");
        // The search matches parts of texts: only the very code (or name) is this record's.
        if (rowId.isEmpty() || rowText(rows[i], keyField).trimmed() != key || placement.of(i, rows[i]) == Place::Outside)
            continue;
        Row body = Row::object();
        body["id"] = toStd(rowId);
        QCoro::Task<Row> reading = postWithPageToken(token, getMethod, std::move(body));
        Row record = co_await life(std::move(reading));
        if (!record.is_object() || rowText(record, keyField).trimmed() != key)
            continue;
        const Place place = placement.of(i, record);
        if (place == Place::Outside)
            continue;
        // Surely this save's only where it is new since the fence and holds what was sent.
        const bool same = place == Place::Inside && headerMatches(data, record, figures);
        result.found << ArrivedRecord{std::move(record), same};
    }
    co_return result;
}

} // namespace

AddFinder AddFinder::bills(const BillKind &kind)
{
    AddFinder finder;
    finder.noun = SaveNoun::bill();
    finder.kind = &kind;
    finder.line = arrivedBillLine;
    return finder;
}

AddFinder AddFinder::records(const QString &entity)
{
    AddFinder finder;
    finder.noun = SaveNoun::record();
    finder.entity = entity;
    finder.line = arrivedRecordLine;
    return finder;
}

QCoro::Task<Fence> readFence(AddFinder finder, Row envelope, CancelToken token)
{
    Fence fence;
    PagedQuery query;
    if (finder.kind) {
        const QDate day = billDayOf(envelope);
        fence.first = day;
        fence.last = day;
        query = dayQuery(*finder.kind, day, day);
    } else {
        const QString key = recordKeyOf(envelope).second;
        if (key.isEmpty()) {
            // Nothing to look for later: nothing was there before.
            fence.complete = true;
            co_return fence;
        }
        query = keyQuery(finder.entity, key);
    }
    // One short page, whatever the list holds.
    constexpr int kFencePage = 20;
    int count = 0;
    const PageLife life(token);
    const Rows rows = co_await life(listRows(std::move(query), token, kFencePage, true, &count));
    for (const Row &row : rows)
        if (const QString id = rowText(row, "id"); !id.isEmpty())
            fence.ids.insert(id);
    if (!rows.empty())
        fence.newestId = rowText(rows.front(), "id");
    // A reply that does not say how many the list holds tells only by a page it did not fill.
    fence.count = count > 0 || rows.empty() ? count : -1;
    fence.complete = fence.count >= 0 ? int(rows.size()) >= fence.count : int(rows.size()) < kFencePage;
    co_return fence;
}

QCoro::Task<LookResult> findArrived(AddFinder finder, UnsureAdd sent, CancelToken token)
{
    const PageLife life(token);
    if (finder.kind)
        co_return co_await life(findArrivedBills(*finder.kind, finder.figureFields, std::move(sent), std::move(token)));
    co_return co_await life(findArrivedRecords(finder.entity, finder.figureFields, std::move(sent), std::move(token)));
}

bool isAudited(const Row &bill)
{
    return rowIsTrue(bill, "state") || rowInt(bill, "state") == 1;
}

QString changeSince(const Row &sentData, const Row &presentData)
{
    QStringList changes;
    if (rowHas(sentData, "state") && rowHas(presentData, "state") && isAudited(sentData) != isAudited(presentData))
        changes << (isAudited(sentData) ? QStringLiteral("上次发出的是保存并审核，这次是草稿")
                                        : QStringLiteral("上次发出的是草稿，这次是保存并审核"));
    Row sent = sentData.is_object() ? sentData : Row::object();
    Row now = presentData.is_object() ? presentData : Row::object();
    sent.erase("state");
    now.erase("state");
    if (sent != now)
        changes << QStringLiteral("本页的内容在那以后改过");
    return changes.join(QStringLiteral("，"));
}

QDate billDayOf(const Row &envelope)
{
    const QDate dated = dayOfText(rowText(rowValue(envelope, "data"), "bill_date"));
    return dated.isValid() ? dated : serverToday();
}

QString arrivedBillLine(const Row &record)
{
    QString code = rowText(record, "code");
    if (code.isEmpty())
        code = rowText(record, "id");
    QStringList parts{code};
    if (rowHas(record, "state"))
        parts << (rowInt(record, "state") == 1 ? QStringLiteral("已审核") : QStringLiteral("草稿"));
    // The time as the server wrote it, its "+08:00" cut (its own clock's: a hint).
    QString made = rowText(record, "created_at").replace(QStringLiteral("+08:00"), QString()).trimmed();
    made.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (!made.isEmpty())
        parts << QStringLiteral("制单时间 ") + made;
    const QString maker = rowText(record, "cuser_name").trimmed();
    if (!maker.isEmpty())
        parts << QStringLiteral("制单人 ") + maker;
    const Row &detail = rowValue(record, "detail");
    if (detail.is_array()) {
        Decimal quantity;
        for (const auto &[key, q] : linesOf(detail))
            quantity += q;
        parts << QStringLiteral("数量 ") + quantity.toString();
    }
    for (const char *key : {"amount", "total_amount"})
        if (rowHas(record, key)) {
            parts << QStringLiteral("金额 ") + rowDecimal(record, key).toStringAsFixed(2);
            break;
        }
    return parts.join(QStringLiteral("，"));
}

QString partyAndAmountLine(const Row &record, const QString &amount)
{
    QStringList parts;
    for (const auto &[key, label] : {std::pair{"customer_name", "客户"}, std::pair{"supplier_name", "供应商"}, std::pair{"shop_name", "店铺"}})
        if (const QString name = rowText(record, key).trimmed(); !name.isEmpty()) {
            parts << QString::fromUtf8(label) + QLatin1Char(' ') + name;
            break;
        }
    if (!amount.isEmpty())
        parts << QStringLiteral("金额 ") + amount;
    return parts.join(QStringLiteral("，"));
}

QString arrivedRecordLine(const Row &record)
{
    QStringList parts;
    const QString code = rowText(record, "code").trimmed();
    const QString name = rowText(record, "name").trimmed();
    if (!code.isEmpty())
        parts << QStringLiteral("编码 ") + code;
    if (!name.isEmpty())
        parts << QStringLiteral("名称 ") + name;
    if (parts.isEmpty())
        parts << rowText(record, "id");
    return parts.join(QStringLiteral("，"));
}

QString takenText(const QString &line, const SaveNoun &noun)
{
    return QStringLiteral("上次保存时服务器没有回应，但%1已经保存在服务器上：\n").arg(noun.noun) + line
        + QStringLiteral("\n本页改为显示这%1已保存的%2，没有再保存一次。").arg(noun.measure, noun.noun);
}

QCoro::Task<bool> askSafeByDefault(QString text, QString act, QString safe)
{
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelText = std::move(safe);
    options.cancelIsDefault = true;
    QCoro::Task<bool> dialog = DialogUtil::showBaseDialog(DialogContent::fromText(text), act, QStringLiteral("提示信息"), options);
    // A question of its own: only its answer is handed back, to a page that awaits it through its life.
    co_return co_await ownerless(std::move(dialog));
}

QCoro::Task<Choice> askSafeByDefault(QString text, QString act, QString other, QString safe)
{
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelText = std::move(safe);
    options.cancelIsDefault = true;
    const auto picked = std::make_shared<bool>(false);
    if (!other.isEmpty()) {
        options.extraText = std::move(other);
        options.extraAnswers = true;
        options.onExtra = [picked] { *picked = true; };
    }
    QCoro::Task<bool> dialog = DialogUtil::showBaseDialog(DialogContent::fromText(text), act, QStringLiteral("提示信息"), options);
    // A question of its own, as above.
    const bool ok = co_await ownerless(std::move(dialog));
    co_return ok ? Choice::Act : *picked ? Choice::Other : Choice::Safe;
}

namespace {

// The user's own choice to post anew, told that the server may then hold two.
QCoro::Task<Settled> postNewOrStop(SaveNoun noun, CancelToken page)
{
    const QString text = QStringLiteral("上次保存的%1可能已经到达服务器。\n现在另存为一%2新%1，服务器上可能会多出一%2相同的%1。")
                             .arg(noun.noun, noun.measure);
    const PageLife life(page);
    QCoro::Task<bool> dialog = askSafeByDefault(text, QStringLiteral("另存为新") + noun.noun, QStringLiteral("取消"));
    const bool chosen = co_await life(std::move(dialog));
    co_return chosen && !page.isCancelled() ? Settled::PostNew : Settled::Stop;
}

} // namespace

QCoro::Task<Settlement> settleUnsureAdd(UnsureAdd sent, SettleSteps steps, CancelToken page)
{
    const SaveNoun noun = steps.finder.noun;
    const std::function<QString(const Row &)> line = steps.finder.line;
    const WaitText lookText("正在向服务器查询上次保存的%1…", noun.noun);
    const PageLife life(page);
    Settlement outcome;
    const auto leaving = [&steps] { return steps.leaving || (steps.leavingNow && steps.leavingNow()); };
    // Where the look cannot tell: a save may post anew knowingly, leaving asks its own question.
    const auto undecided = [&steps, leaving, noun, page, life]() -> QCoro::Task<Settled> {
        if (steps.undecided && leaving())
            co_return co_await life(steps.undecided());
        co_return co_await life(postNewOrStop(noun, page));
    };
    for (;;) {
        LookResult looked;
        std::exception_ptr failure;
        bool stopped = false;
        {
            RequestWait wait({}, lookText);
            wait.follow(page);
            try {
                QCoro::Task<LookResult> look = findArrived(steps.finder, sent, wait.token());
                looked = co_await life(std::move(look));
            } catch (...) {
                life.rethrowIfGone();
                failure = std::current_exception();
            }
            stopped = wait.stoppedByUser();
        }
        if (page.isCancelled())
            co_return outcome;
        if (stopped) {
            if (leaving()) {
                outcome.settled = co_await life(undecided());
                co_return outcome;
            }
            DialogUtil::showTextDialog(
                QStringLiteral("已停止查询上次保存的%1，这次没有保存。\n再次保存时会重新查询。").arg(noun.noun));
            co_return outcome;
        }
        if (failure) {
            BaseDialogOptions options;
            options.canCancel = true;
            options.cancelText = QStringLiteral("不再查询");
            const QString text = QStringLiteral("无法向服务器查询上次保存的%1是否已到达").arg(noun.noun)
                + (leaving() ? QStringLiteral("。") : QStringLiteral("，这次没有保存。")) + QStringLiteral("\n原因：")
                + MessageUtil::errorString(failure);
            QCoro::Task<bool> dialog = DialogUtil::showBaseDialog(DialogContent::fromText(text), QStringLiteral("再查一次"),
                                                                  QStringLiteral("提示信息"), options);
            const bool again = co_await life(std::move(dialog));
            if (again)
                continue;
            outcome.settled = co_await life(undecided());
            co_return outcome;
        }
        QList<ArrivedRecord> &found = looked.found;
        // Surely this save's: the one new since the fence with the sent content, and no other new
        // one that may be the user's (another till signed in as the same user can make an
        // identical sale meanwhile).
        if (found.size() == 1 && found.front().fenced && !looked.othersNew) {
            outcome.settled = Settled::Taken;
            outcome.record = std::move(found.front().record);
            co_return outcome;
        }
        if (!found.isEmpty()) {
            // More than one fits, or one the client cannot place: the user says which, and one
            // that may be an earlier one is said to be so. Nothing is chosen for the user.
            const QString maybeEarlier = QStringLiteral("这%1%2可能是之前的%2：").arg(noun.measure, noun.noun);
            // One new since the fence is this save's only while no other new one may be the user's.
            const auto fencedCount = std::count_if(found.begin(), found.end(), [](const ArrivedRecord &b) { return b.fenced; });
            const QString sinceFence = fencedCount == 1 && !looked.othersNew ? QStringLiteral("就是这%1：").arg(noun.measure)
                                                                              : QStringLiteral("保存之后新增的：");
            QList<ListTileItem> items;
            for (int i = 0; i < found.size(); ++i) {
                ListTileItem item;
                item.id = i;
                item.name = (found[i].fenced ? sinceFence : maybeEarlier) + line(found[i].record);
                item.onTap = [](const ListTileItem &) {};
                items << item;
            }
            ListTileItem fresh;
            fresh.id = -1;
            fresh.name = leaving() ? QStringLiteral("都不是") : QStringLiteral("都不是，另存为新") + noun.noun;
            fresh.onTap = [](const ListTileItem &) {};
            items << fresh;
            QString toast = QStringLiteral("上次保存的%1可能已到达服务器，找到%2%3相同的%1，请选择").arg(noun.noun).arg(found.size()).arg(noun.measure);
            if (looked.othersNew)
                toast += QStringLiteral("（这段时间服务器上还有其他新%1，可能是同一账号在别处开的）").arg(noun.noun);
            else if (!sent.fence && !sent.fenceFailure.isEmpty())
                toast += QStringLiteral("（保存前没能读取服务器上已有的%1：%2）").arg(noun.noun, sent.fenceFailure);
            MessageUtil::showToast(toast);
            QCoro::Task<std::optional<ListTileItem>> sheet = PickSheets::show(std::move(items));
            const std::optional<ListTileItem> chosen = co_await life(std::move(sheet));
            if (!chosen)
                co_return outcome;
            const int index = chosen->id.is_number_integer() ? chosen->id.get<int>() : -1;
            if (index >= 0 && index < found.size()) {
                // One that may be an earlier one is taken only when the user says so twice
                // (Enter on the question keeps the page as it is).
                if (!found[index].fenced) {
                    const QString question = maybeEarlier + line(found[index].record)
                        + QStringLiteral("\n服务器没有说明它是不是刚才保存的那%1。确定本页就是这%1%2吗？").arg(noun.measure, noun.noun);
                    QCoro::Task<bool> asked = DialogUtil::showRiskyConfirmDialog(question);
                    if (!(co_await life(std::move(asked))) || page.isCancelled())
                        co_return outcome;
                }
                outcome.settled = Settled::Taken;
                outcome.record = std::move(found[index].record);
                outcome.chosen = true;
                co_return outcome;
            }
            outcome.settled = co_await life(undecided());
            co_return outcome;
        }
        // Nothing there. A server may store it as late as its receive time-out after the post:
        // only a look after that tells that it did not arrive.
        const qint64 left = stillArrivingMs(sent.sentAtMs);
        if (left <= 0) {
            outcome.settled = Settled::PostNew;
            co_return outcome;
        }
        // Read at every tick: a leave may join the save's countdown meanwhile.
        std::function<WaitText(qint64)> say = [noun, leaving](qint64 seconds) {
            const QString then = leaving() ? QStringLiteral("%1 秒后再查询一次。") : QStringLiteral("%1 秒后再查询一次，之前不会再保存。");
            return WaitText("上次保存的%1服务器还没有查到，它可能仍在处理。\n%2", noun.noun, then.arg(seconds));
        };
        QCoro::Task<bool> counting = countDown(left, std::move(say), page);
        const bool waitStopped = co_await life(std::move(counting));
        if (waitStopped) {
            outcome.settled = co_await life(undecided());
            co_return outcome;
        }
    }
}

} // namespace SaveOutcome
