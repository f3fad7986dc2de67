#pragma once
// The pick sheet: a modal list of choices over the window, the current one ticked, on the same
// dialog base as every other dialog. Row menus, cell menus and date-range menus all open it. A click
// beside it or Escape dismisses it; Tab, Enter and Space work the rows from the keyboard.
#include "utils/messages/list_tile_item.h"
#include "utils/messages/pick_sheets.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <optional>

class QVBoxLayout;
class QLabel;
class DialogSheet;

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
// Space takes it; the arrows move between the rows.
class SheetRow : public QAbstractButton
{
    Q_OBJECT
public:
    SheetRow(const ListTileItem &item, bool selected, QWidget *parent = nullptr);
    const ListTileItem &item() const { return m_item; }
    bool isCurrent() const { return m_selected; }
    QString titleText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Up and Down move to the row above and below (a plain button takes both as "next").
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ListTileItem m_item;
    bool m_selected;
    bool m_hover = false;
    QLabel *m_title = nullptr;
    QLabel *m_check = nullptr;
};

// The sheet's content on the dialog base: the rows (scrolling when long) and the optional footer.
class PickSheetDialog : public QWidget
{
    Q_OBJECT
public:
    PickSheetDialog(const QList<ListTileItem> &items, const std::optional<Row> &currentId, QWidget *footer,
                    QWidget *parent = nullptr);
    ~PickSheetDialog() override;

    const std::optional<ListTileItem> &chosen() const { return m_chosen; }
    // Closes the sheet: with an item the call completes with it, without one as dismissed.
    void closeWith(std::optional<ListTileItem> result);
    void dismiss() { closeWith(std::nullopt); }
    QList<SheetRow *> rows() const;
    SheetRow *currentRow() const;
    void setSheet(DialogSheet *sheet);

    // The sheet on top, if one is open.
    static PickSheetDialog *current();

private:
    std::optional<ListTileItem> m_chosen;
    QPointer<QWidget> m_sheet;
    bool m_closed = false;
};

// The widget pick sheet behind PickSheets; the root window installs it once at start-up.
class WidgetPickSheets : public PickSheets
{
public:
    QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items,
                                                             std::optional<Row> currentId) override;
    void popDialogSheet(std::optional<ListTileItem> result) override;
    // Installs the one process-wide instance.
    static void install();
};
