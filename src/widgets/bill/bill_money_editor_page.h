#pragma once
// The generic view of a money bill editor (BillCommonMixin): the title (a new bill: the kind's
// drop-down and 历史记录; a saved one: its plain title and the add icon), the header fields the
// page declares, the receipt footer (打印小票, 预览小票) of a saved bill that is not being edited,
// and the footer bar with the totals, 删除, 草稿 and 保存.
#include "mixins/bill_common_mixin.h"
#include "widgets/controls/keyed_buttons.h"
#include "widgets/page.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class QComboBox;
class BillHeaderForm;
class KeptBesideNote;
class KeysForNewBill;
class BillLoadFailure;
class QGridLayout;
class QLabel;
class QPushButton;

// "打印小票" and "预览小票" of equal width on the card colour darkened by 2 %, plus the page's
// extra buttons {text, icon, onTap}.
struct FooterPrintButton {
    QString text;
    QString icon;
    std::function<void()> onTap;
};
QWidget *footerPrintWidget(std::function<void()> onPrint, std::function<void()> onPreview,
                           const QList<FooterPrintButton> &extra = {}, QWidget *parent = nullptr);

class BillMoneyEditorPage : public Page
{
    Q_OBJECT
    Q_PROPERTY(QWidget *restingFocus READ restingFocus)
public:
    // Takes the state over (it becomes the page's child).
    explicit BillMoneyEditorPage(BillCommonMixin *state, QWidget *parent = nullptr);
    ~BillMoneyEditorPage() override;

    BillCommonMixin *state() const { return m_state; }
    void onReady() override;
    QCoro::Task<bool> onWillPop() override;
    QString unsavedWork() const override { return m_state->unsavedWorkText(); }
    QString savedWork() const override { return m_state->savedWorkText(); }
    // Where the keyboard rests when the widget that had it is gone (the root window reads the
    // property: 新增 pressed by key goes with the app bar) and where a new bill starts: the first
    // field its save still requires, else its amount, else its first field, while it is edited;
    // none otherwise, and the window chooses.
    QWidget *restingFocus() const;

    // The buttons by action key: app bar "history", "add"; footer "delete", "draft", "save" (or
    // the kind's own footer buttons); receipt footer "print", "preview". nullptr when not shown.
    QAbstractButton *actionButton(const QString &key) const;
    QStringList actionKeys() const;
    QWidget *headerControl(const QString &key) const;
    QComboBox *kindDropDown() const { return m_dropDown; }
    QLabel *totalsLabel() const { return m_totals; }
    QWidget *printFooter() const { return m_printFooter; }
    BillLoadFailure *loadFailure() const { return m_loadFailure; }

    void rebuildNow();
    // A kind that shows its fields as cards of tiles on a phone: the form shows so below the
    // wide breakpoint (the fields named open the cards after the first). Off unless asked for.
    void setHeaderTilesWhenNarrow(const QStringList &cardStarts);
    BillHeaderForm *headerForm() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRebuild();
    void runAction(const QString &key);

    BillCommonMixin *m_state;
    BillLoadFailure *m_loadFailure = nullptr;
    KeptBesideNote *m_keptBeside = nullptr;
    BillHeaderForm *m_header = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_totals = nullptr;
    QWidget *m_printFooter = nullptr;
    QComboBox *m_dropDown = nullptr;
    KeyedButtons m_buttons;    // footers, built once
    KeyedButtons m_barButtons; // app bar, built at every rebuild
    KeyedButtons m_ownButtons; // a kind's own footer buttons, built at every rebuild
    bool m_rebuildQueued = false;
    bool m_tilesWhenNarrow = false;
    QStringList m_tileCardStarts;
    bool m_builtNarrow = false; // the width class of the last rebuild
    bool m_wasNewBill = false;
    // Keys typed while a new bill is set up, until it has put the keyboard on its first field.
    QPointer<KeysForNewBill> m_startKeys;
};
