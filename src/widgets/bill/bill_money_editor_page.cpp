#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/bill/bill_state_tag.h"

#include "mixins/record_page_state.h"
#include "utils/text/decimal.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_footer_bar.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/views/kept_beside_note.h"
#include "widgets/bill/bill_kind_drop_down.h"
#include "widgets/bill/bill_load_failure.h"
#include "widgets/controls/keys_into_picker.h"
#include "widgets/controls/control_support.h"
#include "widgets/list/list_date_pickers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QWidget *footerPrintWidget(std::function<void()> onPrint, std::function<void()> onPreview,
                           const QList<FooterPrintButton> &extra, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("footerPrint"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("QWidget#footerPrint { background: %1; }")
                           .arg(ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, 2).name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QList<FooterPrintButton> buttons{{QStringLiteral("打印小票"), QStringLiteral("print"), std::move(onPrint)},
                                     {QStringLiteral("预览小票"), QStringLiteral("share"), std::move(onPreview)}};
    buttons << extra;
    const QColor fg = bar->palette().color(QPalette::ButtonText);
    for (const FooterPrintButton &b : buttons) {
        auto *button = new QToolButton(bar);
        button->setText(b.text);
        button->setObjectName(QStringLiteral("footerPrint_") + b.text);
        button->setIcon(ctl::icon(b.icon, fg, 20));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(40);
        QObject::connect(button, &QToolButton::clicked, bar, [tap = b.onTap] {
            if (tap)
                tap();
        });
        row->addWidget(button, 1);
    }
    return bar;
}

BillMoneyEditorPage::BillMoneyEditorPage(BillCommonMixin *state, QWidget *parent) : Page(parent), m_state(state)
{
    m_state->setParent(this);
    holdLife(m_state->life);
    setTitle(m_state->appBar.appTitleText());
    m_keptBeside = new KeptBesideNote(this);
    bodyLayout()->addWidget(m_keptBeside);
    m_header = new BillHeaderForm(m_state, this);
    bodyLayout()->addWidget(m_header);
    // A field picked, by key or by click: the keyboard goes on to the first field the save still
    // requires (after the customer the way of payment, then the amount), and stays on the field
    // when the bill holds them all.
    m_header->setGoOn(this, {});
    // A save refused for what a field lacks: the keyboard goes there.
    connect(m_state, &BillCommonCore::fieldRefused, this, [this](const QString &key) { m_header->takeKeyboardTo(key); });
    bodyLayout()->addStretch(1);

    m_printFooter = footerPrintWidget([this] { runAction(QStringLiteral("print")); },
                                      [this] { runAction(QStringLiteral("preview")); }, {}, this);
    bodyLayout()->addWidget(m_printFooter);
    for (const char *key : {"print", "preview"}) {
        const QString text = QString::fromUtf8(qstrcmp(key, "print") == 0 ? "打印小票" : "预览小票");
        m_buttons.add(QString::fromLatin1(key), m_printFooter->findChild<QToolButton *>(QStringLiteral("footerPrint_") + text));
    }

    // The footer bar: a top border, 16 x 5 inside.
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("billFooter"));
    m_footer->setAttribute(Qt::WA_StyledBackground, true);
    m_footer->setStyleSheet(QStringLiteral("QWidget#billFooter { border-top: 1px solid %1; }")
                                .arg(ColorUtil::borderColor().name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(m_footer);
    row->setContentsMargins(16, 5, 16, 5);
    m_totals = new QLabel(m_footer);
    m_totals->setObjectName(QStringLiteral("billTotals"));
    m_totals->setTextFormat(Qt::RichText);
    row->addWidget(m_totals);
    row->addStretch(1);
    for (const auto &[key, text] : {std::pair{"delete", "删除"}, std::pair{"draft", "草稿"}, std::pair{"save", "保存"}}) {
        auto *b = new QPushButton(QString::fromUtf8(text), m_footer);
        b->setObjectName(QStringLiteral("footer_") + QString::fromLatin1(key));
        connect(b, &QPushButton::clicked, this, [this, k = QString::fromLatin1(key)] { runAction(k); });
        row->addWidget(b);
        m_buttons.add(QString::fromLatin1(key), b);
    }
    bodyLayout()->addWidget(m_footer);
    m_buttons.button(QStringLiteral("save"))->setToolTip(QStringLiteral("保存 (F9)"));
    // Whatever 保存 the bill offers now: the footer's, a kind's own footer or its app bar.
    bindSaveKey([this] { return actionButton(QStringLiteral("save")); });

    if (!m_state->dateChooser)
        m_state->dateChooser = ListDatePickers::chooserFor(this);
    m_loadFailure = new BillLoadFailure(this, bodyLayout(), [this] { RecordPageState::start(m_state->retryFailure()); });
    connect(m_state, &BillCommonCore::changed, this, &BillMoneyEditorPage::scheduleRebuild);
    rebuildNow();
}

BillMoneyEditorPage::~BillMoneyEditorPage()
{
    m_state->endLife();
    m_state->dateChooser = nullptr;
}

void BillMoneyEditorPage::onReady()
{
    // A new bill takes a moment to be set up (the user's rights, the presets): what is typed
    // meanwhile waits for the field it starts on.
    if (rowText(routeArgs(), "id").isEmpty())
        m_startKeys = new KeysForNewBill(this);
    RecordPageState::start(m_state->initState(routeArgs()));
}

QCoro::Task<bool> BillMoneyEditorPage::onWillPop()
{
    QPointer<BillCommonMixin> state(m_state);
    const bool ok = co_await life(state->onWillPop());
    co_return ok;
}

QAbstractButton *BillMoneyEditorPage::actionButton(const QString &key) const
{
    QAbstractButton *b = m_barButtons.button(key);
    if (!b)
        b = m_ownButtons.button(key);
    if (!b)
        b = m_buttons.button(key);
    return b && b->isVisibleTo(const_cast<BillMoneyEditorPage *>(this)) ? b : nullptr;
}

QWidget *BillMoneyEditorPage::restingFocus() const
{
    if (!m_state->editable)
        return nullptr;
    // The first field the save still requires (a supplier given leaves the way of payment or the
    // amount): what is typed at once lands there. A bill given all of them (a sale's 收款 with its
    // rest) starts on its amount, the figure the cashier changes.
    if (QWidget *toFill = m_header->nextToFill())
        return toFill;
    QWidget *amount = m_header->control(QStringLiteral("amount"));
    if (amount && amount->isVisible() && amount->isEnabled())
        return amount;
    return m_header->firstInput();
}

QStringList BillMoneyEditorPage::actionKeys() const
{
    QStringList out;
    for (const QString &k : m_barButtons.keys() + m_ownButtons.keys() + m_buttons.keys())
        if (actionButton(k) && !out.contains(k))
            out << k;
    return out;
}

void BillMoneyEditorPage::runAction(const QString &key)
{
    if (key == QLatin1String("history")) {
        RecordPageState::start(m_state->appBar.toHistory());
    } else if (key == QLatin1String("add")) {
        // 新增 of a saved bill: what is typed at once goes to where the new bill starts.
        delete m_startKeys.data();
        m_startKeys = new KeysForNewBill(this);
        RecordPageState::start(KeysForNewBill::whileAdding(life, m_startKeys, m_state->runAction(key),
                                                           [state = m_state] { return state->editable && state->id.isEmpty(); }));
    } else {
        RecordPageState::start(m_state->runAction(key));
    }
}

void BillMoneyEditorPage::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildQueued)
            rebuildNow();
    });
}

QWidget *BillMoneyEditorPage::headerControl(const QString &key) const { return m_header->control(key); }

void BillMoneyEditorPage::setHeaderTilesWhenNarrow(const QStringList &cardStarts)
{
    m_tilesWhenNarrow = true;
    m_tileCardStarts = cardStarts;
    rebuildNow();
}

void BillMoneyEditorPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // Crossing the phone width changes the app bar's 历史记录 and the tiles.
    if (Util::isMobileSize(width()) != m_builtNarrow)
        scheduleRebuild();
}

void BillMoneyEditorPage::rebuildNow()
{
    m_rebuildQueued = false;
    const BillCommonMixin &s = *m_state;
    m_keptBeside->say(s.keptBesideText());
    const bool editable = s.editable;
    const bool narrow = Util::isMobileSize(width());
    m_builtNarrow = narrow;
    if (m_loadFailure->show(s.failureInPlace())) {
        // No bill to start on: what was typed for it goes with it.
        delete m_startKeys.data();
        setTitle(s.title());
        showBillStateTag(appBar(), BillAppBarMixin::StateTag::None, true);
        appBar()->setTitleWidget(nullptr);
        m_dropDown = nullptr;
        m_barButtons.deleteAll();
        m_ownButtons.deleteAll();
        return;
    }
    m_header->setTiles(m_tilesWhenNarrow && narrow, m_tileCardStarts);
    m_header->refresh();
    // A new bill starts at the first field its save requires, as soon as it is edited (shown
    // before, its pickers were still locked and the keyboard went to whichever field was not).
    const bool newBill = editable && s.id.isEmpty();
    if (newBill && !m_wasNewBill)
        KeysForNewBill::startAt(m_startKeys, isVisible() ? restingFocus() : nullptr);
    m_wasNewBill = newBill;

    // Title and app bar actions.
    const bool isNew = s.id.isEmpty();
    setTitle(s.appBar.appTitleText());
    showBillStateTag(appBar(), s.appBar.stateTag(), true);
    m_dropDown = nullptr; // the bar deletes its old title widget
    m_barButtons.deleteAll();
    if (isNew && s.appBar.showsDropDown()) {
        m_dropDown = makeBillKindDropDown(appBar(), m_state->appBar, s.appId());
        appBar()->setTitleWidget(billKindTitle(m_dropDown));
    } else {
        appBar()->setTitleWidget(nullptr);
    }
    // The kind's own actions come first (a kind without its footer saves from the app bar).
    for (const BillMenuItem &item : m_state->appBarExtraActions()) {
        QToolButton *b = appBar()->addTextAction(item.name, QStringLiteral("action_") + item.id);
        connect(b, &QToolButton::clicked, this, [tap = item.onTap] {
            if (tap)
                tap();
        });
        m_barButtons.add(item.id, b);
    }
    if (isNew && s.offersHistory()) {
        // A phone-wide window shows 历史记录 as a list icon.
        QToolButton *b = appBar()->addTextAction(narrow ? QString() : QStringLiteral("历史记录"), QStringLiteral("action_history"));
        if (narrow) {
            b->setIcon(ctl::icon(QStringLiteral("list"), palette().color(QPalette::WindowText), 24));
            b->setToolTip(QStringLiteral("历史记录"));
        }
        connect(b, &QToolButton::clicked, this, [this] { runAction(QStringLiteral("history")); });
        m_barButtons.add(QStringLiteral("history"), b);
    } else if (!s.loading && s.showsAddIcon()) {
        QToolButton *b = appBar()->addTextAction(QString(), QStringLiteral("action_add"));
        b->setIcon(ctl::icon(QStringLiteral("add"), palette().color(QPalette::WindowText), 24));
        b->setToolTip(QStringLiteral("新增"));
        connect(b, &QToolButton::clicked, this, [this] { runAction(QStringLiteral("add")); });
        m_barButtons.add(QStringLiteral("add"), b);
    }

    // Footers.
    m_printFooter->setVisible(!isNew && !editable && !s.loading && s.offersReceipt());
    const Row totals = s.footerTotals();
    m_totals->setVisible(totals.is_object() && !totals.empty());
    if (m_totals->isVisibleTo(this)) {
        const QString color = ThemeUtil::currentThemeData().primaryColor().name();
        const QString value = QStringLiteral("<span style='color:%1;font-size:16px'>%2</span>");
        m_totals->setText(QStringLiteral("数量: ") + value.arg(color, jsonText(rowValue(totals, "quantity")))
                          + QStringLiteral("<br>金额: ")
                          + value.arg(color, QStringLiteral("¥") + rowDecimal(totals, "amount").toStringAsFixed(2)));
    }
    if (s.ownsFooter()) {
        for (const char *key : {"delete", "draft", "save"})
            m_buttons.button(QString::fromLatin1(key))->setVisible(false);
        billbar::setButtons(m_ownButtons, static_cast<QHBoxLayout *>(m_footer->layout()), m_footer, s.footerButtons());
        return;
    }
    m_ownButtons.deleteAll();
    m_buttons.button(QStringLiteral("delete"))->setVisible(s.showsDelete());
    // A bill that is not being edited has nothing to save.
    m_buttons.button(QStringLiteral("draft"))->setVisible(editable && s.showsSave());
    m_buttons.button(QStringLiteral("save"))->setVisible(editable && s.showsSave());
}

