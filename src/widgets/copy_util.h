#pragma once
// The bill pages' "copy into another kind of bill" choice, and the share sheet of texts (this
// platform has no system share sheet: a small dialog shows the text with a copy action).
#include "utils/row.h"

#include <QCoroTask>
#include <QDialog>
#include <optional>

// "数据复制到" with one text button per target, in list order; a click outside closes it.
class CopyBillDialog : public QDialog
{
    Q_OBJECT
public:
    CopyBillDialog(Rows targets, QWidget *parent = nullptr);
    QList<class QPushButton *> buttons() const { return m_buttons; }
    // The index of the chosen target, none when closed otherwise.
    std::optional<int> chosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<class QPushButton *> m_buttons;
    std::optional<int> m_chosen;
};

class CopyUtil
{
public:
    // The chosen target as it was given (all its keys), none when the dialog was closed otherwise.
    static QCoro::Task<std::optional<Row>> showCopyBillDialog(QWidget *context, Rows targets);
};

class ShareSheet : public QDialog
{
    Q_OBJECT
public:
    ShareSheet(const QString &text, QWidget *parent = nullptr);
    class QPlainTextEdit *textView() const { return m_text; }
    class QPushButton *copyButton() const { return m_copy; }
    class QPushButton *closeButton() const { return m_close; }

    // Shows the text over `anchor`'s window; completes when the sheet has closed.
    static QCoro::Task<void> shareText(QWidget *anchor, QString text);

private:
    class QPlainTextEdit *m_text;
    class QPushButton *m_copy;
    class QPushButton *m_close;
};
