#include "mixins/bill_save_outcome.h"

#include "mixins/page_post.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"

#include <QDate>
#include <map>
#include <tuple>

namespace BillSaveOutcome {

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

QString notSavedText(const QString &cause)
{
    return QStringLiteral("单据未保存：无法连接到服务器。\n原因：") + cause;
}

QString lostSessionText(const QString &cause)
{
    return QStringLiteral("单据未保存：") + cause;
}

} // namespace

bool mayHaveArrived(const std::exception_ptr &failure)
{
    const std::optional<AppError> e = appErrorOf(failure);
    return e && e->delivery() == AppError::Delivery::Unknown;
}

QString failureText(const std::exception_ptr &failure, bool waitStopped, bool adding)
{
    const std::optional<AppError> e = appErrorOf(failure);
    const QString cause = waitStopped ? QStringLiteral("已停止等待服务器的回应") : MessageUtil::errorString(failure);
    if (!e)
        return cause;
    if (e->delivery() == AppError::Delivery::Unknown) {
        const QString next = adding ? QStringLiteral("再次保存时会先向服务器查询这张单据，已保存的不会再保存一次。")
                                    : QStringLiteral("再次保存会把现在的内容再发一次，不会多出一张单据。");
        return QStringLiteral("单据可能已保存：保存请求已发给服务器，但没有收到它的回应。\n") + next
            + QStringLiteral("\n原因：") + cause;
    }
    // A page that went, or a wait stopped before anything went out.
    if (e->isCancelled() && !waitStopped)
        return QString();
    if (e->delivery() == AppError::Delivery::NotSent && (isConnectionFailure(*e) || waitStopped))
        return notSavedText(cause);
    // The session is gone and could not be renewed: the user must log in again, and knows that the
    // bill was not saved before leaving the page.
    if (HttpUtil::isNoSession(*e))
        return lostSessionText(cause);
    // The server's refusal and the program's own checks say it in their words.
    return cause;
}

void showCheckFailure(const std::exception_ptr &failure)
{
    const std::optional<AppError> e = appErrorOf(failure);
    if (e && e->isCancelled())
        return;
    if (e && isConnectionFailure(*e)) {
        DialogUtil::showTextDialog(notSavedText(MessageUtil::errorString(failure)));
        return;
    }
    if (e && HttpUtil::isNoSession(*e)) {
        DialogUtil::showTextDialog(lostSessionText(MessageUtil::errorString(failure)));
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

SaveWait::SaveWait() : m_scope(std::make_unique<LoadingScope>(QStringLiteral("正在保存单据…")))
{
    m_silence.setSingleShot(true);
    QObject::connect(&m_silence, &QTimer::timeout, [this] {
        m_scope->setText(QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待"));
        m_scope->offerCancel(QStringLiteral("停止等待"), [this] {
            m_stopped = true;
            m_token.cancel();
        });
    });
    m_silence.start(silentAfterMs);
}

SaveWait::~SaveWait() = default;

void SaveWait::follow(const CancelToken &page)
{
    const CancelToken mine = m_token;
    if (page.isCancelled())
        mine.cancel();
    QObject::connect(page.state(), &CancelTokenState::cancelled, &m_silence, [mine] { mine.cancel(); });
}

// ---------------------------------------------------------------- the look on the server

namespace {

using LineKey = std::tuple<QString, QString, QString>; // goods, colour, size

std::map<LineKey, qint64> linesOf(const Row &detail)
{
    std::map<LineKey, qint64> out;
    if (!detail.is_array())
        return out;
    for (const Row &line : detail) {
        QString goods = rowText(line, "goods_id");
        if (goods.isEmpty())
            goods = rowText(line, "id");
        const Row &rows = rowValue(line, "detail");
        if (!rows.is_array())
            continue;
        for (const Row &r : rows) {
            const qint64 q = rowInt(r, "quantity");
            if (q != 0)
                out[{goods, rowText(r, "color_id"), rowText(r, "size_id")}] += q;
        }
    }
    std::erase_if(out, [](const auto &entry) { return entry.second == 0; });
    return out;
}

qint64 totalQuantity(const Row &detail)
{
    qint64 n = 0;
    for (const auto &[key, q] : linesOf(detail))
        n += q;
    return n;
}

// A sent value and a listed one name the same thing: numbers by value, dates by their day
// (a server may add the time), texts as they are; null and "" alike.
bool sameValue(const QString &field, const Row &sent, const Row &listed)
{
    if (sent.is_number() && listed.is_number())
        return sent.get<double>() == listed.get<double>();
    QString a = jsonText(sent).trimmed();
    QString b = jsonText(listed).trimmed();
    if (field.endsWith(QLatin1String("date"))) {
        a = a.left(10);
        b = b.left(10);
    }
    return a == b;
}

// Whether a listed bill has the sent header: every sent plain value the row shows agrees, and
// its quantity (when it shows one) is the sent lines' total.
bool headerMatches(const Row &envelope, const Row &row)
{
    const Row &data = rowValue(envelope, "data");
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QString field = QString::fromStdString(it.key());
        if (it.value().is_structured() || field == QLatin1String("state") || !rowHas(row, it.key()))
            continue;
        if (rowValue(row, it.key()).is_structured() || !sameValue(field, it.value(), rowValue(row, it.key())))
            return false;
    }
    if (rowHas(row, "quantity") && rowHas(data, "detail"))
        return rowInt(row, "quantity") == totalQuantity(rowValue(data, "detail"));
    return true;
}

Row listBody(const Row &envelope)
{
    Row filter = Row::object();
    const QString day = rowText(rowValue(envelope, "data"), "bill_date").left(10);
    if (QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid()) {
        filter["begin_date"] = toStd(day);
        filter["end_date"] = toStd(day);
    }
    Row body = Row::object();
    body["filter"] = std::move(filter);
    body["limit"] = 100;
    body["offset"] = 0;
    body["reset"] = true;
    return body;
}

} // namespace

bool sameGoodsLines(const Row &sentDetail, const Row &record)
{
    return linesOf(sentDetail) == linesOf(rowValue(record, "detail"));
}

QCoro::Task<std::optional<Row>> findArrivedBill(const BillKind &kind, Row envelope, CancelToken token)
{
    // Read before the first wait: the page that holds the kind may go meanwhile.
    const QString listMethod = kind.method(QStringLiteral("list"));
    const QString getMethod = kind.method(QStringLiteral("get"));
    const Row listed = co_await postWithPageToken(token, listMethod, listBody(envelope));
    if (!listed.is_array())
        co_return std::nullopt;
    const Row &sentDetail = rowValue(rowValue(envelope, "data"), "detail");
    for (const Row &row : listed) {
        const QString id = rowText(row, "id");
        if (id.isEmpty() || !headerMatches(envelope, row))
            continue;
        if (!sentDetail.is_array()) // a bill without goods: its header is all there is
            co_return row;
        Row body = Row::object();
        body["id"] = toStd(id);
        Row record = co_await postWithPageToken(token, getMethod, std::move(body));
        if (sameGoodsLines(sentDetail, record))
            co_return record;
    }
    co_return std::nullopt;
}

} // namespace BillSaveOutcome
