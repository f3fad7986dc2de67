/*
 * Caps a line edit's length and lays a counter over its right end as the cap comes near. Each text
 * change runs one refresh, which rewrites the counter, shows or hides it and has the placer lay it
 * out; a resize of the field lays it out again. Counter and placer are children of the field and
 * go with it.
 */
#include "widgets/controls/length_limit.h"

#include "utils/messages/message_util.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QObject>

namespace ctl {

namespace {

// Keeps the counter at the field's right end, inside its frame.
class CounterPlacer : public QObject
{
public:
    CounterPlacer(QLineEdit *edit, QLabel *counter) : QObject(edit), m_edit(edit), m_counter(counter)
    {
        edit->installEventFilter(this);
    }
    void place()
    {
        m_counter->adjustSize();
        const int w = m_counter->sizeHint().width();
        m_counter->setGeometry(m_edit->width() - w - 6, 0, w, m_edit->height());
        m_edit->setTextMargins(0, 0, m_counter->isVisible() ? w + 6 : 0, 0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_edit;
    QLabel *m_counter;
};

} // namespace

void limitLength(QLineEdit *edit, int maxLength, const QString &fieldName)
{
    edit->setMaxLength(maxLength);
    auto *counter = new QLabel(edit);
    counter->setObjectName(QStringLiteral("lengthCounter"));
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    counter->hide();
    auto *placer = new CounterPlacer(edit, counter);
    auto refresh = [edit, counter, placer, maxLength](const QString &text) {
        const int n = int(text.size());
        // Nine tenths without fractions: with a most of 200, 179 characters give 1790 against 1800
        // and stay uncounted, 180 show.
        const bool shown = n * 10 >= maxLength * 9;
        counter->setText(QStringLiteral("%1/%2").arg(n).arg(maxLength));
        counter->setStyleSheet(n >= maxLength ? QStringLiteral("color:#d32f2f;") : QStringLiteral("color:palette(mid);"));
        // Set before place(), which reserves the text margin just for a counter that is visible.
        counter->setVisible(shown && edit->isEnabled());
        placer->place();
    };
    QObject::connect(edit, &QLineEdit::textChanged, counter, refresh);
    // A key at the most, or a paste cut to it.
    QObject::connect(edit, &QLineEdit::inputRejected, counter, [edit, maxLength, fieldName] {
        // A line edit also rejects input for other reasons, such as a validator, so the message
        // needs a full field.
        if (edit->text().size() >= maxLength)
            MessageUtil::showToast(QStringLiteral("%1最多%2个字，超出的部分未录入").arg(fieldName).arg(maxLength));
    });
    refresh(edit->text());
}

} // namespace ctl
