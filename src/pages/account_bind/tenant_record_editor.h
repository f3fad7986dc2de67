#pragma once
// What the tenant's own records share when they are edited in place (the account set, the tenant
// company and the tenant user's picture): the edit flag, the back guard, the picture the user
// picked during this edit with its size limit and upload to the tenant server, and the
// {appkey, id, fields, data} body of the save.
//
// Only a file picked during this edit is ever uploaded: a server picture such as "/files/…" that
// the record was loaded with stays out of `fields` and `data` however it is spelt.
#include "utils/image/image_util.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TenantRecordEditor : public QObject
{
    Q_OBJECT
public:
    // A picked picture of exactly this many bytes is uploaded; one byte more is refused.
    static constexpr qint64 pictureLimitBytes = 1048576;
    static QString pictureTooLargeText() { return QStringLiteral("头像文件大小不能超过1M"); }

    // `page`: the life of the page whose record it edits; what the editor awaits ends with it.
    explicit TenantRecordEditor(const PageLife &page, QObject *parent = nullptr);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

    // The picture shown: the file picked during this edit, else the one the record was loaded with.
    QString picture() const { return m_picked.isEmpty() ? m_loaded : m_picked; }
    QString loadedPicture() const { return m_loaded; }
    // A (re)load: the record's own picture; a picture picked before is forgotten.
    void setLoadedPicture(const QString &url);
    // The user picked a file (ImageUtil marks it as picked); it is uploaded only by the save.
    void pickPicture(const QString &path);
    bool hasPickedPicture() const { return !m_picked.isEmpty(); }

    // Back: outside edit mode at once; in edit mode only after "数据还没有保存，确定要退出吗？".
    QCoro::Task<bool> onWillPop();
    // What the user changes while editing, as a comparison reads it (the page's field texts).
    std::function<QStringList()> contents;
    // What closing the page now would lose, as the sign-in page names it: `which` and that its
    // edits were not saved, when editing and a picture was picked or a text differs from when
    // editing began; empty otherwise.
    QString unsavedWorkText(const QString &which) const;

    // Whether a picked file is within the limit; shows "头像文件大小不能超过1M" when it is not.
    static bool checkPictureSize(const QString &path);
    // Uploads a picked file under `label` to the tenant server behind "正在上传图片...": the reply's
    // {web_url, file_id}. The size check or a failed upload is shown and raised.
    static QCoro::Task<UploadResult> uploadPicture(QString path, QString label);

    // Adds the uploaded picture to a save: "avatar_url" and "static_file_id" into both the field
    // list and the data. Nothing when no picture was picked during this edit.
    QCoro::Task<void> addPickedPicture(QString label, QStringList *fields, Row *data);

    // {appkey: "corvane", id, fields, data}.
    static Row saveBody(const QString &id, const QStringList &fields, const Row &data);

    // The save of a record page: the picture picked during this edit is uploaded under
    // `pictureLabel` (a failed upload is shown and nothing is posted), then behind the loading
    // indicator the body goes to `method`, edit mode ends and `reload` runs.
    QCoro::Task<void> save(QString method, QString id, QString pictureLabel, QStringList fields, Row data,
                           std::function<QCoro::Task<void>()> reload);

Q_SIGNALS:
    void editingChanged(bool editing);
    void pictureChanged();

private:
    bool m_editing = false;
    QStringList m_editStart;
    QString m_loaded;
    QString m_picked;
    // What keys the save of a record with no id yet: this editor's.
    quint64 m_serial;
public:
    // Ends with the editor, or as its page goes.
    const OwnLife life;
};
