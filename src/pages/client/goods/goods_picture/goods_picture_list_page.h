#pragma once
// The goods picture list: goods (or goods colours) with or without a picture, as picture cards
// with "上传图片", which uploads a picked picture and hands its address to "goods_picture.set".
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

class QCheckBox;

class GoodsPictureListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit GoodsPictureListPageState(bool inner = false, QObject *parent = nullptr);

    QString appId() const override { return QStringLiteral("goods_picture"); }
    QString title() const override { return QStringLiteral("货品图片"); }
    QString selectTitle() const override { return title(); }
    bool hasPermApp() const override { return false; }
    bool noColumns() const override { return true; }
    bool canShowTable() const override { return false; }
    bool offersAdd() const override { return false; }
    QString searchHint() const override { return QStringLiteral("货号、品名"); }
    QList<MenuItemType> searchItemTypes() const override { return MenuItemType::goodsSearchTypes(); }
    QString filterPageName() const override { return QStringLiteral("/client_goods_filter"); }
    bool autoReload() const override { return m_autoLoad; }
    QList<SlidableActionDesc> slidableActions(const Row &row) override
    {
        Q_UNUSED(row);
        return {};
    }

    QCoro::Task<void> extraInitState() override;
    Row defaultDropDownHeaderItemsData() const override;
    bool beforeLoadData() override;
    void tapItem(int index) override;

    bool isInner() const { return m_inner; }
    bool byColor() const { return m_byColor; }
    bool noImage() const { return m_noImage; }
    bool hasImage() const { return m_hasImage; }
    // 0: without a picture only; 1: with one only; -1: all (both ticked, or neither).
    static int imageState(bool noImage, bool hasImage);
    // The checkboxes: each change reloads.
    void setByColor(bool on);
    void setNoImage(bool on);
    void setHasImage(bool on);

    // Picks a picture (through pictureChooser), refuses one over 1 MiB, uploads it and posts
    // "goods_picture.set"; the card shows the new picture without a reload.
    QCoro::Task<void> uploadImage(int index);
    std::function<QCoro::Task<std::optional<QString>>()> pictureChooser;

protected:
    // The checkboxes too: a read they asked for that failed or was stopped leaves them as the rows
    // shown were read.
    PutBack choicesKept() override;

private:
    bool m_inner;
    bool m_autoLoad = true;
    bool m_byColor = false;
    bool m_noImage = true;
    bool m_hasImage = false;
};

class GoodsPictureListPage : public ListPage
{
    Q_OBJECT
public:
    explicit GoodsPictureListPage(bool inner = false, QWidget *parent = nullptr);
    // Takes the state over.
    explicit GoodsPictureListPage(GoodsPictureListPageState *state, QWidget *parent = nullptr);
    GoodsPictureListPageState *pictureState() const;
    QCheckBox *checkBox(int index) const;

protected:
    // The checkboxes, built with the state's choices and set again when the state puts them back.
    QWidget *headerExtraWidget() override;
    QWidget *itemBuilder(int index) override;
    int cardColumnsFor(double bodyWidth, double windowWidth) const override;
    void extendSearchBar(QHBoxLayout *row) override;

private:
    QList<QCheckBox *> m_boxes;
};

void registerGoodsPicturePages();
