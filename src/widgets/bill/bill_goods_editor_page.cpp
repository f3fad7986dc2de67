#include "widgets/bill/bill_goods_editor_page.h"

#include "mixins/record_page_state.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/bill/bill_stock_grid_view.h"
#include "widgets/copy_util.h"
#include "widgets/list/list_date_pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString moneyText(double v)
{
    return QString::number(v, 'f', 2);
}

// The tool strip under the barcode bar, in order: key, text while editing, text while viewing.
struct ToolDef {
    const char *key;
    const char *editingText;
    const char *viewingText;
};
constexpr ToolDef kTools[] = {{"addGoods", "添加货品", nullptr},
                              {"scan", "扫码添加", nullptr},
                              {"barcode", "条码输入", nullptr},
                              {"batchEdit", "批量修改", nullptr},
                              {"pay", "支付", "支付信息"}};

} // namespace

const QList<BillEditorKey> &BillGoodsEditorPage::editorKeys()
{
    static const QList<BillEditorKey> keys{
        {QKeySequence(Qt::Key_F2), QStringLiteral("barcode"), QStringLiteral("条码输入")},
        {QKeySequence(Qt::Key_F3), QStringLiteral("addGoods"), QStringLiteral("添加货品")},
        {QKeySequence(Qt::Key_F4), QStringLiteral("batchEdit"), QStringLiteral("批量修改")},
        {QKeySequence(Qt::Key_F8), QStringLiteral("pay"), QStringLiteral("支付/支付信息")},
        {QKeySequence(Qt::Key_F9), QStringLiteral("save"), QStringLiteral("保存")},
        {QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("print"), QStringLiteral("打印小票")},
        {QKeySequence(Qt::Key_Escape), QStringLiteral("back"), QStringLiteral("返回")},
    };
    return keys;
}

QString BillGoodsEditorPage::keyTextOf(const QString &action)
{
    for (const BillEditorKey &k : editorKeys())
        if (k.action == action)
            return k.key.toString(QKeySequence::NativeText);
    return {};
}

BillGoodsEditorPage::BillGoodsEditorPage(BillCommonMixinEx *state, QWidget *parent) : Page(parent), m_state(state)
{
    m_state->setParent(this);
    setTitle(m_state->title());

    m_header = new BillHeaderForm(m_state, this);
    bodyLayout()->addWidget(m_header);

    // The barcode line: a scanner gun types the code and Enter submits it.
    m_barcodeBar = new QWidget(this);
    auto *barcodeRow = new QHBoxLayout(m_barcodeBar);
    barcodeRow->setContentsMargins(10, 5, 10, 5);
    m_modeButton = new QToolButton(m_barcodeBar);
    m_modeButton->setObjectName(QStringLiteral("barcodeMode"));
    m_modeButton->setFixedSize(70, 28);
    m_modeButton->setPopupMode(QToolButton::InstantPopup);
    auto *modeMenu = new QMenu(m_modeButton);
    modeMenu->addAction(QStringLiteral("扫码输入"), this, [this] {
        m_state->goods.scanInputMode = true;
        scheduleRebuild();
    });
    modeMenu->addAction(QStringLiteral("手工输入"), this, [this] {
        m_state->goods.scanInputMode = false;
        scheduleRebuild();
    });
    m_modeButton->setMenu(modeMenu);
    barcodeRow->addWidget(m_modeButton);
    m_barcode = new QLineEdit(m_barcodeBar);
    m_barcode->setObjectName(QStringLiteral("barcodeInput"));
    m_barcode->setPlaceholderText(QStringLiteral("输入条形码"));
    m_barcode->setFixedHeight(28);
    barcodeRow->addWidget(m_barcode, 1);
    connect(m_barcode, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_barcode->text();
        m_barcode->clear();
        RecordPageState::start(m_state->goods.submitBarcode(code));
    });
    bodyLayout()->addWidget(m_barcodeBar);

    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("billTools"));
    auto *toolRow = new QHBoxLayout(m_tools);
    toolRow->setContentsMargins(10, 0, 10, 0);
    for (const ToolDef &t : kTools) {
        auto *b = new QPushButton(m_tools);
        const QString key = QString::fromLatin1(t.key);
        b->setObjectName(QStringLiteral("tool_") + key);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this, key] {
            // 条码输入 flips the bar; its key only shows it.
            if (key == QLatin1String("barcode") && m_barcodeBar->isVisible()) {
                m_barcodeAsked = false;
                rebuildNow();
                return;
            }
            runKeyAction(key);
        });
        toolRow->addWidget(b);
        m_toolButtons.insert(key, b);
    }
    toolRow->addStretch(1);
    bodyLayout()->addWidget(m_tools);

    // The keys, bound by action name: each runs what its button would, only where it is offered.
    for (const BillEditorKey &k : editorKeys()) {
        if (k.action == QLatin1String("back"))
            continue; // the app's back key
        auto *shortcut = new QShortcut(k.key, this);
        shortcut->setObjectName(QStringLiteral("key_") + k.action);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action = k.action] { runKeyAction(action); });
    }

    auto *switches = m_switches = new QWidget(this);
    auto *switchRow = new QHBoxLayout(switches);
    switchRow->setContentsMargins(12, 0, 12, 0);
    m_sizeColumns = new QCheckBox(QStringLiteral("尺码横排"), switches);
    m_sizeColumns->setObjectName(QStringLiteral("sizeColumns"));
    m_foldSizes = new QCheckBox(QStringLiteral("折叠尺码"), switches);
    m_foldSizes->setObjectName(QStringLiteral("foldSizes"));
    m_tagPrice = new QCheckBox(QStringLiteral("吊牌价"), switches);
    m_tagPrice->setObjectName(QStringLiteral("tagPrice"));
    m_tagPrice->setVisible(m_state->kind().useUnitPrice == UnitPricePolicy::Switch);
    for (QCheckBox *c : {m_sizeColumns, m_foldSizes, m_tagPrice}) {
        switchRow->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { rebuildNow(); });
    }
    switchRow->addStretch(1);
    m_totals = new QLabel(switches);
    m_totals->setObjectName(QStringLiteral("billTotals"));
    switchRow->addWidget(m_totals);
    bodyLayout()->addWidget(switches);

    m_grid = new BillGoodsGridView(m_state, this);
    m_grid->setObjectName(QStringLiteral("billGoodsGrid"));
    m_grid->onSelectAddGoods = [this] { RecordPageState::start(m_state->selectAddGoods()); };
    bodyLayout()->addWidget(m_grid, 1);
    if (m_state->kind().goodsCardsWhenNarrow) {
        m_cardsArea = new QScrollArea(this);
        m_cardsArea->setObjectName(QStringLiteral("billGoodsCardsArea"));
        m_cardsArea->setWidgetResizable(true);
        m_cardsArea->setFrameShape(QFrame::NoFrame);
        m_cards = new BillGoodsCardList(m_state);
        m_cards->onAddGoods = [this] { runKeyAction(QStringLiteral("addGoods")); };
        if (m_state->kind().offersCameraScan)
            m_cards->onScan = [this] { runKeyAction(QStringLiteral("scan")); };
        m_cardsArea->setWidget(m_cards);
        m_cardsArea->hide();
        bodyLayout()->addWidget(m_cardsArea, 1);
    }
    m_payInfo = new QLabel(this);
    m_payInfo->setObjectName(QStringLiteral("billPayInfo"));
    m_payInfo->setContentsMargins(12, 4, 12, 4);
    m_payInfo->setWordWrap(true);
    bodyLayout()->addWidget(m_payInfo);
    // A saved bill that is not being edited prints or previews its receipt.
    m_printFooter = footerPrintWidget([this] { runAction(QStringLiteral("print")); },
                                      [this] { runAction(QStringLiteral("preview")); }, {}, this);
    m_printFooter->hide();
    if (auto *printButton = m_printFooter->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票")))
        printButton->setToolTip(QStringLiteral("打印小票 (") + keyTextOf(QStringLiteral("print")) + QLatin1Char(')'));
    bodyLayout()->addWidget(m_printFooter);

    QPointer<QWidget> owner(this);
    if (!m_state->dateChooser)
        m_state->dateChooser = ListDatePickers::chooserFor(this);
    if (!m_state->goods.copyTargetChooser)
        m_state->goods.copyTargetChooser = [owner](Rows targets) -> QCoro::Task<std::optional<Row>> {
            QCoro::Task<std::optional<Row>> shown = CopyUtil::showCopyBillDialog(owner, std::move(targets));
            const std::optional<Row> chosen = co_await std::move(shown);
            co_return chosen;
        };
    if (!m_state->goods.stockGridView)
        m_state->goods.stockGridView = [state = QPointer<BillCommonMixinEx>(m_state)](BillCommonGoodsMixin &, QString title,
                                                                                       int forAudit) -> QObject * {
            return new BillStockGridView(state, std::move(title), forAudit != 0);
        };
    connect(m_state, &BillCommonCore::changed, this, &BillGoodsEditorPage::scheduleRebuild);
    rebuildNow();
}

BillGoodsEditorPage::~BillGoodsEditorPage()
{
    m_state->endLife();
    m_state->dateChooser = nullptr;
    m_state->goods.copyTargetChooser = nullptr;
    m_state->goods.stockGridView = nullptr;
}

void BillGoodsEditorPage::onReady()
{
    RecordPageState::start(m_state->initState(routeArgs()));
}

QCoro::Task<bool> BillGoodsEditorPage::onWillPop()
{
    QPointer<BillCommonMixinEx> state(m_state);
    const bool ok = co_await state->onWillPop();
    co_return ok;
}

bool BillGoodsEditorPage::offersTool(const QString &key) const
{
    const BillCommonMixinEx &s = *m_state;
    if (key == QLatin1String("addGoods"))
        return s.editable;
    if (key == QLatin1String("scan"))
        return s.editable && s.kind().offersCameraScan;
    if (key == QLatin1String("barcode"))
        return s.editable && s.kind().barcodeBarOnRequest;
    if (key == QLatin1String("batchEdit"))
        return s.editable && (!s.kind().batchEditNeedsPriceRight || s.canEditPrice()) && s.goods.lines().size() > 0;
    if (key == QLatin1String("pay"))
        return s.offersPay() && !s.loading && (s.editable || (!s.id.isEmpty() && s.goods.lines().size() > 0));
    return false;
}

bool BillGoodsEditorPage::showsGoodsCards() const
{
    return m_cards && sizeClass() == SizeClass::Mobile;
}

void BillGoodsEditorPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    if (m_cards && showsGoodsCards() != m_shownCards)
        scheduleRebuild();
}

void BillGoodsEditorPage::showBarcodeBar()
{
    m_barcodeAsked = true;
    rebuildNow();
    m_barcode->setFocus(Qt::ShortcutFocusReason);
}

void BillGoodsEditorPage::runKeyAction(const QString &action)
{
    const BillCommonMixinEx &s = *m_state;
    if (action == QLatin1String("barcode")) {
        if (s.editable)
            showBarcodeBar();
    } else if (action == QLatin1String("addGoods")) {
        if (offersTool(action))
            RecordPageState::start(m_state->selectAddGoods());
    } else if (action == QLatin1String("scan")) {
        if (offersTool(action) && m_state->checkBeforeInput())
            RecordPageState::start(m_state->goods.scanGoodsBarcode(m_state->cameraExtraFilter()));
    } else if (action == QLatin1String("batchEdit")) {
        if (offersTool(action))
            RecordPageState::start(m_state->goods.showBatchEditDialog());
    } else if (action == QLatin1String("pay")) {
        if (offersTool(action))
            runAction(action);
    } else if (action == QLatin1String("save")) {
        if (actionButton(action))
            runAction(action);
    } else if (action == QLatin1String("print")) {
        if (m_printFooter->isVisible())
            runAction(action);
    } else if (action == QLatin1String("back")) {
        Q_EMIT backRequested();
    }
}

QAbstractButton *BillGoodsEditorPage::toolButton(const QString &key) const
{
    QAbstractButton *b = m_toolButtons.value(key);
    return b && !b->isHidden() ? b : nullptr;
}

void BillGoodsEditorPage::rebuildTools()
{
    bool any = false;
    for (const ToolDef &t : kTools) {
        const QString key = QString::fromLatin1(t.key);
        QAbstractButton *b = m_toolButtons.value(key);
        // The cards carry their own 添加货品 and 扫码添加.
        const bool onCards = m_shownCards && (key == QLatin1String("addGoods") || key == QLatin1String("scan"));
        const bool shown = offersTool(key) && !onCards;
        b->setVisible(shown);
        any = any || shown;
        const char *text = m_state->editable || !t.viewingText ? t.editingText : t.viewingText;
        b->setText(QString::fromUtf8(text));
        const QString keyText = keyTextOf(key);
        b->setToolTip(keyText.isEmpty() ? b->text() : b->text() + QStringLiteral(" (") + keyText + QLatin1Char(')'));
    }
    m_tools->setVisible(any);
}

void BillGoodsEditorPage::runAction(const QString &key)
{
    if (key == QLatin1String("history")) {
        RecordPageState::start(m_state->appBar.toHistory());
    } else if (key == QLatin1String("copy")) {
        RecordPageState::start(m_state->goods.doCopy());
    } else if (key == QLatin1String("add")) {
        m_state->startNewBill();
    } else {
        RecordPageState::start(m_state->runAction(key));
    }
}

void BillGoodsEditorPage::scheduleRebuild()
{
    // Queued: a rebuild may be asked from inside a control that it replaces.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildQueued)
            rebuildNow();
    });
}

QLineEdit *BillGoodsEditorPage::remarkInput() const { return m_header->textField(QStringLiteral("remark")); }

QWidget *BillGoodsEditorPage::headerControl(const QString &key) const { return m_header->control(key); }

void BillGoodsEditorPage::rebuildNow()
{
    m_rebuildQueued = false;
    const bool editable = m_state->editable;
    m_header->refresh();
    rebuildPrintFooter();
    m_printFooter->setVisible(!m_state->id.isEmpty() && !editable && !m_state->loading);
    const bool newBill = editable && m_state->id.isEmpty();
    const bool barShown = editable && (!m_state->kind().barcodeBarOnRequest || m_barcodeAsked);
    m_barcodeBar->setVisible(barShown);
    // Each new bill starts at the barcode bar, so the next scan goes onto it.
    if (newBill && !m_wasNewBill && barShown && isVisible())
        m_barcode->setFocus(Qt::OtherFocusReason);
    m_wasNewBill = newBill;
    m_shownCards = showsGoodsCards();
    m_state->narrowLayout = sizeClass() == SizeClass::Mobile;
    rebuildTools();
    m_modeButton->setText(m_state->goods.scanInputMode ? QStringLiteral("扫码输入") : QStringLiteral("手工输入"));

    m_foldSizes->setEnabled(m_sizeColumns->isChecked());
    m_grid->settings.editable = editable;
    m_grid->settings.useUnitPrice = m_state->kind().useUnitPrice == UnitPricePolicy::Always
                                    || (m_state->kind().useUnitPrice == UnitPricePolicy::Switch && m_tagPrice->isChecked())
                                    || m_state->showsUnitPrice();
    m_grid->settings.priceTitle = m_state->kind().priceColumnTitle;
    m_grid->settings.showDeliveryDateColumn = m_state->kind().showDeliveryDate;
    m_grid->settings.showRetailPriceColumns = m_state->kind().retailPriceColumns;
    m_grid->settings.foldSizes = m_foldSizes->isChecked();
    m_grid->sizesAsColumns = m_sizeColumns->isChecked();
    m_grid->setVisible(!m_shownCards);
    m_sizeColumns->setVisible(!m_shownCards);
    m_foldSizes->setVisible(!m_shownCards);
    if (!m_shownCards)
        m_grid->rebuild();
    if (m_cards) {
        // A bill loaded anew starts with every goods unfolded.
        if (m_state->loading)
            m_cards->expandAll();
        m_cardsArea->setVisible(m_shownCards);
        if (m_shownCards)
            m_cards->rebuild();
    }

    const BillTotals t = m_state->goods.totalDatas();
    m_totals->setText(QStringLiteral("数量：%1    金额：%2").arg(t.quantity).arg(moneyText(t.amount)));
    const QStringList pay = m_state->loading ? QStringList() : m_state->payInfoLines();
    m_payInfo->setText(pay.join(QStringLiteral("    ")));
    m_payInfo->setVisible(!pay.isEmpty());
    rebuildActions();
}

void BillGoodsEditorPage::rebuildActions()
{
    m_actionButtons.deleteAll();
    delete m_dropDown;
    m_dropDown = nullptr;

    const BillCommonMixinEx &s = *m_state;
    const bool isNew = s.id.isEmpty();
    QList<QPair<QString, QString>> actions;
    if (s.editable) {
        if (isNew)
            actions << qMakePair(QStringLiteral("history"), QStringLiteral("历史记录"));
        actions << qMakePair(QStringLiteral("cancel"), QStringLiteral("取消"))
                << qMakePair(QStringLiteral("save"), QStringLiteral("保存"));
    } else if (!isNew && !s.loading) {
        if (s.canEdit())
            actions << qMakePair(QStringLiteral("edit"), QStringLiteral("编辑"));
        if (s.canAudit())
            actions << qMakePair(QStringLiteral("audit"), QStringLiteral("审核"));
        if (s.canDel())
            actions << qMakePair(QStringLiteral("delete"), QStringLiteral("删除"));
        if (s.kind().offersCancel && !s.isDraft())
            actions << qMakePair(QStringLiteral("cancelBill"), QStringLiteral("作废"));
        if (s.kind().offersFinish && !s.isDraft())
            actions << qMakePair(QStringLiteral("finish"), QStringLiteral("完成"));
        actions << qMakePair(QStringLiteral("copy"), QStringLiteral("复制到"));
        if (s.canAdd())
            actions << qMakePair(QStringLiteral("add"), QStringLiteral("新增"));
    }
    for (const auto &[key, text] : actions) {
        QToolButton *b = appBar()->addTextAction(text, QStringLiteral("action_") + key);
        if (const QString keyText = keyTextOf(key); !keyText.isEmpty())
            b->setToolTip(text + QStringLiteral(" (") + keyText + QLatin1Char(')'));
        connect(b, &QToolButton::clicked, this, [this, key] { runAction(key); });
        m_actionButtons.add(key, b);
    }
    for (const BillMenuItem &item : m_state->appBarExtraActions()) {
        QToolButton *b = appBar()->addTextAction(item.name, QStringLiteral("action_") + item.id);
        connect(b, &QToolButton::clicked, this, [tap = item.onTap] {
            if (tap)
                tap();
        });
        m_actionButtons.add(item.id, b);
    }
    const QList<BillMenuItem> more = isNew || s.editable ? QList<BillMenuItem>() : m_state->morePopupMenuButtonExItemModels();
    if (!more.isEmpty()) {
        QToolButton *b = appBar()->addTextAction(QStringLiteral("更多"), QStringLiteral("action_more"));
        b->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(b);
        for (const BillMenuItem &item : more) {
            QAction *a = menu->addAction(item.name);
            a->setObjectName(item.id);
            connect(a, &QAction::triggered, this, [tap = item.onTap] {
                if (tap)
                    tap();
            });
        }
        b->setMenu(menu);
        m_actionButtons.add(QStringLiteral("more"), b);
    }

    // A new bill of a kind with others to switch to shows them as its title.
    if (s.appBar.showsDropDown()) {
        m_dropDown = new QComboBox(appBar());
        m_dropDown->setObjectName(QStringLiteral("kindDropDown"));
        const Row items = s.appBar.dropDownHeaderItems();
        int current = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            m_dropDown->addItem(rowText(items[i], "name"));
            if (rowText(items[i], "id") == s.appId())
                current = int(i);
        }
        m_dropDown->setCurrentIndex(current);
        connect(m_dropDown, &QComboBox::activated, this, [this, items](int index) {
            RecordPageState::start(m_state->appBar.chooseDropDownItem(items[size_t(index)]));
            if (m_dropDown)
                QTimer::singleShot(0, this, [this] { scheduleRebuild(); });
        });
        appBar()->actionsLayout()->insertWidget(0, m_dropDown);
    }
    setTitle(m_state->appBar.appTitleText());
}

// The print row carries the kind's own buttons, which come and go with the bill's state.
void BillGoodsEditorPage::rebuildPrintFooter()
{
    const QList<BillMenuItem> extra = m_state->printRowExtraButtons();
    QStringList ids;
    for (const BillMenuItem &item : extra)
        ids << item.id;
    if (ids == m_printRowIds)
        return;
    m_printRowIds = ids;
    QList<FooterPrintButton> buttons;
    for (const BillMenuItem &item : extra)
        buttons << FooterPrintButton{item.name, QStringLiteral("payments"), item.onTap};
    const int at = bodyLayout()->indexOf(m_printFooter);
    QWidget *footer = footerPrintWidget([this] { runAction(QStringLiteral("print")); },
                                        [this] { runAction(QStringLiteral("preview")); }, buttons, this);
    bodyLayout()->insertWidget(at, footer);
    m_printFooter->deleteLater();
    m_printFooter->hide();
    m_printFooter = footer;
}

QAbstractButton *BillGoodsEditorPage::actionButton(const QString &key) const { return m_actionButtons.button(key); }

QStringList BillGoodsEditorPage::actionKeys() const { return m_actionButtons.keys(); }
