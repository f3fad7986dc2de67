#pragma once
// The retail payment dialog: the account set's retail payment methods ("retailpayment.list"),
// one amount field each, the running summary, the balancing of a field that is left, the
// refusal of an underpayment and the result lines, all in exact decimals.
#include "mixins/retail_pay_state.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class PayLinesScroll;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class RetailPayWidget : public QWidget
{
    Q_OBJECT
public:
    RetailPayWidget(Decimal billAmount, Row payDatas, bool editable, QWidget *parent = nullptr);

    // The summary and the amounts scroll beyond this height.
    static constexpr int maxBodyHeight = 500;

    RetailPayWidgetState &state() { return m_state; }
    QLabel *summaryLabel() const { return m_summary; }
    // Why an amount typed is refused, as "微信：…" (empty while every amount is taken).
    QLabel *refusalLabel() const { return m_refusal; }
    // The amount field of a payment line; nullptr when the line is not shown.
    QLineEdit *field(int line) const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Loads the methods (once) and fills the amounts.
    QCoro::Task<void> load();
    // "确定": read-only closes with true; an underpayment is refused; else the payment text and
    // the result lines.
    QCoro::Task<void> confirm();

    // Called once with the dialog's result: nothing (cancelled), true, or the result lines.
    // showRetailPayDialog closes the body then, which closes its dialog.
    std::function<void(std::optional<Row>)> onDone;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether a focus that leaves an amount for `reason` is the cashier's leaving of it: Tab,
    // Shift+Tab, a label's shortcut, a click into another part of the dialog.
    bool leftByCashier(Qt::FocusReason reason) const;
    void rebuildLines();
    void refreshTexts();
    void finish(std::optional<Row> result);

    RetailPayWidgetState m_state;
    Row m_payDatas;
    PayLinesScroll *m_scroll = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_refusal = nullptr;
    QWidget *m_linesBox = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    std::vector<QLineEdit *> m_fields;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_loaded = false;
    bool m_done = false;
    bool m_confirming = false;
    // The body's waits (its methods, its questions) end with the body.
    const OwnLife life{this};
};

// "结算金额" + the bill amount: nothing when cancelled (支付信息 closed without its 确定 too), true
// when a read-only dialog was confirmed, the result lines when an editable one was. While a goods
// entry panel is open it does not open and gives nothing.
QCoro::Task<std::optional<Row>> showRetailPayDialog(Decimal billAmount, bool editable, Row payDatas);
