#pragma once
// A record form's list editor: a title row (with the hint and a chevron while editing; a click
// starts the editor's picker), then the entries as chips in a wrapping row. While editing each
// chip carries a minus badge that removes it, and a chip dragged with the mouse onto another's
// place moves there (the desktop form of long-press dragging).
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

struct ChipListOptions {
    QString title;
    QString hint; // shown while editing
    bool editing = false;
    std::function<void()> onTitleTap;
    std::function<void(int index)> onRemove;
    std::function<void(int from, int to)> onMove;
};

class ChipListEditor : public QWidget
{
    Q_OBJECT
public:
    // Takes the chips over.
    ChipListEditor(ChipListOptions options, const QList<QWidget *> &chips, QWidget *parent = nullptr);

    // The outlined text tag of size and supplier entries.
    static QWidget *textChip(const QString &text);

    QWidget *titleRow() const { return m_titleRow; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *hintLabel() const { return m_hint; }
    const QList<QWidget *> &chips() const { return m_chips; }
    // The chip's remove badge; nullptr while viewing.
    QToolButton *removeBadge(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int chipAt(const QPoint &globalPos) const;

    ChipListOptions m_options;
    QWidget *m_titleRow = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    QList<QWidget *> m_chips;
    QList<QToolButton *> m_badges;
    int m_dragFrom = -1;
    QPoint m_pressAt;
};
