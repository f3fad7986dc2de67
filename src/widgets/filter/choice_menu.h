#pragma once
// The drop-down list of the header filters, the report title and the period kinds: rows of text,
// each optionally led by a check mark (the others keep an empty mark so the texts line up), in a
// pop-up with rounded corners under its button. A click on a row chooses it; a click elsewhere or
// Escape closes the list; Up, Down and Enter work it from the keyboard.
#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <optional>

struct ChoiceMenuItem {
    QString text;
    bool checked = false;          // shows the check mark
    std::optional<QColor> color;   // text colour; absent: the on-surface colour
};

class ChoiceMenuRow;

class ChoiceMenu : public QFrame
{
    Q_OBJECT
public:
    struct Style {
        int width = 0;                // 0: as wide as the widest row
        bool checkMarks = true;       // rows start with the (possibly empty) check mark
        std::optional<QColor> checkColor; // absent: primary (on-surface in the dark theme)
        int radius = 5;
    };

    ChoiceMenu(const QList<ChoiceMenuItem> &items, const Style &style, QWidget *parent = nullptr);
    ~ChoiceMenu() override;

    // Shows the list with its top left at `globalPos` (kept inside the screen).
    void popup(const QPoint &globalPos);
    // Shows the list under a widget, aligned with its left edge.
    void popupBelow(QWidget *anchor, int xOffset = 0);

    QList<ChoiceMenuRow *> rows() const { return m_rows; }
    // The list now open (null when none).
    static ChoiceMenu *current();
    // Drawn opaque with square corners (no compositor runs).
    bool isOpaque() const { return m_opaque; }

Q_SIGNALS:
    void chosen(int index);
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choose(int index);

    QList<ChoiceMenuRow *> m_rows;
    Style m_style;
    int m_focusRow = -1;
    bool m_chosen = false;
    bool m_opaque = false;
};

class ChoiceMenuRow : public QAbstractButton
{
    Q_OBJECT
public:
    ChoiceMenuRow(const ChoiceMenuItem &item, const ChoiceMenu::Style &style, QWidget *parent);
    const ChoiceMenuItem &item() const { return m_item; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlight; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ChoiceMenuItem m_item;
    ChoiceMenu::Style m_style;
    bool m_highlight = false;
};
