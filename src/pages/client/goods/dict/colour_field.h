#pragma once
// A colour field of a dictionary record (background and foreground colours of customer categories
// and tags): the record's colour text in a read-only field with a colour-lens swatch at its end,
// painted opaque in the stored colour (transparent without one). While the page is editing, a
// click or Enter opens the colour picker; the picked colour becomes the field's text.
#include <QPointer>
#include <QWidget>

class FormTextField;
class NameDictRecordPageState;
class QLabel;

class ColourField : public QWidget
{
    Q_OBJECT
public:
    ColourField(NameDictRecordPageState *state, const QString &key, QWidget *parent = nullptr);

    FormTextField *field() const { return m_field; }
    QLabel *swatch() const { return m_swatch; }
    // The colour the swatch is painted in; transparent without a stored colour.
    QColor swatchColour() const;

private:
    void openPicker();

    QPointer<NameDictRecordPageState> m_state;
    QString m_key;
    FormTextField *m_field = nullptr;
    QPointer<QLabel> m_swatch;
};
