#include "widgets/bill/retail_pay_widget.h"

#include "widgets/bill/goods_entry_panel.h"
#include "widgets/controls/label_focus.h"
#include "widgets/controls/typed_number_field.h"
#include "mixins/record_page_state.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// The scrolling part of the body: as tall as the summary and the amounts, up to the most the body
// may take; it may shrink to a few lines when the window is lower than that.
class PayLinesScroll : public QScrollArea
{
public:
    explicit PayLinesScroll(QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("retailPayLines"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override
    {
        QWidget *body = widget();
        if (!body)
            return {0, 0};
        const int w = viewport()->width() > 0 ? viewport()->width() : body->sizeHint().width();
        const int h = body->hasHeightForWidth() ? body->heightForWidth(w) : body->sizeHint().height();
        return {body->sizeHint().width(), std::min(h, RetailPayWidget::maxBodyHeight)};
    }
    QSize minimumSizeHint() const override { return {0, std::min(sizeHint().height(), 80)}; }
};

namespace {

QCoro::Task<Row> loadMethods()
{
    ApiPostArgs args;
    Row reply = co_await ownerless(HttpUtil::apiClientPost(QStringLiteral("retailpayment.list"), std::move(args)));
    co_return reply;
}

} // namespace

RetailPayWidget::RetailPayWidget(Decimal billAmount, Row payDatas, bool editable, QWidget *parent)
    : QWidget(parent), m_state(std::move(billAmount), editable), m_payDatas(std::move(payDatas))
{
    setObjectName(QStringLiteral("retailPay"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The summary and the amounts scroll together once they are taller than the body allows;
    // the buttons stay in sight below them.
    m_scroll = new PayLinesScroll(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("retailPaySummary"));
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    // One line that is always there (empty until a keystroke is refused): the word comes and
    // goes without moving the amounts or resizing the dialog.
    m_refusal = new QLabel(body);
    m_refusal->setObjectName(QStringLiteral("retailPayRefusal"));
    m_refusal->setStyleSheet(QStringLiteral("color:#d32f2f;"));
    m_refusal->setWordWrap(true);
    m_refusal->setFixedHeight(m_refusal->fontMetrics().lineSpacing() * 2);
    // Its text never widens the body (the dialog keeps its width).
    m_refusal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_refusal);
    m_linesBox = new QWidget(body);
    m_linesLayout = new QVBoxLayout(m_linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(10);
    column->addWidget(m_linesBox);
    column->addStretch(1);
    m_scroll->setWidget(body);
    lay->addWidget(m_scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (editable) {
        m_cancel = new QPushButton(QStringLiteral("取消"), this);
        connect(m_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
        buttons->addWidget(m_cancel);
    }
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { RecordPageState::start(confirm()); });
    buttons->addWidget(m_ok);
    lay->addLayout(buttons);
    m_summary->setVisible(false);
    m_refusal->setVisible(false);
    // After the first frame, as the dialog opens.
    QTimer::singleShot(0, this, [this] { RecordPageState::start(load()); });
}

bool RetailPayWidget::leftByCashier(Qt::FocusReason reason) const
{
    // A click on 确定 or 取消 confirms (or drops) the amounts as typed, as Enter and Esc do: the
    // button takes the focus on its way, but the cashier did not leave the field for another.
    if (reason == Qt::MouseFocusReason) {
        QWidget *now = QApplication::focusWidget();
        return !now || (now != m_ok && now != m_cancel);
    }
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

QLineEdit *RetailPayWidget::field(int line) const
{
    return line >= 0 && size_t(line) < m_fields.size() ? m_fields[size_t(line)] : nullptr;
}

QCoro::Task<void> RetailPayWidget::load()
{
    if (m_loaded || !m_state.lines().empty())
        co_return;
    m_loaded = true;
    // No indicator: the panel waits in place; a failure is shown (once it went, it has none).
    QCoro::Task<Row> request = loadMethods();
    const std::optional<Row> rows = co_await life(Util::execFuture(std::move(request)));
    if (!rows)
        co_return;
    m_state.setPaymentMethods(*rows);
    m_state.fillAmounts(m_payDatas);
    rebuildLines();
}

void RetailPayWidget::rebuildLines()
{
    for (QLineEdit *f : m_fields)
        if (f)
            f->removeEventFilter(this);
    while (QLayoutItem *item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_fields.assign(m_state.lines().size(), nullptr);
    for (size_t i = 0; i < m_state.lines().size(); ++i) {
        if (!m_state.editable() && !m_state.shownReadOnly(int(i)))
            continue;
        auto *row = new QWidget(m_linesBox);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(m_state.lines()[i].name, row);
        label->setFixedWidth(60);
        h->addWidget(label);
        auto *edit = new QLineEdit(m_state.lines()[i].text, row);
        edit->setObjectName(QStringLiteral("payAmount_") + m_state.lines()[i].id);
        edit->setReadOnly(!m_state.editable());
        // An amount is money taken, cents at most, below 0 only on a bill below 0. What cannot be
        // one stays as typed, counts nothing, and the dialog says why.
        ctl::takeTypedNumbers(edit, m_state.amountRule());
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            m_state.typeInto(int(i), text);
            refreshTexts();
        });
        edit->installEventFilter(this);
        // Enter confirms from any amount, as the dialog's default button does.
        connect(edit, &QLineEdit::returnPressed, this, [this] { RecordPageState::start(confirm()); });
        h->addWidget(edit, 1);
        ctl::focusFieldOnLabelClick(label, edit);
        m_fields[i] = edit;
        m_linesLayout->addWidget(row);
        // Shown now, not on the layout's next turn: the keyboard is put in an amount below, and a
        // Tab pressed before that turn would skip the amounts not yet shown for 取消.
        row->show();
    }
    m_summary->setVisible(!m_state.lines().empty());
    m_refusal->setVisible(m_state.editable() && !m_state.lines().empty());
    refreshTexts();
    // The cashier starts at the default method's amount, selected, so typing replaces it.
    if (m_state.editable())
        for (size_t i = 0; i < m_state.lines().size(); ++i)
            if (m_state.lines()[i].isDefault && m_fields[i]) {
                m_fields[i]->setFocus(Qt::OtherFocusReason);
                m_fields[i]->selectAll();
                m_scroll->ensureWidgetVisible(m_fields[i]);
                break;
            }
}

void RetailPayWidget::refreshTexts()
{
    m_summary->setText(m_state.summary());
    m_refusal->setText(m_state.refusal());
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] && m_fields[i]->text() != m_state.lines()[i].text)
            m_fields[i]->setText(m_state.lines()[i].text);
}

bool RetailPayWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a figure that is no amount is no confirmation either: the field does not submit
    // it, so the dialog says why here.
    if (event->type() == QEvent::KeyPress && m_state.editable()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit && !ctl::typedRefusal(edit).isEmpty()) {
            RecordPageState::start(confirm());
            return true;
        }
    }
    // Leaving a field by Tab or a click normalises it and balances an underpayment. The focus the
    // program moves (its refusal's sheet, a question, another window) is no leaving: the cashier
    // never left the field, and the shortfall must not become change in another line (the
    // refusal of an underpayment once did that: 现金 100 became 128 behind it).
    if (event->type() == QEvent::FocusOut && m_state.editable() && leftByCashier(static_cast<QFocusEvent *>(event)->reason())) {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i] == watched) {
                m_state.leaveField(int(i));
                refreshTexts();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> RetailPayWidget::confirm()
{
    if (!m_state.editable()) {
        finish(Row(true));
        co_return;
    }
    // Enter in a field and the default button may both ask: one confirmation at a time.
    if (m_confirming || m_done)
        co_return;
    m_confirming = true;
    QPointer<RetailPayWidget> self(this);
    m_state.standAsTyped();
    if (const int refused = m_state.refusedLine(); refused >= 0) {
        // Nothing is paid with a figure that is no amount: the cashier is told which and why.
        if (QLineEdit *field = this->field(refused)) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
        co_await life(DialogUtil::showTextDialog(m_state.refusal()));
        if (self)
            m_confirming = false;
        co_return;
    }
    if (m_state.returnChangeAmount().isNegative()) {
        co_await life(DialogUtil::showTextDialog(QStringLiteral("支付金额不能小于单据金额")));
        if (self)
            m_confirming = false;
        co_return;
    }
    TextDialogOptions options;
    options.title = QStringLiteral("支付信息");
    const QString text = m_state.getPayResultsStr();
    // 支付信息 closed by its 确定 takes the payment; closed any other way (Esc) it is no payment:
    // nothing of it is kept for the bill or the next time the dialog opens.
    const bool taken = co_await life(DialogUtil::showTextDialog(text, options));
    if (self) {
        m_confirming = false;
        finish(taken ? std::optional<Row>(m_state.getPayResults()) : std::nullopt);
    }
}

void RetailPayWidget::finish(std::optional<Row> result)
{
    if (m_done)
        return;
    m_done = true;
    if (onDone)
        onDone(std::move(result));
}

QCoro::Task<std::optional<Row>> showRetailPayDialog(Decimal billAmount, bool editable, Row payDatas)
{
    // Over the entry panel the dialog would ask for another total than the panel shows: it does
    // not open until the panel is confirmed or closed.
    for (QWidget *top : QApplication::topLevelWidgets())
        for (const GoodsEntryPanelView *panel : top->findChildren<GoodsEntryPanelView *>())
            if (panel->isVisible())
                co_return std::nullopt;
    auto result = std::make_shared<std::optional<Row>>();
    const QString title = QStringLiteral("结算金额") + RetailPayWidgetState::numberText(billAmount);
    DialogContent content = DialogContent::fromView([=]() -> QObject * {
        auto *w = new RetailPayWidget(billAmount, payDatas, editable);
        w->setFixedWidth(200);
        QPointer<RetailPayWidget> guard(w);
        // The body closes itself, and the dialog with it, once it has its answer.
        w->onDone = [result, guard](std::optional<Row> r) {
            *result = std::move(r);
            if (guard)
                guard->close();
        };
        return w;
    });
    BaseDialogOptions options;
    options.barrierDismissible = false;
    // The body carries 取消 and 确定 itself: an underpayment keeps the dialog open.
    co_await ownerless(DialogUtil::showBaseDialog(std::move(content), QString(), title, options));
    co_return *result;
}
