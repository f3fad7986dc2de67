#include "pages/client/goods/goods_picture/goods_picture_list_page.h"

#include "pages/client/goods/goods/goods_list_page.h"
#include "pages/routes/route_table.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/image/image_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/picture_views.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using Tasks::detach;

namespace {

// The header's checkboxes in their order: the label, the choice each shows and sets.
struct PictureChoiceBox {
    const char *label;
    bool (GoodsPictureListPageState::*on)() const;
    void (GoodsPictureListPageState::*set)(bool);
};
constexpr PictureChoiceBox kPictureBoxes[] = {
    {"按颜色", &GoodsPictureListPageState::byColor, &GoodsPictureListPageState::setByColor},
    {"无图片", &GoodsPictureListPageState::noImage, &GoodsPictureListPageState::setNoImage},
    {"有图片", &GoodsPictureListPageState::hasImage, &GoodsPictureListPageState::setHasImage},
};

} // namespace

GoodsPictureListPageState::GoodsPictureListPageState(bool inner, QObject *parent)
    : ListPageStateMixin(parent), m_inner(inner)
{
}

QCoro::Task<void> GoodsPictureListPageState::extraInitState()
{
    QPointer<GoodsPictureListPageState> self(this);
    // Unreadable: the list waits for the user.
    m_autoLoad = false;
    try {
        const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
        if (self)
            self->m_autoLoad = !(user && rowBool(*user, "bill_goods_manual_load"));
    } catch (...) {
        life.rethrowIfGone();
    }
}

Row GoodsPictureListPageState::defaultDropDownHeaderItemsData() const
{
    return goodsAttributeHeaderItems();
}

int GoodsPictureListPageState::imageState(bool noImage, bool hasImage)
{
    if (noImage == hasImage)
        return -1;
    return noImage ? 0 : 1;
}

bool GoodsPictureListPageState::beforeLoadData()
{
    mutableFilter()["out_color"] = m_byColor;
    mutableFilter()["image_state"] = imageState(m_noImage, m_hasImage);
    return ListPageStateMixin::beforeLoadData();
}

void GoodsPictureListPageState::tapItem(int index)
{
    // A card is not opened: its picture previews and its button uploads.
    Q_UNUSED(index);
}

void GoodsPictureListPageState::setByColor(bool on)
{
    m_byColor = on;
    emitChanged();
    detach(reloadWithOverlay());
}

void GoodsPictureListPageState::setNoImage(bool on)
{
    m_noImage = on;
    emitChanged();
    detach(reloadWithOverlay());
}

void GoodsPictureListPageState::setHasImage(bool on)
{
    m_hasImage = on;
    emitChanged();
    detach(reloadWithOverlay());
}

ListPageStateMixin::PutBack GoodsPictureListPageState::choicesKept()
{
    return [this, base = ListPageStateMixin::choicesKept(), byColor = m_byColor, noImage = m_noImage, hasImage = m_hasImage] {
        base();
        m_byColor = byColor;
        m_noImage = noImage;
        m_hasImage = hasImage;
    };
}

QCoro::Task<void> GoodsPictureListPageState::uploadImage(int index)
{
    if (index < 0 || index >= rowCount())
        co_return;
    QPointer<GoodsPictureListPageState> self(this);
    std::optional<QString> picked;
    if (pictureChooser)
        picked = co_await life(pictureChooser());
    else
        picked = co_await life(ImageUtil::pickImage(ImageSourceType::gallery));
    if (self->isDisposed() || !picked || picked->isEmpty() || index >= self->rowCount())
        co_return;
    if (QFileInfo(*picked).size() > 1048576) {
        MessageUtil::showToast(QStringLiteral("头像文件大小不能超过1M"));
        co_return;
    }
    UploadResult up;
    try {
        up = co_await life(ImageUtil::uploadPickedAs(*picked, QStringLiteral("货品头像")));
    } catch (...) {
        life.rethrowIfGone();
        co_return; // shown by the upload's loading step
    }
    if (!self || self->isDisposed() || up.webUrl.isEmpty() || index >= self->rowCount())
        co_return;
    Row row = self->datas()[size_t(index)];
    Row body = Row::object();
    body["appkey"] = "corvane";
    body["goods_id"] = rowValue(row, "id");
    const Row &colour = rowValue(row, "color_id");
    body["color_id"] = colour.is_null() ? Row() : colour;
    body["avatar_url"] = toStd(up.webUrl);
    body["static_file_id"] = toStd(up.fileId);
    // "保存货品图片（G1001 黑色）": the goods, and its colour where the picture is a colour's. It goes
    // on to its answer whatever becomes of the page.
    const QString goods = QStringList{rowText(row, "code"), rowText(row, "color_name")}.join(QLatin1Char(' ')).trimmed();
    Util::WriteWait setting = Util::writeWait("正在保存货品图片…", QStringLiteral("保存"),
                                              goods.isEmpty() ? QStringLiteral("货品图片") : QStringLiteral("货品图片（%1）").arg(goods));
    QCoro::Task<std::optional<Row>> set = Util::execWrite(std::move(setting), Util::clientPost(QStringLiteral("goods_picture.set"), body));
    const std::optional<Row> reply = co_await life(std::move(set));
    if (self->isDisposed() || !reply || index >= self->rowCount())
        co_return;
    const QString shown = rowText(*reply, "avatar_url");
    row["avatar_url"] = toStd(shown.isEmpty() ? up.webUrl : shown);
    self->mutableResults().replaceRow(index, row);
    Q_EMIT self->rowsChanged(index, index);
    self->emitChanged();
}

// ---------------------------------------------------------------- view

GoodsPictureListPage::GoodsPictureListPage(bool inner, QWidget *parent)
    : GoodsPictureListPage(new GoodsPictureListPageState(inner), parent)
{
}

GoodsPictureListPage::GoodsPictureListPage(GoodsPictureListPageState *state, QWidget *parent) : ListPage(state, parent)
{
    // A read that was not done put the state's choices back: the boxes say them again, setting off
    // no read of their own.
    connect(state, &ListPageStateMixin::choicesPutBack, this, [this] {
        const GoodsPictureListPageState *s = pictureState();
        qsizetype i = 0;
        for (const PictureChoiceBox &b : kPictureBoxes) {
            QCheckBox *box = m_boxes.value(i++);
            const bool on = (s->*b.on)();
            if (box && box->isChecked() != on) {
                const QSignalBlocker quiet(box);
                box->setChecked(on);
            }
        }
    });
}

GoodsPictureListPageState *GoodsPictureListPage::pictureState() const
{
    return static_cast<GoodsPictureListPageState *>(state());
}

QCheckBox *GoodsPictureListPage::checkBox(int index) const { return m_boxes.value(index); }

QWidget *GoodsPictureListPage::headerExtraWidget()
{
    auto *row = new QWidget();
    row->setObjectName(QStringLiteral("goodsPictureChecks"));
    row->setFixedHeight(42);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(10, 0, 10, 0);
    auto *s = pictureState();
    m_boxes.clear();
    h->addStretch(1);
    for (const PictureChoiceBox &b : kPictureBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(b.label), row);
        box->setChecked((s->*b.on)());
        connect(box, &QCheckBox::toggled, this, [s, set = b.set](bool value) { (s->*set)(value); });
        h->addWidget(box);
        h->addStretch(1);
        m_boxes << box;
    }
    return row;
}

int GoodsPictureListPage::cardColumnsFor(double bodyWidth, double windowWidth) const
{
    // The cards fill the grid's own width, also when the page is embedded in a wider screen.
    Q_UNUSED(windowWidth);
    return bodyWidth >= 1200 ? 3 : 2;
}

QWidget *GoodsPictureListPage::itemBuilder(int index)
{
    const Row &row = pictureState()->datas()[size_t(index)];
    const double body = cardsArea() ? cardsArea()->viewport()->width() : width();
    const int columns = cardColumnsFor(body, window() ? window()->width() : body);
    // The picture fills its card: the column's width less the card's frame and padding.
    const double side = std::max(60.0, (body - 10.0 * (columns + 1)) / columns - 26);
    auto *card = new QWidget();
    card->setObjectName(QStringLiteral("goodsPictureCard"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    const QString url = rowText(row, "avatar_url");
    WidgetUtil::PictureBoxOptions o;
    o.onTap = [url] { ImageUtil::previewImage(url); };
    v->addWidget(WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), side, side, o), 0, Qt::AlignHCenter);
    auto line = [card, v](const QString &text) {
        auto *label = new QLabel(text, card);
        label->setObjectName(QStringLiteral("goodsPictureText"));
        label->setStyleSheet(QStringLiteral("font-size:13px;"));
        v->addWidget(label);
    };
    line(QStringLiteral("编号: ") + rowText(row, "code"));
    if (!rowValue(row, "color_id").is_null())
        line(QStringLiteral("颜色: ") + rowText(row, "color_id") + QLatin1Char(' ') + rowText(row, "color_name"));
    line(QStringLiteral("名称: ") + rowText(row, "name"));
    auto *upload = new QPushButton(QStringLiteral("上传图片"), card);
    upload->setObjectName(QStringLiteral("goodsPictureUpload"));
    upload->setFixedHeight(34);
    QPointer<GoodsPictureListPageState> s(pictureState());
    connect(upload, &QPushButton::clicked, card, [s, index] {
        if (s)
            detach(s->uploadImage(index));
    });
    v->addWidget(upload);
    return card;
}

void GoodsPictureListPage::extendSearchBar(QHBoxLayout *row)
{
    // A scan searches in the kept mode ("keywords" before the first search).
    addScanButton(row, pictureState()->isInner() ? 0 : 1, -1, QStringLiteral("goodsPictureScan"));
}

void registerGoodsPicturePages()
{
    routes::registerPage(QStringLiteral("/client_goods_picture_list"), [] { return static_cast<Page *>(new GoodsPictureListPage(false)); });
    routes::registerPage(QStringLiteral("/client_goods_picture_list_inner"),
                         [] { return static_cast<Page *>(new GoodsPictureListPage(true)); });
}
