#pragma once
// A bill page whose bill is not there to work on (its set-up failed): the failure over the page's
// body, where the bill would be, with 重试 (also F5), instead of half a bill without its actions
// and a toast that is gone before it is read.
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

class BillFailureCover : public QWidget
{
public:
    BillFailureCover(QWidget *page, QWidget *above, std::function<void()> retry);
    // Shown over the body with the text; hidden for an empty one.
    void showFailure(const QString &text);
    QLabel *textLabel() const { return m_text; }
    QPushButton *retryButton() const { return m_retry; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QWidget *m_page;
    QWidget *m_above; // the app bar: the cover starts under it
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
};
