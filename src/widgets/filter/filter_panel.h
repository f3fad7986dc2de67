#pragma once
// The filter panel's view over FilterPanelState: the filter text on top (a double click copies
// it), the item categories at the left (with more than one item), each item's page (keyword
// input with "切换显示选择结果", offered chips, chosen chips; a chip drawn from the server's
// template when the item has one) and the action bar: "其他隐藏条件" (its dialog on a click) and
// "刷新" / "取消" / "清空" / "确定". A keyword is submitted by Enter or after the typing pause, and
// one still typed counts at "确定"; Esc cancels. The host (a 500-wide dialog from 720 pixels, a
// bottom sheet below) shows it and closes it on `cancelled` or after `accepted`.
#include "mixins/filter_panel_state.h"
#include "widgets/filter/filter_custom_widget.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class CommonInput;
class QLabel;
class QLineEdit;
class QScrollArea;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class FilterPanel : public QWidget
{
    Q_OBJECT
public:
    // Takes the state over. `isDialog` adds "取消".
    FilterPanel(FilterPanelState *state, bool isDialog, QWidget *parent = nullptr);

    FilterPanelState *state() const { return m_state; }
    QLabel *filterTextLabel() const { return m_filterText; }
    QListWidget *categories() const { return m_categories; }
    QLineEdit *keywordInput(const QString &itemId) const { return m_keywords.value(itemId); }
    // The chips of an item: offered ones, then chosen ones (keyword items).
    QList<QPushButton *> offeredChips(const QString &itemId) const;
    QList<QPushButton *> chosenChips(const QString &itemId) const;
    QPushButton *button(const QString &text) const;
    // The box of an item's chosen chips (keyword items).
    QWidget *chosenArea(const QString &itemId) const { return m_chosen.value(itemId); }
    // The custom form of a "FilterCustomWidget" item.
    FilterCustomWidget *customForm(const QString &itemId) const { return m_forms.value(itemId); }

Q_SIGNALS:
    void accepted(const FilterPanelResult &result);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Reorderable chosen chips: press one and drag it onto another's place.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void rebuildChips(const QString &itemId);
    // One chip of a sub item: its template's view when it has one (none when that view is empty),
    // else its default label.
    QPushButton *chipFor(const Row &sub, const Row &item, bool chosen, QWidget *parent);
    // "确定": a keyword still typed counts, then the result goes out.
    void accept();

    FilterPanelState *m_state;
    bool m_isDialog;
    QLabel *m_filterText = nullptr;
    QScrollArea *m_filterTextBox = nullptr;
    QLabel *m_titleLabel = nullptr;
    QListWidget *m_categories = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_actionBar = nullptr;
    QHash<QString, QPointer<QLineEdit>> m_keywords;
    QHash<QString, QPointer<QWidget>> m_offered;
    QHash<QString, QPointer<QWidget>> m_chosen;
    QHash<QString, QPointer<QWidget>> m_chosenBoxes; // heading and chosen chips, shown or hidden together
    QHash<QString, QPointer<CommonInput>> m_keywordInputs;
    QHash<QString, QPointer<FilterCustomWidget>> m_forms;
    QHash<QString, QPointer<QLabel>> m_queryNotes; // queried items: what to type, or that nothing was found
    QString m_signature;

    struct Drag {
        QString itemId;
        int from = -1;
        QPoint pressed; // in the chosen area
        bool moving = false;
    };
    Drag m_drag;
    QPointer<QWidget> m_dropMark;
    int dropIndexAt(const QString &itemId, const QPoint &areaPos) const;
    void endDrag();
};
