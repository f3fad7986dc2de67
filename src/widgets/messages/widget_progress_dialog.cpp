#include "widgets/messages/widget_progress_dialog.h"
#include "widgets/controls/control_support.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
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
    m_percent->setText(QStringLiteral("%1/100").arg(std::clamp(percent, 0, 100)));
}

QString ProgressDialogWidget::percentText() const { return m_percent->text(); }

void ProgressDialogWidget::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void WidgetProgressDialog::install(QWidget *host)
{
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
    m_dialog->m_closing = true;
    m_dialog->close();
    m_dialog->deleteLater();
    m_dialog = nullptr;
}
