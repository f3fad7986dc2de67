#pragma once
// The size picker ("/client_goods_base_size"): the size groups as cards of size chips; the user
// chooses sizes of one group and gets them back as {id, name, group_id}. The list behaviour loads
// the groups; what is chosen is a SizePickModel, not the loaded rows.
#include "mixins/list_page_state_mixin.h"
#include "pages/client/goods/dict/size_models.h"

class SizePickerPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit SizePickerPageState(QObject *parent = nullptr);

    QString appId() const override { return QStringLiteral("goods_base_size_group"); }
    QString title() const override { return QStringLiteral("货品尺码"); }
    QString selectTitle() const override { return QStringLiteral("选择尺码"); }
    bool noColumns() const override { return true; }
    QString searchHint() const override { return QStringLiteral("尺码组名称、尺码名称"); }
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    void commonInitState(const Row &args) override;
    Row selectedItems(bool single) const override;
    // Cards have no tap and no row actions: the chips and the group name act.
    void tapItem(int index) override { Q_UNUSED(index); }
    QList<SlidableActionDesc> slidableActions(const Row &row) override { Q_UNUSED(row); return {}; }

    const SizePickModel &pick() const { return m_pick; }
    QStringList groupSizes(int index) const;
    void tapChip(int index, const QString &size);
    void toggleGroup(int index);

private:
    void redrawCards();
    SizePickModel m_pick{0, 0, {}, {}};
};

// Registers "/client_goods_base_size".
void registerSizePickerPage();
