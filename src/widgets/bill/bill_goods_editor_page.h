#pragma once
// The generic view of a goods bill editor: the app bar of the bill's state (new: the kind's title
// or its drop-down and 历史记录; saved: 编辑, 审核, 删除, 完成, 作废, 复制到, 新增; editing: 取消,
// 保存), the header fields the page declares, the barcode line while editing, the goods grid with
// its 尺码横排 / 折叠尺码 switches and the totals.
#include "mixins/bill_common_mixin_ex.h"
#include "widgets/controls/keyed_buttons.h"
#include "widgets/page.h"

#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QPushButton>

class QAbstractButton;
class KeptBesideNote;
class KeysForNewBill;
class QCheckBox;
class QFrame;
class QComboBox;
class QGridLayout;
class BillHeaderForm;
class BillLoadFailure;
class QLabel;
class QLineEdit;
class QToolButton;
class BillGoodsGridView;
class BillGoodsCardList;
class QScrollArea;

// A key of the goods bill editors, bound by the name of the action it runs, so every kind shares
// it. Escape is the app's back key (it goes through the page's leave guard) and is listed here
// for the tooltips and the README only.
struct BillEditorKey {
    QKeySequence key;
    QString action; // "barcode", "addGoods", "batchEdit", "pay", "save", "print", "back"
    QString label;
};

class BillGoodsEditorPage : public Page
{
    Q_OBJECT
    Q_PROPERTY(QWidget *restingFocus READ restingFocus)
public:
    static const QList<BillEditorKey> &editorKeys();
    // The key text of an action ("F9"), empty when it has none.
    static QString keyTextOf(const QString &action);

    // Takes the state over (it becomes the page's child).
    explicit BillGoodsEditorPage(BillCommonMixinEx *state, QWidget *parent = nullptr);
    ~BillGoodsEditorPage() override;

    BillCommonMixinEx *state() const { return m_state; }
    void onReady() override;
    QCoro::Task<bool> onWillPop() override;
    QString unsavedWork() const override { return m_state->unsavedWorkText(); }
    QString savedWork() const override { return m_state->savedWorkText(); }
    // Where the focus rests when the page is on top again and the widget that had it is gone
    // (the root window reads the property), and where a new bill starts: the header field of the
    // party the goods wait for while the bill is edited without it (checkBeforeInput would refuse
    // a scan), else the barcode bar while it is shown, else the goods.
    QWidget *restingFocus() const;

    // The button of an action ("save", "edit", "audit", "delete", "finish", "cancelBill", "cancel",
    // "copy", "add", "history", "more"; "print", "preview" on a tool block), nullptr when not shown:
    // the app bar's, or the tool block's strip's where a wide window of the kind puts it there.
    QAbstractButton *actionButton(const QString &key) const;
    // The tool strip's buttons ("addGoods", "barcode", "batchEdit", "pay"; on the wide tool block
    // also the bill's actions and the kind's own buttons by id), nullptr when hidden.
    QAbstractButton *toolButton(const QString &key) const;
    // What a key runs: the action by name, only where its button would be offered.
    void runKeyAction(const QString &action);
    QStringList actionKeys() const;
    BillGoodsGridView *goodsGrid() const { return m_grid; }
    // The goods cards of a narrow window (kinds that ask for them); hidden otherwise.
    BillGoodsCardList *goodsCards() const { return m_cards; }
    bool showsGoodsCards() const;
    QLineEdit *barcodeInput() const { return m_barcode; }
    QWidget *barcodeBar() const { return m_barcodeBar; }
    QLineEdit *remarkInput() const;
    QCheckBox *sizeColumnsSwitch() const { return m_sizeColumns; }
    QCheckBox *foldSizesSwitch() const { return m_foldSizes; }
    QLabel *totalsLabel() const { return m_totals; }
    // 单据编号 (a tap copies it) and 制单人 in the tool block's summary row.
    QAbstractButton *billCodeButton() const { return m_billCode; }
    QLabel *makerLabel() const { return m_maker; }
    // The wide window of a kind with a tool block (wideToolBlock).
    bool showsToolBlock() const;
    QLabel *payInfoLabel() const { return m_payInfo; }
    QComboBox *kindDropDown() const { return m_dropDown; }
    // The header field's control by record key.
    QWidget *headerControl(const QString &key) const;
    // 打印小票 / 预览小票 under a saved bill that is not being edited.
    QWidget *printFooter() const { return m_printFooter; }
    // A bill that did not load or could not be set up: its failure with the retry, in place of it.
    BillLoadFailure *loadFailure() const { return m_loadFailure; }
    // The header fields' form.
    QWidget *headerForm() const;
    // A view of the page above the goods that, while the goods show as cards, scrolls with them
    // (views in the order given, above the cards) so a phone sees the goods below a long header;
    // on a wide window it stays where the page put it. Kinds without cards ignore it.
    void scrollWithCardsWhenNarrow(QWidget *view);

    void rebuildNow();
    // Whether what is shown is behind the state: a rebuild it asked for has not run yet.
    bool rebuildPending() const { return m_rebuildQueued; }
    // The bill's totals as the goods in sight show them: the amount is the tag amount while the
    // grid shown is one row per size with 吊牌额 (asked so, or sizes across fallen back), else the
    // bill's amount (小计, the cards' 金额); shownAmountTitle() names it ("吊牌额" or "金额").
    BillTotals shownTotals() const;
    QString shownAmountTitle() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // A digit that reached the page: no field took it (the goods grid's rows, a button).
    void keyPressEvent(QKeyEvent *event) override;
    // A scan (what begins with a digit) goes to the barcode bar, shown for it.
    QWidget *fieldForScan(QChar first) override;
    // While the bill is under a wait of its own (its save on its road, a write on it): a scan
    // joining it then would miss what the save's checks judged, or land in no bill at all.
    QString keysRefusal() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A page that is one column of cards at every window size shows its goods as cards when wide too.
    virtual bool goodsCardsAtEveryWidth() const { return false; }
    // A page with an editing footer of its own: while editing, the app bar offers no 取消/保存, and
    // the footer's buttons answer actionButton() and the keys.
    virtual bool savesFromFooter() const { return false; }
    // A page that shows a saved bill's 单据编号 in a view of its own; else the header's field
    // shows it, or the summary row does.
    virtual bool showsBillCodeItself() const { return false; }
    virtual QAbstractButton *footerActionButton(const QString &key) const
    {
        Q_UNUSED(key);
        return nullptr;
    }

private:
    // The goods grid, or the goods cards of a narrow window; nullptr while neither is shown.
    QWidget *goodsView() const;
    // The header field the keyboard waits for (the party the goods wait for, else a field the save
    // requires), while the bill is edited and it takes the keyboard; nullptr otherwise.
    QWidget *awaitedParty() const;
    bool showsTagAmounts() const;
    void scheduleRebuild();
    void rebuildTools();
    bool offersTool(const QString &key) const;
    void showBarcodeBar();
    // The bar shown, where the bill has one now (shown on request: asked for), its text selected,
    // so that a scan typed next replaces what it held, and with the keyboard when `takeKeyboard`;
    // false without a bar.
    bool barForScan(bool takeKeyboard);
    void submitBarcode();
    void arrangeBody();
    void rebuildActions();
    void rebuildPrintFooter();
    void runAction(const QString &key);
    void placeScrollingViews();

    BillCommonMixinEx *m_state;
    BillLoadFailure *m_loadFailure = nullptr;
    BillHeaderForm *m_header = nullptr;
    QWidget *m_printFooter = nullptr;
    QWidget *m_barcodeBar = nullptr;
    QToolButton *m_modeButton = nullptr;
    QLineEdit *m_barcode = nullptr;
    QCheckBox *m_sizeColumns = nullptr;
    QCheckBox *m_foldSizes = nullptr;
    QCheckBox *m_tagPrice = nullptr;
    BillGoodsGridView *m_grid = nullptr;
    QFrame *m_gridBox = nullptr;
    QPushButton *m_billCode = nullptr;
    QLabel *m_maker = nullptr;
    KeyedButtons m_toolExtras;
    int m_toolExtrasAt = 0;
    bool m_shownToolBlock = false;
    bool m_arrangedToolBlock = false;
    BillGoodsCardList *m_cards = nullptr;
    QScrollArea *m_cardsArea = nullptr;
    QWidget *m_cardsColumn = nullptr;
    QList<QPointer<QWidget>> m_scrollingViews;
    QList<int> m_scrollingHomes; // their places in the body while they scroll with the cards
    bool m_scrollingWithCards = false;
    QWidget *m_switches = nullptr;
    bool m_shownCards = false;
    QLabel *m_totals = nullptr;
    QLabel *m_payInfo = nullptr;
    KeptBesideNote *m_keptBeside = nullptr;
    QComboBox *m_dropDown = nullptr;
    KeyedButtons m_actionButtons;
    QStringList m_printRowIds;
    QWidget *m_tools = nullptr;
    QMap<QString, QAbstractButton *> m_toolButtons;
    // What is typed while a new bill is set up (the page opening on one, 新增 of a saved bill),
    // for the input the bill starts on.
    QPointer<KeysForNewBill> m_startKeys;
    // Kinds whose bar shows on request: whether it was asked for (条码输入, F2).
    bool m_barcodeAsked = false;
    // A code the bill could not take yet (its party not chosen), kept in the bar for when it can.
    QString m_keptCode;
    bool m_wasNewBill = false;
    bool m_rebuildQueued = false;
};
