#include "pages/account_bind/tenant_record_editor.h"

#include "mixins/leave_question.h"
#include "mixins/save_road.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/util.h"

#include <QFileInfo>
#include <QPointer>
#include <utility>

namespace {
// Each editor's own number, which no later editor takes (an address would be reused).
quint64 nextSerial()
{
    static quint64 last = 0;
    return ++last;
}
} // namespace

TenantRecordEditor::TenantRecordEditor(const PageLife &page, QObject *parent)
    : QObject(parent), m_serial(nextSerial()), life(this, page.token())
{
}

void TenantRecordEditor::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    m_editStart = editing && contents ? contents() : QStringList();
    Q_EMIT editingChanged(editing);
}

QString TenantRecordEditor::unsavedWorkText(const QString &which) const
{
    if (!m_editing)
        return QString();
    if (hasPickedPicture() || (contents && contents() != m_editStart))
        return SaveRoad::notSavedText(which);
    return QString();
}

void TenantRecordEditor::setLoadedPicture(const QString &url)
{
    m_loaded = url;
    m_picked.clear();
    Q_EMIT pictureChanged();
}

void TenantRecordEditor::pickPicture(const QString &path)
{
    if (path.isEmpty())
        return;
    m_picked = path;
    Q_EMIT pictureChanged();
}

QCoro::Task<bool> TenantRecordEditor::onWillPop()
{
    if (!m_editing)
        co_return true;
    co_return co_await life(LeaveQuestion::askLeave(LeaveQuestion::Over::Unsaved));
}

bool TenantRecordEditor::checkPictureSize(const QString &path)
{
    if (QFileInfo(Util::fullFilePath(path)).size() <= pictureLimitBytes)
        return true;
    MessageUtil::showErrorMessage(pictureTooLargeText());
    return false;
}

QCoro::Task<UploadResult> TenantRecordEditor::uploadPicture(QString path, QString label)
{
    // Only a file the user picked here is read from disk.
    if (!ImageUtil::isPickedFile(path))
        throw AppError::text(QStringLiteral("图片文件不存在"));
    if (!checkPictureSize(path))
        throw AppError::cancelled();
    co_return co_await ownerless(ImageUtil::uploadPickedAs(path, label, true));
}

QCoro::Task<void> TenantRecordEditor::addPickedPicture(QString label, QStringList *fields, Row *data)
{
    if (m_picked.isEmpty())
        co_return;
    const QString path = m_picked;
    const UploadResult uploaded = co_await life(uploadPicture(path, label));
    (*data)["avatar_url"] = toStd(uploaded.webUrl);
    (*data)["static_file_id"] = toStd(uploaded.fileId);
    fields->append(QStringLiteral("avatar_url"));
    fields->append(QStringLiteral("static_file_id"));
}

Row TenantRecordEditor::saveBody(const QString &id, const QStringList &fields, const Row &data)
{
    Row body = Row::object();
    body["appkey"] = "corvane";
    body["id"] = toStd(id);
    Row list = Row::array();
    for (const QString &f : fields)
        list.push_back(toStd(f));
    body["fields"] = std::move(list);
    body["data"] = data;
    return body;
}

QCoro::Task<void> TenantRecordEditor::save(QString method, QString id, QString pictureLabel, QStringList fields, Row data,
                                           std::function<QCoro::Task<void>()> reload)
{
    QPointer<TenantRecordEditor> self(this);
    try {
        co_await life(addPickedPicture(pictureLabel, &fields, &data));
    } catch (...) {
        life.rethrowIfGone();
        co_return; // shown already
    }
    if (!self)
        co_return;
    // Named as the record its picture belongs to ("帐套头像": the account set's) and its name:
    // "保存帐套（岚曜服饰总部）".
    QString what = pictureLabel.endsWith(QStringLiteral("头像")) ? pictureLabel.chopped(2) : pictureLabel;
    if (const QString name = rowText(data, "name").trimmed(); !name.isEmpty())
        what += QStringLiteral("（%1）").arg(name);
    // The save goes on to its answer whatever becomes of the page: the server may have it.
    Util::WriteWait saving = Util::writeWait("正在保存…", QStringLiteral("保存"), what);
    // Keyed by the record, not by the name typed: a save stopped, renamed and pressed again would
    // send a second body, and the older might land last. A record with no id yet is this editor's
    // own new one: its next save waits as well, lest the server make two.
    saving.keyedBy(id.isEmpty() ? QStringLiteral("%1（新的%2）").arg(method).arg(m_serial) : QStringLiteral("%1（%2）").arg(method, id));
    QCoro::Task<std::optional<Row>> saved = Util::execWrite(std::move(saving), Util::tenantPost(method, saveBody(id, fields, data)));
    if (!(co_await life(std::move(saved))))
        co_return;
    setEditing(false);
    // The page shows the record as the server holds it now; a failure of that read is its own.
    QCoro::Task<bool> reading = Util::readAfterWrite(reload(), life, "已保存，正在重新读取…", QStringLiteral("已保存，但没有重新读取："));
    co_await life(std::move(reading));
}
