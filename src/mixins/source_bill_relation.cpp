#include "mixins/source_bill_relation.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/goods_lines.h"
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

bool SourceBillRelation::linked() const { return !rowText(m_page->dataItem, toStd(m_decl.idKey)).isEmpty(); }

bool SourceBillRelation::fieldShown() const
{
    return !rowText(m_page->dataItem, toStd(m_decl.codeKey)).isEmpty() || (m_page->editable && (relate() || mustRelate()));
}

QCoro::Task<bool> SourceBillRelation::readRelateMode(bool raiseFailure)
{
    QPointer<SourceBillRelation> self(this);
    const CancelToken token = m_page->pageToken();
    const QString modeId = m_page->kind().option("relate_mode");
    const QStringList ids{modeId};
    try {
        const QHash<QString, Row> contents = co_await OptionSetting::getOptionContents(ids);
        if (!self || token.isCancelled())
            co_return false;
        relateMode = jsonText(contents.value(modeId));
        relateModeRead = true;
        m_page->repaint();
        co_return true;
    } catch (...) {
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
        if (self)
            co_await self->readRelateMode();
    }(QPointer<SourceBillRelation>(this)));
}

QCoro::Task<void> SourceBillRelation::select()
{
    if (!m_page->editable)
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    QPointer<SourceBillRelation> self(this);
    const CancelToken token = m_page->pageToken();
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (const QString current = rowText(m_page->dataItem, toStd(m_decl.idKey)); !current.isEmpty())
        selected.push_back(toStd(current));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    filter["for"] = toStd(m_page->appId());
    if (m_decl.pickerFilter) {
        const Row more = m_decl.pickerFilter(m_page->dataItem, m_page->id);
        if (more.is_object())
            for (const auto &[key, value] : more.items())
                filter[key] = value;
    }
    args["filter"] = std::move(filter);
    const std::optional<Row> picked = co_await nav->push(m_decl.pickerRoute, std::move(args));
    if (!self || token.isCancelled() || !picked || !picked->is_object())
        co_return;
    const QString sourceId = rowText(*picked, "id");
    if (sourceId.isEmpty())
        co_return;
    // The bill's own lines go only once the source has been read (the take-over replaces them).
    co_await load(sourceId, true);
}

namespace {

struct SourceRead {
    Row source;
    bool importDetail = false;
};

QCoro::Task<SourceRead> readSource(QPointer<BillCommonMixinEx> page, QString method, QString importOption, QString sourceId,
                                   bool import)
{
    SourceRead r;
    if (!page)
        throw AppError::cancelled();
    Row body = Row::object();
    body["id"] = toStd(sourceId);
    QCoro::Task<Row> request = page->post(method, std::move(body));
    r.source = co_await std::move(request);
    if (import) {
        const std::optional<bool> detail = co_await OptionSetting::getOptionSettingContentBool(importOption);
        r.importDetail = detail.value_or(false);
    }
    co_return r;
}

} // namespace

QCoro::Task<void> SourceBillRelation::load(QString sourceId, bool import)
{
    QPointer<SourceBillRelation> self(this);
    const CancelToken token = m_page->pageToken();
    QCoro::Task<SourceRead> reading = readSource(QPointer<BillCommonMixinEx>(m_page), m_decl.sourceAppId + QStringLiteral(".get"),
                                                 m_page->kind().option("relate_import_detail"), std::move(sourceId), import);
    const std::optional<SourceRead> got = co_await Util::execFuture(std::move(reading));
    if (!got || !self || token.isCancelled())
        co_return;
    apply(got->source, import, got->importDetail);
    // After a take-over the reference is fetched once more, as after every load while editing.
    if (import && m_page->editable)
        co_await load(rowText(m_page->dataItem, toStd(m_decl.idKey)), false);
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
    Row lines = Row::object();
    if (importDetail) {
        lines["detail"] = rowValue(sourceData, "detail").is_array() ? rowValue(sourceData, "detail") : Row::array();
        lines["sizes"] = rowValue(sourceData, "sizes").is_array() ? rowValue(sourceData, "sizes") : Row::array();
        lines["size_count"] = rowValue(sourceData, "size_count");
    }
    m_page->goods.loadRecord(lines);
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

QCoro::Task<bool> SourceBillRelation::checkEqual()
{
    // Made apart from the co_await: a temporary holding the rows must not live inside the awaited
    // expression. A failed option read is shown and nothing is posted.
    QCoro::Task<bool> check = m_decl.link.checkEqual(differingRows(), m_page->kind().option("relate_check_equal"),
                                                     m_page->goods.differenceGridView);
    const std::optional<bool> goOn = co_await Util::execFuture(std::move(check));
    co_return goOn.value_or(false);
}
