#pragma once
// The sizes editor of the size group record page: a heading ("尺码明细", and while editing the
// drag hint and the "新增尺码" link), then one outlined chip per size in a wrapping row. While
// editing each chip carries a minus badge that removes it, and a chip dragged with the mouse onto
// another's place moves there.
#include <QPointer>
#include <QWidget>

class NameDictRecordPageState;
class QLabel;
class QToolButton;

class SizesEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SizesEditor(NameDictRecordPageState *state, QWidget *parent = nullptr);

    QLabel *heading() const { return m_heading; }
    QToolButton *addLink() const { return m_add; }
    QList<QWidget *> chips() const { return m_chips; }
    // The chip's remove badge; nullptr while viewing.
    QToolButton *removeBadge(int index) const;
    QString chipText(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int chipAt(const QPoint &globalPos) const;

    QPointer<NameDictRecordPageState> m_state;
    QLabel *m_heading = nullptr;
    QToolButton *m_add = nullptr;
    QList<QWidget *> m_chips;
    QList<QToolButton *> m_badges;
    int m_dragFrom = -1;
    QPoint m_pressAt;
};
