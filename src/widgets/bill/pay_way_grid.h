#pragma once
// The pay ways of a wholesale bill's money block: a name and an amount input a pay way, `columns`
// pairs a row, Tab through the inputs in list order, amounts of at most 2 decimals that may be
// negative, taken as typed: one that is no amount says why right under its own input, where the
// eye is, as every other money field does. The inputs are made again only when the list's length
// or the columns change, so typing keeps the focus.
#include "mixins/pay_ways.h"

#include <QList>
#include <QObject>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

class PayWayGrid : public QObject
{
public:
    struct Hooks {
        // An amount typed into the input of the pay way at that position.
        std::function<void(int index, const QString &text)> edited;
        // A double click on a pay way's name, or Ctrl+Enter in its input: fills in what is left
        // to pay (none: nothing happens).
        std::function<void(int index)> fill = {};
    };

    // The labels and inputs are children of `box`, placed in `grid`.
    PayWayGrid(QWidget *box, QGridLayout *grid, Hooks hooks);

    // The entries' names and texts (an input's text is set only when it differs), read-only
    // unless `editable`; the pay way at position i is shown where `shown(i)`.
    void show(const std::vector<PayWays::Entry> &entries, int columns, bool editable, const std::function<bool(int)> &shown);
    QLabel *label(int index) const { return m_labels.value(index); }
    QLineEdit *input(int index) const { return m_inputs.value(index); }
    int count() const { return int(m_inputs.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(int count, int columns);

    QWidget *m_box;
    QGridLayout *m_grid;
    Hooks m_hooks;
    QList<QLabel *> m_labels;
    QList<QLineEdit *> m_inputs;
    QList<QLabel *> m_reasons;
    int m_columns = 0;
};
