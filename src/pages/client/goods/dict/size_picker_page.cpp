/*
 * Shows each loaded size group as a card and turns clicks on it into changes of the choice. The
 * opening arguments seed the pick model; after that a chip or the toggle button calls the page
 * state with the card's index, the state looks up the group in the loaded rows and passes its id
 * to the model. Either the page then closes with the picked size, or the cards are announced as
 * changed. Cards hold no choice of their own: they read it from the model while being built.
 */
#include "pages/client/goods/dict/size_picker_page.h"

#include "pages/routes/route_table.h"
#include "utils/tasks.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_page.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

SizePickerPageState::SizePickerPageState(QObject *parent) : ListPageStateMixin(parent) {}

void SizePickerPageState::commonInitState(const Row &args)
{
    QStringList sizes;
    const Row &selected = rowValue(args, "selectedItems");
    if (selected.is_array())
        for (const Row &s : selected)
            sizes << jsonText(s);
    // Replaces the whole model, so nothing of an earlier choice remains. The group id has to come
    // with the sizes, because a chip is marked only when both match; anything but an array in
    // selectedItems means no size is chosen at the start.
    m_pick = SizePickModel(int(rowInt(args, "openType")), int(rowInt(args, "selectType")), sizes,
                           rowText(args, "selectedGroupId"));
}

Row SizePickerPageState::selectedItems(bool single) const
{
    return m_pick.result(single);
}

QStringList SizePickerPageState::groupSizes(int index) const
{
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= rowCount())
        return {};
    return SizeListModel::fromValue(rowValue(datas()[size_t(index)], "sizes"));
}

void SizePickerPageState::tapChip(int index, const QString &size)
{
    if (index < 0 || index >= rowCount())
        return;
    const QString groupId = rowText(datas()[size_t(index)], "id");
    // The model hands back a size only for openType 1 with selectType 0. The page then goes back
    // at once, so there is nothing left to redraw.
    if (std::optional<Row> picked = m_pick.tapChip(groupId, size)) {
        goBack(*picked);
        return;
    }
    redrawCards();
}

void SizePickerPageState::toggleGroup(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    m_pick.toggleGroup(rowText(datas()[size_t(index)], "id"), groupSizes(index));
    redrawCards();
}

// Announces all rows and not just the tapped one, since choosing in one group can unmark chips on
// another card. The last index is inclusive: three rows give 0 to 2, and an empty list would give
// 0 to -1, hence the test.
void SizePickerPageState::redrawCards()
{
    if (rowCount() > 0)
        Q_EMIT rowsChanged(0, rowCount() - 1);
}

namespace {

class SizePickerPage : public ListPage
{
public:
    SizePickerPage() : ListPage(new SizePickerPageState) {}

    // The cast holds because the constructor gives the base page a SizePickerPageState.
    SizePickerPageState *pickerState() const { return static_cast<SizePickerPageState *>(state()); }

    QWidget *itemBuilder(int index) override
    {
        SizePickerPageState *s = pickerState();
        const Row &row = s->datas()[size_t(index)];
        auto *card = new QWidget();
        card->setObjectName(QStringLiteral("sizeGroupCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *head = new QHBoxLayout();
        head->setContentsMargins(16, 16, 16, 16);
        const QString primary = ctl::css(ctl::primaryColor());
        auto *group = new QToolButton(card);
        group->setObjectName(QStringLiteral("sizeGroupName"));
        group->setText(QStringLiteral("尺码组:  ") + rowText(row, "name"));
        group->setAutoRaise(true);
        group->setCursor(Qt::PointingHandCursor);
        group->setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;font-size:14px;}").arg(primary));
        // The id is copied for the handlers, as the row reference may not outlive a reload of the
        // list.
        const QString id = rowText(row, "id");
        // The handlers hold the state through a QPointer, so a click that comes after the state is
        // destroyed does nothing.
        QPointer<SizePickerPageState> guard(s);
        connect(group, &QToolButton::clicked, card, [guard, id] {
            if (guard)
                Tasks::detach(guard->gotoDetail(id));
        });
        head->addWidget(group);
        head->addStretch(1);
        auto *all = new QToolButton(card);
        all->setObjectName(QStringLiteral("sizeGroupToggle"));
        all->setText(QStringLiteral("切换全选"));
        all->setAutoRaise(true);
        all->setCursor(Qt::PointingHandCursor);
        all->setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;font-size:14px;}").arg(primary));
        connect(all, &QToolButton::clicked, card, [guard, index] {
            if (guard)
                guard->toggleGroup(index);
        });
        head->addWidget(all);
        column->addLayout(head);

        const Row &sizesValue = rowValue(row, "sizes");
        // A null value leaves out the chip area with its margins; an empty array still gets the
        // area, just without chips.
        if (!sizesValue.is_null()) {
            auto *chips = new QWidget(card);
            auto *flow = new WrapLayout(chips, 6, 6);
            flow->setContentsMargins(16, 0, 16, 16);
            for (const QString &size : s->groupSizes(index)) {
                TagOptions o;
                o.fontSize = 14;
                o.padding = QMargins(10, 6, 10, 6);
                o.margin = QMargins();
                o.color = ctl::borderColor();
                o.textColor = ctl::onSurfaceColor();
                // The fill is fixed here, at build time, so a later change of the choice shows
                // only on a newly built card.
                o.filled = s->pick().isChosen(id, size);
                o.onTap = [guard, index, size] {
                    if (guard)
                        guard->tapChip(index, size);
                };
                TagWidget *chip = WidgetUtil::tagWidget(size, o, chips);
                chip->setObjectName(o.filled ? QStringLiteral("sizeChipChosen") : QStringLiteral("sizeChip"));
                flow->addWidget(chip);
            }
            column->addWidget(chips);
        }
        return card;
    }
};

} // namespace

void registerSizePickerPage()
{
    routes::registerPage(QStringLiteral("/client_goods_base_size"), [] { return static_cast<Page *>(new SizePickerPage()); });
}
