#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_state_tag.h"

#include "mixins/record_page_state.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/views/kept_beside_note.h"
#include "widgets/bill/bill_kind_drop_down.h"
#include "widgets/bill/bill_load_failure.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/bill/bill_stock_grid_view.h"
#include "widgets/bill/bill_tab_order.h"
#include "widgets/bill/source_difference_grid.h"
#include "widgets/controls/keys_into_picker.h"
#include "widgets/copy_util.h"
#include "widgets/list/list_date_pickers.h"
#include "utils/messages/message_util.h"
#include "utils/util.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QSignalBlocker>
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

#include <algorithm>
#include <memory>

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
// 取消 to 审核, 打印小票 and 预览小票 are the app bar's and the print row's elsewhere; only the wide
// tool block of a kind that has one carries them in its strip.
constexpr ToolDef kTools[] = {{"addGoods", "添加货品", nullptr},
                              {"scan", "扫码添加", nullptr},
                              {"barcode", "条码输入", nullptr},
                              {"batchEdit", "批量修改", nullptr},
                              {"cancel", "取消", nullptr},
                              {"save", "保存", nullptr},
                              {"edit", "编辑", "编辑"},
                              {"delete", "删除", "删除"},
                              {"audit", "审核", "审核"},
                              {"pay", "支付", "支付信息"},
                              {"print", "打印小票", "打印小票"},
                              {"preview", "预览小票", "预览小票"}};

bool isBlockAction(const QString &key)
{
    static const QStringList keys{QStringLiteral("cancel"), QStringLiteral("save"),  QStringLiteral("edit"),
                                  QStringLiteral("delete"), QStringLiteral("audit"), QStringLiteral("print"),
                                  QStringLiteral("preview")};
    return keys.contains(key);
}

// A whole figure without decimals, else as it is.
QString figureText(double v)
{
    return jsonText(Util::numValue(v));
}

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
    holdLife(m_state->life);
    setTitle(m_state->title());

    m_keptBeside = new KeptBesideNote(this);
    bodyLayout()->addWidget(m_keptBeside);
    m_header = new BillHeaderForm(m_state, this);
    bodyLayout()->addWidget(m_header);
    // A field picked, by key or by click: the keyboard goes on to the next field the bill has to
    // fill (a party, a field the save or an option requires), else, from the field it waited
    // for, to the bar or the goods.
    m_header->setGoOn(this, [this] { return restingFocus(); });
    // A save refused for what a field lacks: the keyboard goes there.
    connect(m_state, &BillCommonCore::fieldRefused, this, [this](const QString &key) { m_header->takeKeyboardTo(key); });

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
    connect(m_barcode, &QLineEdit::returnPressed, this, &BillGoodsEditorPage::submitBarcode);
    m_barcode->installEventFilter(this);
    bodyLayout()->addWidget(m_barcodeBar);

    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("billTools"));
    m_tools->setAttribute(Qt::WA_StyledBackground);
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
            if (isBlockAction(key) && key != QLatin1String("save") && key != QLatin1String("print")) {
                if (offersTool(key))
                    runAction(key);
                return;
            }
            runKeyAction(key);
        });
        toolRow->addWidget(b);
        m_toolButtons.insert(key, b);
    }
    m_toolExtrasAt = toolRow->count();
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
    m_billCode = new QPushButton(switches);
    m_billCode->setObjectName(QStringLiteral("billCode"));
    m_billCode->setFlat(true);
    m_billCode->setCursor(Qt::PointingHandCursor);
    connect(m_billCode, &QPushButton::clicked, this, [this] { Util::copyText(rowText(m_state->dataItem, "code")); });
    switchRow->addWidget(m_billCode);
    m_maker = new QLabel(switches);
    m_maker->setObjectName(QStringLiteral("billMaker"));
    switchRow->addWidget(m_maker);
    m_billCode->hide();
    m_maker->hide();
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

    // The grid's box: bordered and inset on the wide tool block's layout, bare otherwise.
    m_gridBox = new QFrame(this);
    m_gridBox->setObjectName(QStringLiteral("billGoodsBox"));
    auto *boxLayout = new QVBoxLayout(m_gridBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new BillGoodsGridView(m_state, m_gridBox);
    m_grid->setObjectName(QStringLiteral("billGoodsGrid"));
    m_grid->onSelectAddGoods = [this] { RecordPageState::start(m_state->selectAddGoods()); };
    boxLayout->addWidget(m_grid);
    bodyLayout()->addWidget(m_gridBox, 1);
    if (m_state->kind().goodsCardsWhenNarrow) {
        m_cardsArea = new QScrollArea(this);
        m_cardsArea->setObjectName(QStringLiteral("billGoodsCardsArea"));
        m_cardsArea->setWidgetResizable(true);
        m_cardsArea->setFrameShape(QFrame::NoFrame);
        m_cardsColumn = new QWidget;
        m_cardsColumn->setObjectName(QStringLiteral("billGoodsCardsColumn"));
        auto *cardsColumn = new QVBoxLayout(m_cardsColumn);
        cardsColumn->setContentsMargins(0, 0, 0, 0);
        cardsColumn->setSpacing(0);
        m_cards = new BillGoodsCardList(m_state, m_cardsColumn);
        m_cards->onAddGoods = [this] { runKeyAction(QStringLiteral("addGoods")); };
        if (m_state->kind().offersCameraScan)
            m_cards->onScan = [this] { runKeyAction(QStringLiteral("scan")); };
        // The column is as tall as what it holds; the scroll area scrolls the rest.
        m_cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        cardsColumn->addWidget(m_cards, 1);
        m_cardsArea->setWidget(m_cardsColumn);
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
            const std::optional<Row> chosen = co_await ownerless(std::move(shown));
            co_return chosen;
        };
    if (!m_state->goods.stockGridView)
        m_state->goods.stockGridView = [state = QPointer<BillCommonMixinEx>(m_state)](BillCommonGoodsMixin &, QString title,
                                                                                       int forAudit) -> QObject * {
            return new BillStockGridView(state, std::move(title), forAudit != 0);
        };
    if (!m_state->goods.differenceGridView)
        m_state->goods.differenceGridView = [owner](const SourceBillLink &link, Rows differences) -> QObject * {
            return new SourceDifferenceGrid(link, std::move(differences), owner ? owner->window()->width() : 1024);
        };
    m_loadFailure = new BillLoadFailure(this, bodyLayout(), [this] { RecordPageState::start(m_state->retryFailure()); });
    connect(m_state, &BillCommonCore::changed, this, &BillGoodsEditorPage::scheduleRebuild);
    // A wide window shows the sizes as columns soon after it opens (the grid keeps one row per
    // size while nothing has a quantity); a phone keeps one row per size.
    if (const SizesAcrossOnOpen across = m_state->kind().sizesAcrossOnOpen; across != SizesAcrossOnOpen::Never)
        QTimer::singleShot(500, this, [this, across] {
            if (!Util::isMobileSize(width()) && (across == SizesAcrossOnOpen::Always || !m_state->id.isEmpty()))
                m_sizeColumns->setChecked(true);
        });
    rebuildNow();
}

BillGoodsEditorPage::~BillGoodsEditorPage()
{
    m_state->endLife();
    m_state->dateChooser = nullptr;
    m_state->goods.copyTargetChooser = nullptr;
    m_state->goods.stockGridView = nullptr;
    m_state->goods.differenceGridView = nullptr;
}

void BillGoodsEditorPage::onReady()
{
    // A new bill takes a moment to be set up (its reads, the presets): what is typed meanwhile
    // (a scan at once) waits for the input it starts on.
    if (rowText(routeArgs(), "id").isEmpty())
        m_startKeys = new KeysForNewBill(this);
    RecordPageState::start(m_state->initState(routeArgs()));
}

QCoro::Task<bool> BillGoodsEditorPage::onWillPop()
{
    QPointer<BillCommonMixinEx> state(m_state);
    const bool ok = co_await life(state->onWillPop());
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
        return s.editable && s.kind().barcodeBarOnRequest
               && !(s.kind().barcodeBarAlwaysWhenNarrow && sizeClass() == SizeClass::Mobile);
    if (key == QLatin1String("batchEdit"))
        return s.editable && (!s.kind().batchEditNeedsPriceRight || s.canEditPrice()) && s.goods.lines().size() > 0;
    if (key == QLatin1String("pay"))
        return s.offersPay() && !s.loading && (s.editable || (!s.id.isEmpty() && s.goods.lines().size() > 0));
    if (!isBlockAction(key) || !showsToolBlock())
        return false;
    if (key == QLatin1String("cancel") || key == QLatin1String("save"))
        return s.editable;
    if (s.editable || s.loading || s.id.isEmpty())
        return false;
    if (key == QLatin1String("edit"))
        return s.canEdit();
    if (key == QLatin1String("delete"))
        return s.canDel();
    if (key == QLatin1String("audit"))
        return s.canAudit();
    return s.goods.lines().size() > 0; // print, preview
}

bool BillGoodsEditorPage::showsToolBlock() const
{
    return m_state->kind().wideToolBlock && sizeClass() != SizeClass::Mobile;
}

bool BillGoodsEditorPage::showsGoodsCards() const
{
    return m_cards && (sizeClass() == SizeClass::Mobile || goodsCardsAtEveryWidth());
}

void BillGoodsEditorPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    if ((m_cards && showsGoodsCards() != m_shownCards) || showsToolBlock() != m_shownToolBlock)
        scheduleRebuild();
}

bool BillGoodsEditorPage::focusNextPrevChild(bool next)
{
    BillTabOrder::Parts parts;
    parts.header = m_header;
    // The strip's bill actions (the wide tool block's 取消 … 预览小票) and 支付 come with the app
    // bar's, after the goods; its entry tools stay where they stand.
    parts.isAction = [this](QWidget *w) {
        for (const ToolDef &t : kTools) {
            const QString key = QString::fromLatin1(t.key);
            if ((isBlockAction(key) || key == QLatin1String("pay")) && m_toolButtons.value(key) == w)
                return true;
        }
        return false;
    };
    return BillTabOrder::move(this, parts, next) || Page::focusNextPrevChild(next);
}

QWidget *BillGoodsEditorPage::goodsView() const
{
    if (m_grid->isVisible())
        return m_grid;
    return m_cards && m_cards->isVisible() ? m_cards : nullptr;
}

QWidget *BillGoodsEditorPage::restingFocus() const
{
    if (QWidget *party = awaitedParty())
        return party;
    QWidget *rest = m_barcodeBar->isVisible() ? m_barcode : goodsView();
    // The goods grid hands the keyboard to its rows: they are where it rests.
    while (rest && rest->focusProxy())
        rest = rest->focusProxy();
    return rest;
}

QWidget *BillGoodsEditorPage::awaitedParty() const { return m_header->nextToFill(); }

void BillGoodsEditorPage::showBarcodeBar()
{
    m_barcodeAsked = true;
    rebuildNow();
    m_barcode->setFocus(Qt::ShortcutFocusReason);
}

void BillGoodsEditorPage::submitBarcode()
{
    const QString code = m_barcode->text();
    // A code the bill cannot take yet is not lost: the refusal says what the bill lacks, the code
    // stays in the bar and the keyboard goes to that field; once it is chosen the keyboard is back
    // here, where Enter looks the code up and a new scan replaces it.
    if (!code.isEmpty() && !m_state->checkBeforeInput()) {
        m_keptCode = code;
        m_barcode->selectAll();
        if (QWidget *party = awaitedParty(); party && m_barcode->hasFocus())
            party->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_keptCode.clear();
    m_barcode->clear();
    // The scans that follow at once, typed while this one is looked up under its wait, follow it
    // into the bar.
    KeysForBarcodeBar::of(this, [state = QPointer<BillCommonMixinEx>(m_state)] { return state && state->goods.barcodeBusy(); });
    RecordPageState::start(m_state->goods.submitBarcode(code));
}

bool BillGoodsEditorPage::barForScan(bool takeKeyboard)
{
    if (!m_state->editable || m_state->loading || !keysRefusal().isEmpty())
        return false;
    if (!m_barcodeBar->isVisible() && offersTool(QStringLiteral("barcode"))) {
        m_barcodeAsked = true;
        rebuildNow();
    }
    if (!m_barcodeBar->isVisible())
        return false;
    if (takeKeyboard)
        m_barcode->setFocus(Qt::OtherFocusReason);
    m_barcode->selectAll();
    return true;
}

QWidget *BillGoodsEditorPage::fieldForScan(QChar first)
{
    return first.isDigit() && barForScan(false) ? m_barcode : nullptr;
}

QString BillGoodsEditorPage::keysRefusal() const
{
    const QString doing = m_state->underItsWait();
    return doing.isEmpty() ? QString() : QStringLiteral("正在%1，扫码的货品没有加入单据：请等%1结束后再扫码").arg(doing);
}

void BillGoodsEditorPage::keyPressEvent(QKeyEvent *event)
{
    // A scan typed where no field takes it (the goods grid searches no row by digits, a button
    // takes none) goes to the barcode bar, shown for it whatever the window's width: its digits,
    // then its Enter, which the bar has by then.
    const bool digit = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && event->text().size() == 1
                       && event->text().at(0).isDigit();
    if (const QString refused = keysRefusal(); digit && !refused.isEmpty()) {
        MessageUtil::showErrorMessage(refused, true);
        event->accept();
        return;
    }
    if (digit && barForScan(true)) {
        QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(m_barcode, &typed);
        event->accept();
        return;
    }
    Page::keyPressEvent(event);
}

bool BillGoodsEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    // Back on a code kept for later: selected, so that Enter looks it up and a new scan replaces it.
    if (watched == m_barcode && event->type() == QEvent::FocusIn && !m_keptCode.isEmpty() && m_barcode->text() == m_keptCode)
        m_barcode->selectAll();
    return Page::eventFilter(watched, event);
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
        // Through the page's gate: the dialog first waits for an option read, and a second F4
        // meanwhile would open it twice.
        if (offersTool(action))
            runAction(action);
    } else if (action == QLatin1String("pay")) {
        if (offersTool(action))
            runAction(action);
    } else if (action == QLatin1String("save")) {
        if (actionButton(action))
            runAction(action);
    } else if (action == QLatin1String("print")) {
        if (m_printFooter->isVisible() || offersTool(action))
            runAction(action);
    } else if (action == QLatin1String("back")) {
        Q_EMIT backRequested();
    }
}

QAbstractButton *BillGoodsEditorPage::toolButton(const QString &key) const
{
    QAbstractButton *b = m_toolButtons.value(key);
    if (!b)
        b = m_toolExtras.button(key);
    return b && !b->isHidden() ? b : nullptr;
}

void BillGoodsEditorPage::rebuildTools()
{
    bool any = false;
    QList<QAbstractButton *> toShow;
    for (const ToolDef &t : kTools) {
        const QString key = QString::fromLatin1(t.key);
        QAbstractButton *b = m_toolButtons.value(key);
        // The cards carry their own 添加货品 and 扫码添加.
        const bool onCards = m_shownCards && (key == QLatin1String("addGoods") || key == QLatin1String("scan"));
        // The tool block's editing strip ends with 取消 and 保存: the payment comes with 保存 (F8 still opens it).
        const bool payInBlock = m_shownToolBlock && m_state->editable && key == QLatin1String("pay");
        const bool shown = offersTool(key) && !onCards && !payInBlock;
        // Shown once every button that goes is gone: showing one lays the window out at once, and
        // a strip holding both sets for a moment would widen the window for good.
        if (shown)
            toShow << b;
        else
            b->setVisible(false);
        any = any || shown;
        const char *text = m_state->editable || !t.viewingText ? t.editingText : t.viewingText;
        b->setText(QString::fromUtf8(text));
        const QString keyText = keyTextOf(key);
        b->setToolTip(keyText.isEmpty() ? b->text() : b->text() + QStringLiteral(" (") + keyText + QLatin1Char(')'));
    }
    m_toolExtras.deleteAll();
    for (QAbstractButton *b : std::as_const(toShow))
        b->setVisible(true);
    auto *row = static_cast<QHBoxLayout *>(m_tools->layout());
    auto addExtra = [this, row, &any](const BillMenuItem &item, int at) {
        auto *b = new QPushButton(item.name, m_tools);
        b->setObjectName(QStringLiteral("tool_") + item.id);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [tap = item.onTap] {
            if (tap)
                tap();
        });
        row->insertWidget(at, b);
        b->show(); // at once, not when the layout gets round to it
        m_toolExtras.add(item.id, b);
        any = true;
    };
    QList<BillMenuItem> extras = m_shownToolBlock ? m_state->toolStripExtraButtons() : QList<BillMenuItem>();
    const QList<BillMenuItem> editing = m_state->editable ? m_state->editingToolButtons() : QList<BillMenuItem>();
    int extrasAt = m_toolExtrasAt;
    if (m_shownToolBlock) {
        // The block's editing strip ends with 取消 and 保存: the kind's editing buttons go before them.
        int at = row->indexOf(m_toolButtons.value(QStringLiteral("cancel")));
        for (const BillMenuItem &item : editing)
            addExtra(item, at++);
        extrasAt += int(editing.size());
    } else {
        extras += editing;
    }
    for (const BillMenuItem &item : extras)
        addExtra(item, extrasAt++);
    // The block's strip is always there, framed by a line above and below.
    m_tools->setVisible(any || m_shownToolBlock);
    if (m_shownToolBlock) {
        m_tools->setFixedHeight(36);
    } else {
        m_tools->setMinimumHeight(0);
        m_tools->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    m_tools->setStyleSheet(m_shownToolBlock ? QStringLiteral("#billTools { border-top: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }")
                                            : QString());
}

void BillGoodsEditorPage::runAction(const QString &key)
{
    if (key == QLatin1String("history")) {
        RecordPageState::start(m_state->appBar.toHistory());
    } else if (key == QLatin1String("copy")) {
        RecordPageState::start(m_state->goods.doCopy());
    } else if (key == QLatin1String("add")) {
        if (!m_state->kind().newBillInPlace) {
            // The kind's editor opens anew in this one's place and holds the keys itself.
            m_state->startNewBill();
            return;
        }
        // 新增 of a saved bill on this page: what is typed at once (a scan) goes to where the new
        // bill starts, the barcode bar once it can take it.
        delete m_startKeys.data();
        m_startKeys = new KeysForNewBill(this);
        RecordPageState::start(KeysForNewBill::whileAdding(life, m_startKeys, m_state->runAction(key),
                                                           [state = m_state] { return state->editable && state->id.isEmpty(); }));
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

QWidget *BillGoodsEditorPage::headerForm() const { return m_header; }

void BillGoodsEditorPage::scrollWithCardsWhenNarrow(QWidget *view)
{
    if (!m_cardsColumn || !view || m_scrollingViews.contains(view))
        return;
    // Views that scroll now go home first, so all are placed again in their order.
    const bool shown = m_shownCards;
    if (m_scrollingWithCards) {
        m_shownCards = false;
        placeScrollingViews();
        m_shownCards = shown;
    }
    m_scrollingViews << view;
    placeScrollingViews();
}

void BillGoodsEditorPage::placeScrollingViews()
{
    if (!m_cardsColumn || m_scrollingWithCards == m_shownCards)
        return;
    m_scrollingWithCards = m_shownCards;
    auto *column = static_cast<QVBoxLayout *>(m_cardsColumn->layout());
    if (m_shownCards) {
        m_scrollingHomes.clear();
        for (const QPointer<QWidget> &v : std::as_const(m_scrollingViews))
            m_scrollingHomes << (v ? bodyLayout()->indexOf(v) : -1);
        int at = 0;
        for (const QPointer<QWidget> &v : std::as_const(m_scrollingViews)) {
            if (!v)
                continue;
            const bool hidden = v->testAttribute(Qt::WA_WState_ExplicitShowHide) && v->isHidden();
            bodyLayout()->removeWidget(v);
            column->insertWidget(at++, v);
            // As tall as it needs among the cards; its own policy again at home.
            QSizePolicy policy = v->sizePolicy();
            v->setProperty("homeSizePolicy", QVariant::fromValue(policy));
            policy.setVerticalPolicy(QSizePolicy::Minimum);
            v->setSizePolicy(policy);
            v->setVisible(!hidden);
        }
        return;
    }
    // Back in their places, the lowest first, so each lands where it was.
    QList<QPair<int, QWidget *>> homes;
    for (int i = 0; i < m_scrollingViews.size(); ++i)
        if (m_scrollingViews[i] && m_scrollingHomes.value(i, -1) >= 0)
            homes << qMakePair(m_scrollingHomes[i], m_scrollingViews[i].data());
    std::sort(homes.begin(), homes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[home, v] : std::as_const(homes)) {
        const bool hidden = v->testAttribute(Qt::WA_WState_ExplicitShowHide) && v->isHidden();
        column->removeWidget(v);
        bodyLayout()->insertWidget(home, v);
        if (const QVariant policy = v->property("homeSizePolicy"); policy.isValid())
            v->setSizePolicy(policy.value<QSizePolicy>());
        v->setVisible(!hidden);
    }
}

QLineEdit *BillGoodsEditorPage::remarkInput() const { return m_header->textField(QStringLiteral("remark")); }

QWidget *BillGoodsEditorPage::headerControl(const QString &key) const { return m_header->control(key); }

// The wide tool block's order: the barcode bar, the strip, the fields, then the grid's box and the
// summary row under it. Elsewhere the fields come first and the switches sit above the grid.
void BillGoodsEditorPage::arrangeBody()
{
    const bool block = m_shownToolBlock;
    if (m_arrangedToolBlock == block)
        return;
    m_arrangedToolBlock = block;
    QVBoxLayout *body = bodyLayout();
    const QList<QWidget *> order = block ? QList<QWidget *>{m_barcodeBar, m_tools, m_header, m_gridBox, m_switches}
                                         : QList<QWidget *>{m_header, m_barcodeBar, m_tools, m_switches, m_gridBox};
    int first = body->count();
    for (QWidget *w : order)
        first = qMin(first, body->indexOf(w));
    for (QWidget *w : order)
        body->removeWidget(w);
    for (QWidget *w : order)
        body->insertWidget(first++, w, w == m_gridBox ? 1 : 0);
    m_header->setFieldsInRow(block);
    m_gridBox->setStyleSheet(block ? QStringLiteral("#billGoodsBox { margin: 10px; border: 1px solid palette(mid); border-radius: 8px; }")
                                   : QString());
}

void BillGoodsEditorPage::rebuildNow()
{
    m_rebuildQueued = false;
    m_keptBeside->say(m_state->keptBesideText());
    if (m_loadFailure->show(m_state->failureInPlace())) {
        // No bill to start on: what was typed for it goes with it.
        delete m_startKeys.data();
        rebuildActions();
        return;
    }
    const bool editable = m_state->editable;
    m_shownToolBlock = showsToolBlock();
    // Views that scrolled with a phone's cards are back home before the block orders the body.
    m_shownCards = showsGoodsCards();
    placeScrollingViews();
    arrangeBody();
    m_header->refresh();
    rebuildPrintFooter();
    m_printFooter->setVisible(!m_state->id.isEmpty() && !editable && !m_state->loading && !m_shownToolBlock);
    const bool newBill = editable && m_state->id.isEmpty();
    // A new bill started on the page goes back to one row per size.
    if (newBill && !m_wasNewBill && m_state->kind().sizesAcrossOnOpen == SizesAcrossOnOpen::SavedBill && m_sizeColumns->isChecked()) {
        const QSignalBlocker quiet(m_sizeColumns);
        m_sizeColumns->setChecked(false);
    }
    // A scan typed while the new bill was set up goes to the bar, shown for it, not to the field
    // the bill starts on (a party's picker would search for it, the goods grid lose it).
    const bool starting = newBill && !m_wasNewBill;
    const bool scanHeld = starting && isVisible() && m_startKeys && m_startKeys->holdsScan();
    if (scanHeld && offersTool(QStringLiteral("barcode")))
        m_barcodeAsked = true;
    const bool barShown = editable && (!m_state->kind().barcodeBarOnRequest || m_barcodeAsked
                                       || (m_state->kind().barcodeBarAlwaysWhenNarrow && sizeClass() == SizeClass::Mobile));
    // A bar that hides with the cursor in it (the bill just saved) hands the focus to the grid;
    // left to Qt it would wander to the next button of the window, where Enter presses it.
    if (!barShown && m_barcodeBar->isAncestorOf(QApplication::focusWidget()))
        if (QWidget *goods = goodsView())
            goods->setFocus(Qt::OtherFocusReason);
    // A bar shown on request (F2) keeps its room while the bill is edited, so that showing it
    // moves nothing under the pointer (the next click meant for a field lands on that field).
    QSizePolicy barPolicy = m_barcodeBar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(editable && m_state->kind().barcodeBarOnRequest);
    m_barcodeBar->setSizePolicy(barPolicy);
    m_barcodeBar->setVisible(barShown);
    // Each new bill starts at its first input that takes anything: the party its goods wait for
    // or a field its save requires, else the barcode bar (the next scan goes onto it), else the
    // goods. What was typed while it was set up follows there.
    if (starting) {
        QWidget *start = !isVisible() ? nullptr : scanHeld && barShown ? m_barcode : restingFocus();
        KeysForNewBill::startAt(m_startKeys, start && start->isVisible() ? start : nullptr);
    }
    m_wasNewBill = newBill;
    m_state->narrowLayout = sizeClass() == SizeClass::Mobile;
    rebuildTools();
    m_modeButton->setText(m_state->goods.scanInputMode ? QStringLiteral("扫码输入") : QStringLiteral("手工输入"));

    m_foldSizes->setEnabled(m_sizeColumns->isChecked());
    m_tagPrice->setVisible(m_state->kind().useUnitPrice == UnitPricePolicy::Switch && !m_shownToolBlock);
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
    m_gridBox->setVisible(!m_shownCards);
    const bool hasGoods = m_state->goods.lines().size() > 0;
    // The summary row of the tool block: the size switches and totals only with goods lines, 折叠尺码 only with the sizes across.
    m_sizeColumns->setVisible(!m_shownCards && (!m_shownToolBlock || hasGoods));
    m_foldSizes->setVisible(!m_shownCards && (!m_shownToolBlock || (hasGoods && m_sizeColumns->isChecked())));
    const QString code = rowText(m_state->dataItem, "code");
    // A saved bill shows its number: the tool block's summary row, else the header's field, else
    // the row above the goods.
    const QWidget *codeField = m_header->control(QStringLiteral("code"));
    const bool shownElsewhere = !m_shownToolBlock && (showsBillCodeItself() || (codeField && codeField->isVisibleTo(this)));
    const bool showCode = !shownElsewhere && !m_state->id.isEmpty() && !code.isEmpty();
    m_billCode->setVisible(showCode);
    const QString maker = rowText(m_state->dataItem, "cuser_name");
    m_maker->setVisible(showCode && (m_shownToolBlock || !maker.isEmpty()));
    if (showCode) {
        m_billCode->setText(QStringLiteral("单据编号: ") + code);
        m_billCode->setToolTip(QStringLiteral("复制单据编号"));
        m_maker->setText(QStringLiteral("制单人: ") + maker);
    }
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

    const BillTotals t = shownTotals();
    const QString amountTitle = shownAmountTitle();
    if (m_shownToolBlock) {
        m_totals->setText(QStringLiteral("总数量: %1    总%2: %3").arg(t.quantity).arg(amountTitle, figureText(t.amount)));
        m_totals->setStyleSheet(QStringLiteral("font-size: 16pt; color: palette(highlight);"));
        m_totals->setVisible(hasGoods);
    } else {
        m_totals->setText(QStringLiteral("数量：%1    %2：%3").arg(t.quantity).arg(amountTitle, moneyText(t.amount)));
        m_totals->setStyleSheet(QString());
        m_totals->setVisible(true);
    }
    m_switches->setVisible(!m_shownToolBlock || hasGoods || showCode || m_shownCards);
    const QStringList pay = m_state->loading ? QStringList() : m_state->payInfoLines();
    m_payInfo->setText(pay.join(QStringLiteral("    ")));
    // The wide tool block shows the payments through 支付信息.
    m_payInfo->setVisible(!pay.isEmpty() && !m_shownToolBlock);
    rebuildActions();
}

bool BillGoodsEditorPage::showsTagAmounts() const
{
    // The grid shown, not the one asked for: sizes across that fell back to one row per size
    // show 吊牌额 as well.
    return !m_shownCards && m_grid->settings.useUnitPrice && !m_grid->showsSizeColumns();
}

BillTotals BillGoodsEditorPage::shownTotals() const
{
    BillTotals t = m_state->goods.totalDatas();
    if (showsTagAmounts())
        t.amount = t.unitAmount;
    return t;
}

QString BillGoodsEditorPage::shownAmountTitle() const
{
    return showsTagAmounts() ? QStringLiteral("吊牌额") : QStringLiteral("金额");
}

void BillGoodsEditorPage::rebuildActions()
{
    m_actionButtons.deleteAll();
    delete m_dropDown;
    m_dropDown = nullptr;

    const BillCommonMixinEx &s = *m_state;
    if (m_loadFailure->shown()) {
        setTitle(s.title());
        showBillStateTag(appBar(), BillAppBarMixin::StateTag::None, false);
        return;
    }
    const bool isNew = s.id.isEmpty();
    QList<QPair<QString, QString>> actions;
    if (m_shownToolBlock) {
        // The bill's own actions are in the tool block's strip.
        if (s.editable && isNew)
            actions << qMakePair(QStringLiteral("history"), QStringLiteral("历史记录"));
        if (!s.editable && !isNew && !s.loading) {
            actions << qMakePair(QStringLiteral("copy"), QStringLiteral("复制到"));
            if (s.canAdd())
                actions << qMakePair(QStringLiteral("add"), QStringLiteral("新增"));
        }
    } else if (s.editable) {
        if (isNew)
            actions << qMakePair(QStringLiteral("history"), QStringLiteral("历史记录"));
        if (!savesFromFooter())
            actions << qMakePair(QStringLiteral("cancel"), QStringLiteral("取消"))
                    << qMakePair(QStringLiteral("save"), QStringLiteral("保存"));
    } else if (!isNew && !s.loading) {
        // A bill action the page's own footer shows now is not offered twice.
        auto offered = [this](const char *key) { return footerActionButton(QLatin1String(key)) == nullptr; };
        if (s.canEdit() && offered("edit"))
            actions << qMakePair(QStringLiteral("edit"), QStringLiteral("编辑"));
        if (s.canAudit() && offered("audit"))
            actions << qMakePair(QStringLiteral("audit"), QStringLiteral("审核"));
        if (s.canDel() && offered("delete"))
            actions << qMakePair(QStringLiteral("delete"), QStringLiteral("删除"));
        if (s.canCancelBill())
            actions << qMakePair(QStringLiteral("cancelBill"), QStringLiteral("作废"));
        if (s.canFinish())
            actions << qMakePair(QStringLiteral("finish"), QStringLiteral("完成"));
        actions << qMakePair(QStringLiteral("copy"), QStringLiteral("复制到"));
        if (s.canAdd())
            actions << qMakePair(QStringLiteral("add"), QStringLiteral("新增"));
    }
    for (const auto &[key, text] : actions) {
        QToolButton *b = appBar()->addTextAction(text, QStringLiteral("action_") + key);
        // A narrow bar folds the others into 更多 before these.
        if (key == QLatin1String("save") || key == QLatin1String("cancel") || key == QLatin1String("edit"))
            b->setProperty("appBarKeep", true);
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
    const QList<BillMenuItem> more = isNew || s.editable || m_shownToolBlock ? QList<BillMenuItem>() : m_state->morePopupMenuButtonExItemModels();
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
        m_dropDown = makeBillKindDropDown(appBar(), m_state->appBar, s.appId(), [this] {
            if (m_dropDown)
                QTimer::singleShot(0, this, [this] { scheduleRebuild(); });
        });
        appBar()->actionsLayout()->insertWidget(0, m_dropDown);
    }
    setTitle(m_state->appBar.appTitleText());
    showBillStateTag(appBar(), s.appBar.stateTag(), false);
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

QAbstractButton *BillGoodsEditorPage::actionButton(const QString &key) const
{
    if (QAbstractButton *b = m_actionButtons.button(key))
        return b;
    if (QAbstractButton *b = footerActionButton(key))
        return b;
    return m_shownToolBlock && isBlockAction(key) ? toolButton(key) : nullptr;
}

QStringList BillGoodsEditorPage::actionKeys() const { return m_actionButtons.keys(); }
