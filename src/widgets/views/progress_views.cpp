/*
 * Draws two indeterminate progress indicators, a turning arc and a bar that sweeps across. Each
 * owns an endless QVariantAnimation whose valueChanged handler stores the current value in a field
 * and asks for a repaint; painting only reads that field. The show and hide events start and stop
 * the animation, so a hidden indicator causes no repaints.
 */
#include "widgets/views/progress_views.h"

#include "widgets/views/view_style.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

BusyIndicator::BusyIndicator(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("busyIndicator"));
    setFixedSize(size, size);
    m_anim = new QVariantAnimation(this);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(360.0);
    m_anim->setDuration(1200);
    // -1 loops until stop(). 0 and 360 degrees paint the same arc, so the restart doesn't show.
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        update();
    });
}

bool BusyIndicator::isSpinning() const { return m_anim->state() == QAbstractAnimation::Running; }

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A ninth of the size but at least 2 pixels: 36 gives 4, 10 gives 2.
    const double stroke = std::max(2.0, m_size / 9.0);
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QPen pen(views::scheme().primary, stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The arc grows and shrinks while it turns.
    const double span = 60 + 200 * (0.5 + 0.5 * std::sin(m_angle * M_PI / 180.0));
    // drawArc counts in sixteenths of a degree, counter-clockwise, so the negated start turns the
    // arc clockwise. The span runs from 60 to 260 degrees: 160 at angle 0, 260 at 90, 60 at 270.
    p.drawArc(r, int(-m_angle * 16), int(span * 16));
}

void BusyIndicator::showEvent(QShowEvent *)
{
    m_anim->start();
}

void BusyIndicator::hideEvent(QHideEvent *)
{
    m_anim->stop();
}

LinearProgressLine::LinearProgressLine(int height, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("linearProgress"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim = new QVariantAnimation(this);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setDuration(1400);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toDouble();
        update();
    });
}

bool LinearProgressLine::isRunning() const { return m_anim->state() == QAbstractAnimation::Running; }

void LinearProgressLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor primary = views::scheme().primary;
    p.fillRect(rect(), views::withOpacity(primary, 0.24));
    const double w = width() * 0.4;
    // The bar enters from beyond the left edge and leaves past the right one, which hides the
    // restart. At width 100 it is 40 wide and x runs from -40 to 100, with 30 at phase 0.5.
    const double x = -w + (width() + w) * m_phase;
    p.fillRect(QRectF(x, 0, w, height()), primary);
}

void LinearProgressLine::showEvent(QShowEvent *) { m_anim->start(); }

void LinearProgressLine::hideEvent(QHideEvent *) { m_anim->stop(); }
