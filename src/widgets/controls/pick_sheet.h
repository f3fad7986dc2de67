#pragma once
// The pick sheet: a modal list of choices over the window, the current one ticked. Row menus,
// cell menus and date-range menus all open it. A click outside or Escape dismisses it.
#include "utils/list_tile_item.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDialog>
#include <optional>

class QVBoxLayout;
class QLabel;

namespace WidgetUtil {

// Shows the sheet over the current window and completes with the chosen item: the item whose
// closeOnTap is true, or the result an item's own action passed to popDialogSheet; none when
// the sheet was dismissed. `footer` (optional) follows the rows under a divider; the sheet
// takes it over.
QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items,
                                                         std::optional<Row> currentId = std::nullopt,
                                                         QWidget *footer = nullptr);

// Closes the sheet on top (if any) with `result`; for items whose closeOnTap is false.
void popDialogSheet(std::optional<ListTileItem> result = std::nullopt);

// The sheet's rows, divided by lines in the border colour. `onTapped` is called with each item
// after its own onTap ran.
QWidget *listTileItemSheetChildren(const QList<ListTileItem> &items, const std::optional<Row> &currentId,
                                   std::function<void(const ListTileItem &)> onTapped = {},
                                   QWidget *parent = nullptr);

// A thin line in the system's border colour (opacity absent: the colour's own default).
struct BorderSide {
    QColor color;
    double width = 1;
};
BorderSide defaultBorderSide(std::optional<double> opacity = std::nullopt, double width = 1);

} // namespace WidgetUtil

// One row of the sheet: the name (wrapping), a tick at its end when selected. A click, Enter or
// Space takes it.
class SheetRow : public QAbstractButton
{
    Q_OBJECT
public:
    SheetRow(const ListTileItem &item, bool selected, QWidget *parent = nullptr);
    const ListTileItem &item() const { return m_item; }
    bool isCurrent() const { return m_selected; }
    QString titleText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ListTileItem m_item;
    bool m_selected;
    bool m_hover = false;
    QLabel *m_title = nullptr;
    QLabel *m_check = nullptr;
};

class PickSheetDialog : public QDialog
{
    Q_OBJECT
public:
    PickSheetDialog(const QList<ListTileItem> &items, const std::optional<Row> &currentId, QWidget *footer,
                    QWidget *parent);
    ~PickSheetDialog() override;

    const std::optional<ListTileItem> &chosen() const { return m_chosen; }
    void closeWith(std::optional<ListTileItem> result);
    QList<SheetRow *> rows() const;

    // The sheet on top, if one is open.
    static PickSheetDialog *current();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::optional<ListTileItem> m_chosen;
    QWidget *m_rows = nullptr;
    QWidget *m_footer = nullptr;
};
