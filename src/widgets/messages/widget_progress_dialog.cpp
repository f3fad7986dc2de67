/*
 * Shows one modal wait dialog with a text and a count, and lets it give way to sheets that open on
 * its parent. The static adapter creates the dialog in open() and drops it in close(), so state
 * such as the list of earlier sheets lasts for one wait. The first show records the sheets already
 * visible and starts watching the parent. Child events there queue followQuestions(), which
 * compares the sheets visible now with that record and hides or shows the dialog.
 */
#include "widgets/messages/widget_progress_dialog.h"
#include "widgets/controls/control_support.h"
#include "widgets/messages/dialog_sheet.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

ProgressDialogWidget::ProgressDialogWidget(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("progressDialog"));
    setModal(true);
    ctl::markWaitWindow(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *v = new QVBoxLayout(this);
    m_spinner = new QProgressBar;
    m_spinner->setRange(0, 0); // busy
    m_spinner->setTextVisible(false);
    m_text = new QLabel;
    m_text->setAlignment(Qt::AlignCenter);
    m_percent = new QLabel(QStringLiteral("0/100"));
    m_percent->setAlignment(Qt::AlignCenter);
    v->addWidget(m_spinner);
    v->addWidget(m_text);
    v->addWidget(m_percent);
    setMinimumWidth(220);
}

void ProgressDialogWidget::setText(const QString &text) { m_text->setText(text); }

void ProgressDialogWidget::setPercent(int percent)
{
    // Out-of-range values are pinned: 130 reads "100/100" and -5 reads "0/100".
    m_percent->setText(QStringLiteral("%1/100").arg(std::clamp(percent, 0, 100)));
}

QString ProgressDialogWidget::percentText() const { return m_percent->text(); }

void ProgressDialogWidget::closeEvent(QCloseEvent *event)
{
    // Only WidgetProgressDialog::close() sets m_closing, so a close request from the window system
    // is refused.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void ProgressDialogWidget::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QWidget *over = parentWidget();
    // m_watching keeps the record to the first show: when followQuestions() shows the dialog
    // again, m_aside is already false and would not stop a second one.
    if (m_aside || !over || m_watching)
        return;
    m_watching = true;
    m_before.clear();
    for (DialogSheet *sheet : over->findChildren<DialogSheet *>(Qt::FindDirectChildrenOnly))
        if (sheet->isVisible())
            m_before << sheet;
    over->installEventFilter(this);
}

bool ProgressDialogWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A sheet is polished as it first shows and removed as it goes; decided once the event
    // loop is back, when a new one is whole and shown.
    if (watched == parentWidget() && (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildRemoved))
        QMetaObject::invokeMethod(this, &ProgressDialogWidget::followQuestions, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

bool ProgressDialogWidget::questionAsked() const
{
    const QWidget *over = parentWidget();
    if (!over)
        return false;
    for (DialogSheet *sheet : over->findChildren<DialogSheet *>(Qt::FindDirectChildrenOnly))
        if (sheet->isVisible() && !m_before.contains(QPointer<QWidget>(sheet)))
            return true;
    return false;
}

void ProgressDialogWidget::followQuestions()
{
    // A call queued before close() can still arrive before the deferred deletion, and must not
    // show the dialog again.
    if (m_closing)
        return;
    const bool asked = questionAsked();
    if (asked == m_aside)
        return;
    m_aside = asked;
    if (asked) {
        hide();
        // The window takes the keyboard back, where the sheet put its focus.
        if (QWidget *over = parentWidget(); over && over->window()->isVisible())
            over->window()->activateWindow();
    } else {
        show();
        raise();
        activateWindow();
    }
}

void WidgetProgressDialog::install(QWidget *host)
{
    // One adapter serves the whole process; a later install only changes the host, which the next
    // newly created dialog takes as parent.
    static WidgetProgressDialog dialog(nullptr);
    dialog.m_host = host;
    ProgressDialog::install(&dialog);
}

void WidgetProgressDialog::open(const QString &text)
{
    if (!m_dialog)
        m_dialog = new ProgressDialogWidget(m_host);
    m_dialog->setText(text);
    m_dialog->setPercent(0);
    m_dialog->show();
}

void WidgetProgressDialog::setPercent(int percent)
{
    if (m_dialog)
        m_dialog->setPercent(percent);
}

void WidgetProgressDialog::close()
{
    if (!m_dialog)
        return;
    // Set before close(), or closeEvent() would ignore the request.
    m_dialog->m_closing = true;
    m_dialog->close();
    m_dialog->deleteLater();
    m_dialog = nullptr;
}
