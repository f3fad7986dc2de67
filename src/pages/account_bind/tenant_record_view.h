#pragma once
// The screen parts that the tenant record pages share: the app-bar actions of view and edit mode,
// the picture of a tenant-server record, the trimmed 1-to-20 rule of their fields, and the
// picture source sheet of an edit.
#include "pages/account_bind/tenant_record_editor.h"
#include "utils/form/form_field_model.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class Page;
class PullRefreshList;
class QHBoxLayout;
class QToolButton;

namespace TenantRecordView {

// An app-bar icon button (Material icon name) with a tooltip.
QToolButton *iconAction(const QString &icon, const QString &tooltip, const QString &objectName,
                        std::function<void()> onClick, QWidget *parent);

// The mode buttons of a record an administrator edits: "撤销" and "保存" while editing, else "编辑".
QList<QToolButton *> editActions(bool editing, std::function<void()> onCancel, std::function<void()> onSave,
                                 std::function<void()> onEdit, QWidget *parent);

// The action area of a record page's app bar, filled anew on every change of mode.
class Actions : public QWidget
{
    Q_OBJECT
public:
    explicit Actions(Page *page);
    // Replaces the buttons (none: an empty area).
    void setButtons(const QList<QToolButton *> &buttons);
    QToolButton *button(const QString &objectName) const;
    QStringList objectNames() const;

private:
    QHBoxLayout *m_row;
};

// What a record's picture shows: a server address on the tenant server (cached when the local
// flag says so), a file picked in this edit, or the asset `fallback` when it is empty.
ImageSource pictureSource(const QString &url, const QString &fallback);

// A pull on the record's list reloads it with `reload`; in edit mode it does nothing.
void reloadOnPull(PullRefreshList *list, TenantRecordEditor *editor, std::function<void()> reload);

// The trimmed text must have 1 to 20 characters: label + "长度不能为空且不能大于20".
FieldValidator required20(const QString &label);

// The picture source sheet of an edit ("选择本地图片", "选择本地图片裁剪", "选择拍照图片",
// "选择拍照图片裁剪", "预览图片"): a picked file becomes the editor's new picture.
QCoro::Task<void> pickPicture(QWidget *context, TenantRecordEditor *editor, QString previewUrl);

// A tap on a record's picture (`fallback` when it has none): the source sheet when `canPick`, else
// the preview.
void tapPicture(QWidget *context, TenantRecordEditor *editor, bool canPick, const QString &fallback);

} // namespace TenantRecordView
