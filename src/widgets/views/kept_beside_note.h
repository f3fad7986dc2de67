#pragma once
// The line a page shows above its content while the user keeps the one a lost save made beside
// what the page holds unsaved (留在本页): it names the one on the server, so that the next save is
// known to make a second one.
#include <QLabel>
#include <QString>

class KeptBesideNote : public QLabel
{
public:
    explicit KeptBesideNote(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("keptBesideNote"));
        setWordWrap(true);
        setContentsMargins(12, 6, 12, 6);
        setStyleSheet(QStringLiteral("#keptBesideNote { background: #FFF4E5; color: #8A4B00; }"));
        hide();
    }
    // Shown while there is something to say.
    void say(const QString &text)
    {
        if (text != this->text())
            setText(text);
        setVisible(!text.isEmpty());
    }
};
