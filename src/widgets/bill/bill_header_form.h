#pragma once
// The header fields of a bill editor, either family: a line per field of the state's
// headerFields(), a text field or a button that opens the picker or the date. Built once; every
// rebuild of the page shows the record's values and whether the bill is being edited.
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QString>
#include <QWidget>
#include <functional>

class BillCommonCore;
class KeysIntoPicker;
class QGridLayout;
class QLabel;
class TypedNumberValidator;
class QLineEdit;

class BillHeaderForm : public QWidget
{
    Q_OBJECT
public:
    BillHeaderForm(BillCommonCore *state, QWidget *parent = nullptr);

    // Shows the record's values; text fields being typed in keep what is typed.
    void refresh();
    QWidget *control(const QString &idKey) const { return m_controls.value(idKey); }
    // The first field, in the order the state declares them, that takes the keyboard now (shown,
    // enabled, a Tab stop); nullptr when none does.
    QWidget *firstInput() const;
    // The field's label (a click on it puts the cursor in the field).
    QLabel *label(const QString &idKey) const;
    // The field's link while the field has one.
    QLabel *link(const QString &idKey) const { return m_links.value(idKey); }
    QLineEdit *textField(const QString &idKey) const;
    // The field's control takes the keyboard while it takes input (shown, enabled): a save
    // refused for it, or a pick that leaves the bill waiting for it.
    bool takeKeyboardTo(const QString &idKey) const;
    // A pick of `field` is over: the keyboard goes on to next() (when it names a shown input)
    // once it is back on the field, and stays wherever the user went in `page` meanwhile.
    void goOnFrom(QWidget *field, QWidget *page, std::function<QWidget *()> next);
    // Where the keyboard goes after a pick that chose something: to the next field the bill has
    // to fill (BillHeaderPicks::fieldsToFill: what the goods wait for, what the save requires,
    // options included), else to the page's resting place (the bar or the goods; none: it
    // stays). `page` is the page the form is on.
    void setGoOn(QWidget *page, std::function<QWidget *()> restingPlace);
    // The first field the bill has to fill that takes the keyboard now (shown, enabled), other
    // than `except`; nullptr when none, or while the bill is not edited.
    QWidget *nextToFill(const QString &except = QString()) const;
    // A pick of `idKey` chose something: the keyboard goes on.
    void goOnAfterPick(const QString &idKey);
    // Where the keyboard stands, and what it has typed there when that is a text field.
    struct KeyboardSpot {
        QPointer<QWidget> widget;
        QString text;
    };
    static KeyboardSpot keyboardSpot();
    // The options read during the pick of `idKey` require a field the bill lacks: the keyboard
    // goes on again, while it still stands where the pick `left` it, with nothing typed there.
    void goOnAgainAfterPick(const QString &idKey, const KeyboardSpot &left);
    // One line per field (the default), or the wide tool block's form: the picked and shown
    // fields side by side as boxes, each text field on a line of its own under them.
    void setFieldsInRow(bool inRow);
    bool fieldsInRow() const { return m_inRow; }
    // The wide block's fields in rows of their own instead (record keys per row, top to bottom;
    // the last field of a row takes what the row has left); a field in none of the rows is not
    // shown in the block. Empty (the default): the one row of boxes above.
    void setBlockRows(const QList<QStringList> &rows);
    // A phone's look of the one-line-per-field form: the fields as tiles on cards, the label at
    // the left and the value at the right with a chevron while a tap picks it, a line between two
    // tiles of a card; the fields named in cardStarts open a new card. A text field other than an
    // amount carries its label above it, without a frame.
    void setTiles(bool tiles, const QStringList &cardStarts = {});
    bool tiles() const { return m_tiles; }
    // A field's chevron on the tiles (nullptr for a text field). It shows while a tap picks the
    // field: a field the page declares Shown for now (locked) has none.
    QLabel *chevron(const QString &idKey) const { return m_chevrons.value(idKey); }
    // The card a field is on (0 for the first), -1 without the tiles.
    int cardOf(const QString &idKey) const;
    // The columns of field pairs the one-line-per-field form has at its width: one on a narrow
    // window, two or three on a wide one, so the fields do not take the height the goods need.
    int columns() const { return m_columns; }
    static int columnsFor(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    // Whether the field has a place in the form as it is arranged now.
    bool placed(const QString &idKey) const;
    // The page the form is on: keys typed on a picker field are held until the keyboard is
    // outside it.
    QWidget *keysOrigin();
    // The page's field for a scan that begins with `first` (its barcode bar, made ready for it),
    // none where the page takes no such scan: then what is typed searches the party's picker.
    QWidget *scanField(QChar first);
    // Where the keyboard goes on to after a pick of `idKey` (goOnAfterPick).
    QWidget *nextAfterPick(const QString &idKey) const;

    BillCommonCore *m_state;
    QPointer<QWidget> m_page;
    std::function<QWidget *()> m_restingPlace;
    // The keys typed on a picker field while its pick is being opened (handed to the pick).
    QPointer<KeysIntoPicker> m_typed;
    QGridLayout *m_layout;
    QMap<QString, QWidget *> m_controls;
    QMap<QString, QWidget *> m_labels;
    QMap<QString, QLabel *> m_links; // the fields' links
    // The text fields' texts as the bill gave them at the last refresh: one the bill changed since
    // (a load, a new bill) is shown even in a field that holds the cursor.
    QMap<QString, QString> m_billTexts;
    // An amount field's figure rule told the page's rule now (the stored figure untouched, or
    // typed over).
    void followAmountRule(const QString &idKey);
    // The figure rules of the amount fields, told the page's rule at every refresh.
    QMap<QString, TypedNumberValidator *> m_amountRules;
    QMap<QString, QWidget *> m_cells;      // a field with a link: the cell of control and link
    QMap<QString, QLabel *> m_chevrons;    // the picked fields' chevrons (tiles only)
    QMap<QString, QWidget *> m_dividers;   // the line above each field (tiles only)
    QStringList m_cardStarts;
    QList<QStringList> m_blockRows;
    bool m_inRow = false;
    bool m_tiles = false;
    bool m_styledAsTiles = false; // labels and text fields carry the tiles' look
    int m_columns = 1;
    QStringList m_arrangedShown; // the shown fields the columns were laid out for
};
