#pragma once
// The integer stepper of the goods entry panel: "−", a small centred number field, "+", 120 wide.
// Each step plays the short scan sound and reports the new number; Enter in the field (or leaving
// it after a change) reports the typed number and makes it the one the next step counts from.
#include "utils/text/number_stepper.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

struct NumberInputOptions {
    int quantity = 0;
    std::function<void(int)> onChanged;
    int width = 120;
    bool readOnly = false;
};

class NumberInput : public QWidget
{
    Q_OBJECT
public:
    explicit NumberInput(NumberInputOptions options, QWidget *parent = nullptr);

    // Makes `number` current and shows it; reports it through onChanged when `trigger`.
    void setNumberData(int number, bool trigger = true);
    // Reports the field's number (0 when it is not one) and makes it current.
    void triggerChanged();
    void doPlus();
    void doMinus();

    int currentNumber() const { return m_stepper.current(); }
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *plusButton() const { return m_plus; }
    QToolButton *minusButton() const { return m_minus; }

private:
    void step(int delta);
    void restyle();

    NumberStepper m_stepper;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
};
using NumberInputState = NumberInput;
