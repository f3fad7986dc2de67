/*
 * Fills a combo box from the app bar's item rows and hands a user's pick back to the app bar as a
 * started task. The page makes a new box at each rebuild that needs one, so nothing here refreshes
 * an existing box.
 */
#include "widgets/bill/bill_kind_drop_down.h"

#include "mixins/bill_appbar_mixin.h"
#include "mixins/record_page_state.h"
#include "utils/row.h"

#include <QComboBox>
#include <QHBoxLayout>

QComboBox *makeBillKindDropDown(QWidget *parent, BillAppBarMixin &appBar, const QString &appId,
                                std::function<void()> afterChoice)
{
    auto *dropDown = new QComboBox(parent);
    dropDown->setObjectName(QStringLiteral("kindDropDown"));
    dropDown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const Row items = appBar.dropDownHeaderItems();
    // Without a row whose id equals appId, the first entry stays chosen.
    int current = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        dropDown->addItem(rowText(items[i], "name"));
        if (rowText(items[i], "id") == appId)
            current = int(i);
    }
    dropDown->setCurrentIndex(current);
    // activated fires for a user's choice only, so setCurrentIndex above starts no switch. The
    // captured copy of the rows keeps indexes matching the entries.
    QObject::connect(dropDown, &QComboBox::activated, dropDown,
                     [&appBar, items, afterChoice = std::move(afterChoice)](int index) {
                         if (index < 0 || size_t(index) >= items.size())
                             return;
                         RecordPageState::start(appBar.chooseDropDownItem(items[size_t(index)]));
                         if (afterChoice)
                             afterChoice();
                     });
    return dropDown;
}

QWidget *billKindTitle(QComboBox *dropDown)
{
    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    // The box now belongs to the title and is deleted with it.
    dropDown->setParent(title);
    dropDown->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(dropDown);
    row->addStretch(1);
    return title;
}
