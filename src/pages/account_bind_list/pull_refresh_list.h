#pragma once
// A vertical list that the user refreshes by pulling it down past its top: with the wheel (or
// touchpad) scrolling up while the list is at its top, by dragging it down with the mouse, or
// with F5 anywhere in the window while the list is shown. While a refresh runs a line at the top
// says so; the owner ends it.
#include <QCoroTask>
#include <functional>
#include <QPointer>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

class PullRefreshList : public QScrollArea
{
    Q_OBJECT
public:
    // How far (wheel delta units, or pixels of a drag) the list must be pulled past its top.
    static constexpr int pullThreshold = 120;

    explicit PullRefreshList(QWidget *parent = nullptr);

    // Replaces the rows (the old ones are deleted).
    void setRows(const QList<QWidget *> &rows);
    QList<QWidget *> rows() const { return m_rows; }

    bool isRefreshing() const { return m_refreshing; }
    // Shows the refresh line and emits refreshRequested (what a pull does).
    void beginRefresh();
    // Ends the refresh line; a failed refresh says so briefly.
    void finishRefresh(bool success);
    QLabel *indicator() const { return m_indicator; }

Q_SIGNALS:
    void refreshRequested();

protected:
    void wheelEvent(QWheelEvent *event) override;
    // The focus given to the list (a page that opens on it) goes on to its first row, where Enter
    // chooses; Shift+Tab back from that row leaves it on the list.
    void focusInEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void focusFirstRow();
    bool atTop() const;

    QWidget *m_content;
    QVBoxLayout *m_column;
    QLabel *m_indicator;
    QList<QWidget *> m_rows;
    bool m_refreshing = false;
    int m_pulled = 0;
    bool m_dragging = false;
    int m_dragStartY = 0;
};

// The rows of a page body that is not loaded yet: a busy indicator while the first load runs,
// else its failure text ("loadFailure"), where a tap loads again.
QWidget *firstLoadBusyRow();
class TapLabel;
TapLabel *firstLoadFailureRow(const QString &text, std::function<void()> retry);

// Runs a page's reload behind the pull line: the line ends either way (failed when `load` threw).
// A failure is raised again with `raise` (the caller shows it), else shown unless the list is gone.
QCoro::Task<bool> refreshWithPull(QPointer<PullRefreshList> list, QCoro::Task<void> load, bool raise);
