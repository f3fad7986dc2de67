#pragma once
// A label of one line of plain text that lays its text out once, not at every paint as a QLabel
// does: a screen of report cards repaints a few hundred of them on each refold. What else a
// QLabel can show (rich text, wrapping, a picture, selectable text, a frame, a style sheet of its
// own) it paints as a QLabel.
#include <QLabel>
#include <QStaticText>

class PlainTextLabel : public QLabel
{
public:
    explicit PlainTextLabel(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether the text paints as one plain line; lays it out when it or the font changed.
    bool plainLine(const QString &text);

    QStaticText m_laid;
    QString m_laidText;
    QFont m_laidFont;
    bool m_oneLine = true;
    bool m_mayBeRich = false;
};
