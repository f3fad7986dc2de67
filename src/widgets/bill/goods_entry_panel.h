#pragma once
// The goods entry panel: one goods of a bill, its quantities by colour and size in a table, its
// unit price, remark and (order bills) delivery date, over the headless GoodsEntryModel. It opens
// as a bottom sheet (GoodsEntryPanel::open) and closes with the confirmed entry.
//
// The quantity table works by keyboard alone: the arrows move between cells, typing a number
// edits the cell, Enter commits it and moves to the next size (then the next colour; after the
// last size of the last colour it confirms), Tab leaves the table for 确认, Delete sets 0, Escape
// drops the edit, the menu key opens the fills of the cell's row, column and table. A tap on a
// size heading adds 1 to the column, on the colour heading to the table, on a colour to its row;
// a right click opens the fills there. 确认 commits the cell being typed. The button layout goes
// the same way through the steppers of the chosen colour; its heading stepper sets every size of
// the colour, once a figure typed into it is confirmed with Enter (never by passing through it).
// Ctrl+Enter confirms from anywhere; the panel opens at the first quantity; Escape with typed
// quantities asks before they are dropped.
#include "mixins/goods_entry_model.h"
#include "mixins/goods_entry_panel_args.h"
#include "utils/page_life.h"
#include "utils/text/decimal.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class GoodsEntryRecordOverlay;

// The colour x size table as a Qt model: column 0 the colour, then one column per size, last the
// subtotal; size cells are editable.
class GoodsEntryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { StockRole = Qt::UserRole + 1 };
    explicit GoodsEntryTableModel(GoodsEntryModel *model, QObject *parent = nullptr);

    // The goods' colours and sizes changed (a new entry): rows and columns anew.
    void reset();
    // Quantities changed (a fill): every cell again.
    void refreshCells();
    QString colorId(int row) const;
    // The size id of a column; empty for the colour and the subtotal columns.
    QString sizeId(int column) const;
    bool isSizeColumn(int column) const { return column >= 1 && column <= int(m_sizes.size()); }
    GoodsEntryModel *entryModel() const { return m_model; }
    // The cells (colour id, size id) the bill refused at 确认, marked until the next 确认.
    void setRefusedCells(const QList<QPair<QString, QString>> &cells);
    bool isRefused(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // A quantity changed (the panel's totals follow).
    void quantitiesChanged();

private:
    GoodsEntryModel *m_model;
    Rows m_rows;
    std::vector<QString> m_sizes;
    QList<QPair<QString, QString>> m_refused;
};

class GoodsEntryTableView : public QTableView
{
    Q_OBJECT
public:
    explicit GoodsEntryTableView(GoodsEntryTableModel *model, QWidget *parent = nullptr);
    GoodsEntryTableModel *tableModel() const { return m_model; }
    bool isEditing() const { return state() == EditingState; }
    // The fills menu of a cell (row, column and table); a colour cell offers its row and the
    // table, a size heading (row -1) its column and the table, the colour heading the table.
    void openFillsMenu(int row, int column, const QPoint &globalPos);
    QPointer<class QMenu> shownMenu;
    // The -/+ buttons of the size and colour cells ("快捷按钮"): the columns widen from 100 to 180.
    void setFastButtons(bool shown);
    bool fastButtons() const { return m_fast; }
    // Where a cell's - and + buttons are (empty rects without them), in viewport coordinates.
    QRect minusRect(const QModelIndex &index) const;
    QRect plusRect(const QModelIndex &index) const;
    // The editor of the cell being typed, or nullptr.
    QLineEdit *openEditor() const;
    // Why the figure being typed is refused (empty: it is a quantity); the editor reports it.
    void noteTyped(const QString &refusal);
    const QString &typedRefusal() const { return m_refusal; }

Q_SIGNALS:
    void typedRefusalChanged(const QString &refusal);
    // Enter went on from the last size of the last colour (committing what was typed there, or
    // with the size left as it was), or from the last colour's subtotal.
    void enteredPastTheLastCell();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void fill(std::optional<QString> colorId, std::optional<QString> sizeId, bool clear);
    void applyWidths();
    // The last size of the last colour.
    bool isLastSize(const QModelIndex &index) const;
    GoodsEntryTableModel *m_model;
    bool m_fast = false;
    QString m_refusal;
};

class GoodsEntryPanelView : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsEntryPanelView(GoodsEntryPanelArgs args, QWidget *parent = nullptr);
    ~GoodsEntryPanelView() override;

    // Receives the working entry on 确认 (the caller closes the panel).
    std::function<void(Row)> onConfirm;
    // The caller's answer to a reload: the working entry gives way to it.
    void setGoodsItemData(Row entry);
    // Commits the cell being typed and hands the entry to onConfirm.
    void confirm();
    // Quantities typed since the panel opened (or took a reloaded entry) that 确认 has not taken:
    // committed ones that differ, and figures still being typed.
    bool hasUnconfirmedQuantities() const;
    // Where typing starts: the table, else the first size of the chosen colour, else 确认.
    QWidget *firstQuantity() const;

    GoodsEntryModel &model() { return m_model; }
    GoodsEntryTableView *table() const { return m_table; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *priceLabel() const { return m_price; }
    QLabel *totalsLabel() const { return m_totals; }
    // Why a typed quantity was refused, shown beside the totals (hidden while there is none).
    QLabel *refusalLabel() const { return m_refusal; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QPushButton *confirmButton() const { return m_confirm; }
    QToolButton *recordLink() const { return m_recordLink; }
    QToolButton *stockLink() const { return m_stockLink; }
    QCheckBox *hSizeRowSwitch() const { return m_hSizeRow; }
    QCheckBox *hideZeroSwitch() const { return m_hideZero; }
    QCheckBox *fastButtonSwitch() const { return m_fastSwitch; }
    // The -/+ buttons shown or not, the check box following without its action.
    void showFastButton(bool shown);
    QWidget *buttonLayout() const { return m_buttons; }
    GoodsEntryRecordOverlay *recordOverlay() const { return m_overlay; }

    // Installs the bottom sheet behind GoodsEntryPanel::open.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Given the keyboard (the sheet's first focus, a focus brought back), it goes on to where
    // typing starts.
    void focusInEvent(QFocusEvent *event) override;

private:
    void refreshPrice();
    void refreshTotals();
    void setPrice(Decimal value);
    void editPrice();
    void pickDeliveryDate();
    void reload();
    void toggleRecords();
    void openStock();
    void showLayout();
    void rebuildButtons();
    // The heading stepper's figure set on every size of the chosen colour.
    void fillColour(int value);
    // Enter from the last size shown of the chosen colour: the next colour's first size, or 确认.
    void enterPastLastSize();
    QString colorTagText(const QString &colorId, const QString &name) const;
    void showRefusal(const QString &refusal);

    GoodsEntryPanelArgs m_args;
    GoodsEntryModel m_model;
    GoodsEntryTableModel *m_tableModel = nullptr;
    GoodsEntryTableView *m_table = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_refusal = nullptr;
    QLineEdit *m_remark = nullptr;
    QPushButton *m_deliveryDate = nullptr;
    QPushButton *m_confirm = nullptr;
    QToolButton *m_recordLink = nullptr;
    QToolButton *m_stockLink = nullptr;
    GoodsEntryRecordOverlay *m_overlay = nullptr;
    QWidget *m_noTable = nullptr;
    class QBoxLayout *m_fieldsBox = nullptr;
    QCheckBox *m_hSizeRow = nullptr;
    QCheckBox *m_hideZero = nullptr;
    QCheckBox *m_fastSwitch = nullptr;
    QWidget *m_buttons = nullptr;
    QString m_currentColor;
    // The heading stepper's figure last set on the colour's sizes, and whether one is being typed.
    int m_allQuantity = 0;
    bool m_fillTyped = false;
    // The next rebuild puts the keyboard on the first size (Enter went past a colour's last).
    bool m_enteredPastLastSize = false;
    // The quantities the working entry came with, by colour and size.
    QMap<QPair<QString, QString>, qint64> m_openedWith;
    bool m_stockShown = false;
    // The panel's own waits (an option, a date, a reload, the stock page) end with the panel.
    const OwnLife life{this};
};
