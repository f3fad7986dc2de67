/*
 * Supplies the widgets and handlers of a record page whose state lives in a TenantRecordEditor.
 * editActions makes the buttons for one mode through iconAction, and Actions::setButtons puts a
 * set in the app bar, so a change of mode needs a new set. A tap on the picture either previews it
 * or opens the pick sheet, whose result goes into the editor; a pull asks the editor whether it is
 * editing before it reloads.
 */
#include "pages/account_bind/tenant_record_view.h"

#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/image/image_util.h"
#include "utils/session/option_util.h"
#include "utils/theme/icon_util.h"
#include "utils/util.h"
#include "widgets/image_widgets.h"
#include "widgets/page.h"
#include "widgets/views/view_style.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace TenantRecordView {

// `onClick` must hold a callable, since the click calls it unchecked. The connection lives as long
// as the button.
QToolButton *iconAction(const QString &icon, const QString &tooltip, const QString &objectName,
                        std::function<void()> onClick, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(IconUtil::glyphIcon(icon, views::scheme().onSurface, 24));
    b->setIconSize(QSize(24, 24));
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

Actions::Actions(Page *page) : QWidget(page)
{
    setObjectName(QStringLiteral("recordActions"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    page->appBar()->addActionWidget(this);
}

// Pass newly made buttons: those already in the row are scheduled for deletion here, even if they
// are in `buttons` again.
void Actions::setButtons(const QList<QToolButton *> &buttons)
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so the two go separately. deleteLater
        // lets a button whose own click led here finish its handler first.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QToolButton *b : buttons) {
        b->setParent(this);
        m_row->addWidget(b);
    }
}

QToolButton *Actions::button(const QString &objectName) const
{
    // Searches the layout, not the children: replaced buttons stay children until their deferred
    // deletion and would be found by name.
    for (int i = 0; i < m_row->count(); ++i)
        if (auto *b = qobject_cast<QToolButton *>(m_row->itemAt(i)->widget()); b && b->objectName() == objectName)
            return b;
    return nullptr;
}

QStringList Actions::objectNames() const
{
    QStringList names;
    for (int i = 0; i < m_row->count(); ++i)
        if (QWidget *w = m_row->itemAt(i)->widget())
            names << w->objectName();
    return names;
}

ImageSource pictureSource(const QString &url, const QString &fallback)
{
    if (url.isEmpty())
        return ImageUtil::imageByUrl(fallback);
    // A file URL that was not picked fails this test and falls through to the later ones, so it is
    // not opened here as a local file.
    if (Util::isFileUrl(url) && ImageUtil::isPickedFile(url))
        return ImageSource{ImageSource::Kind::File, Util::fullFilePath(url), false};
    if (Util::isAssetUrl(url))
        return ImageUtil::imageByUrl(url);
    // Everything else names a picture on the tenant server ("/files/…", a relative path, a URL).
    return ImageSource{ImageSource::Kind::Network, ImageUtil::serverImageUrl(url, true), OptionUtil::getCacheImageEnabled()};
}

FieldValidator required20(const QString &label)
{
    return [label](const QString &text) -> std::optional<QString> {
        // Counts UTF-16 units after trimming: three blanks give 0 and are refused, 20 letters
        // pass, 21 are refused.
        const qsizetype n = text.trimmed().size();
        if (n >= 1 && n <= 20)
            return std::nullopt;
        return label + QStringLiteral("长度不能为空且不能大于20");
    };
}

QCoro::Task<void> pickPicture(QWidget *context, TenantRecordEditor *editor, QString previewUrl)
{
    // A copy in the coroutine's frame, as the editor may go while the sheet is open. That life
    // ends with the editor, which is what allows its use after the await.
    const PageLife life = editor->life;
    QList<ImagePickType> types;
    types << ImagePickType::gallery << ImagePickType::galleryCrop << ImagePickType::camera << ImagePickType::cameraCrop
          << ImagePickType::preview;
    const std::optional<ImageSheetResult> result =
        co_await life(ImageWidgets::selectImageBottomSheet(context, types, previewUrl, true));
    if (!result || result->value.isEmpty())
        co_return;
    editor->pickPicture(result->value);
}

void reloadOnPull(PullRefreshList *list, TenantRecordEditor *editor, std::function<void()> reload)
{
    QObject::connect(list, &PullRefreshList::refreshRequested, editor, [list, editor, reload = std::move(reload)] {
        if (editor->isEditing()) {
            // Ends the pull without reading: a reload during editing would replace unsaved input,
            // and setLoadedPicture would forget the picked file. Outside edit mode, finishing the
            // refresh is left to `reload`.
            list->finishRefresh(true);
            return;
        }
        reload();
    });
}

void tapPicture(QWidget *context, TenantRecordEditor *editor, bool canPick, const QString &fallback)
{
    const QString picture = editor->picture();
    // With no picture picked or loaded, the sheet and the preview both get the fallback.
    const QString previewUrl = picture.isEmpty() ? fallback : picture;
    if (canPick) {
        pickPicture(context, editor, previewUrl);
        return;
    }
    ImageUtil::previewImage(previewUrl, {}, true);
}

QList<QToolButton *> editActions(bool editing, std::function<void()> onCancel, std::function<void()> onSave,
                                 std::function<void()> onEdit, QWidget *parent)
{
    if (editing)
        return {iconAction(QStringLiteral("undo"), QStringLiteral("撤销"), QStringLiteral("undoAction"), std::move(onCancel), parent),
                iconAction(QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("saveAction"), std::move(onSave), parent)};
    return {iconAction(QStringLiteral("edit"), QStringLiteral("编辑"), QStringLiteral("editAction"), std::move(onEdit), parent)};
}

} // namespace TenantRecordView
