/*
 * Shows three dependent lists in a modal dialog and turns the selected rows into a region. The
 * rows are the only state: `fill` rebuilds one list from the current rows of the lists before it,
 * so lists must be filled from left to right, and `choice` looks the three rows up again in
 * RegionData. `pick` runs the whole exchange as a coroutine and yields no value unless the dialog
 * was accepted.
 */
#include "widgets/region_picker.h"

#include "utils/page_life.h"
#include "widgets/theme_widgets.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

RegionPickerDialog::RegionPickerDialog(const QString &code, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("regionPicker"));
    setWindowTitle(QStringLiteral("选择地区"));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("选择地区"), this);
    column->addWidget(title);
    auto *row = new QHBoxLayout();
    const char *names[3] = {"provinceList", "cityList", "districtList"};
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = new QListWidget(this);
        m_lists[i]->setObjectName(QString::fromLatin1(names[i]));
        // Three lists side by side fit a phone-narrow window (420).
        m_lists[i]->setMinimumWidth(90);
        row->addWidget(m_lists[i], 1);
    }
    column->addLayout(row, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Never wider or taller than the window it opens over.
    resize(ThemeWidgets::dialogSize(parent, QSize(480, 420)));

    // Row indexes for the three levels; they stay 0, 0, 0 if neither lookup finds a path.
    std::array<int, 3> path{0, 0, 0};
    if (auto found = RegionData::pathOf(code))
        path = *found;
    else if (auto beijing = RegionData::pathOf(QStringLiteral("110000")))
        path = *beijing;
    fill(0, path[0]);
    fill(1, path[1]);
    fill(2, path[2]);
    // `fill` blocks the signals of the list it rebuilds, so refilling the cities does not set off
    // the handler below; the districts need their own call here.
    connect(m_lists[0], &QListWidget::currentRowChanged, this, [this] {
        fill(1, 0);
        fill(2, 0);
    });
    connect(m_lists[1], &QListWidget::currentRowChanged, this, [this] { fill(2, 0); });
}

void RegionPickerDialog::fill(int level, int select)
{
    QListWidget *list = m_lists[level];
    const QSignalBlocker block(list);
    list->clear();
    const Row *nodes = &RegionData::regions();
    // Walks down from the top: for level 2 with rows 3 and 1 above, the nodes are
    // regions[3].children[1].children. A missing selection above leaves this list empty, as it was
    // already cleared.
    for (int up = 0; up < level && nodes->is_array(); ++up) {
        const int row = m_lists[up]->currentRow();
        if (row < 0 || row >= int(nodes->size()))
            return;
        nodes = &(*nodes)[size_t(row)]["children"];
    }
    if (!nodes->is_array())
        return;
    for (const Row &n : *nodes)
        list->addItem(rowText(n, "name"));
    // An index past the end picks the last row (5 among 3 items gives 2); the count check keeps
    // the clamp's upper bound from being -1.
    if (list->count() > 0)
        list->setCurrentRow(std::clamp(select, 0, list->count() - 1));
}

std::optional<RegionChoice> RegionPickerDialog::choice() const
{
    return RegionData::choiceAt(m_lists[0]->currentRow(), m_lists[1]->currentRow(), m_lists[2]->currentRow());
}

QCoro::Task<std::optional<RegionChoice>> RegionPickerDialog::pick(QWidget *context, QString code,
                                                                  std::optional<CancelToken> asker)
{
    // A token cancelled earlier has already sent its signal, so the connection below would never
    // close the dialog.
    if (asker && asker->isCancelled())
        co_return std::nullopt;
    // The parent window may delete the dialog during the wait; the QPointer then reads null.
    QPointer<RegionPickerDialog> dialog = new RegionPickerDialog(code, context ? context->window() : nullptr);
    dialog->setModal(true);
    if (asker)
        QObject::connect(asker->state(), &CancelTokenState::cancelled, dialog.data(), &QDialog::reject);
    dialog->open();
    const int result = co_await ownerless(qCoro(dialog.data(), &QDialog::finished));
    std::optional<RegionChoice> chosen;
    if (dialog) {
        if (result == QDialog::Accepted)
            chosen = dialog->choice();
        dialog->deleteLater();
    }
    co_return chosen;
}
