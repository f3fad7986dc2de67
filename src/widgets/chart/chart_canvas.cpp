/*
 * Turns filled chart data and its configuration into a typed chart, lays that out for the widget's
 * size, paints it and maps the mouse to touches. Data moves from setChart into m_target, reaches
 * m_shown at once or through interpolated frames, and chartLayout turns m_shown into drawing
 * operations. That layout is cached, so whatever changes data, size, theme or highlight sets
 * m_layoutDirty and the next caller rebuilds it. Painting and hit testing share the cached layout,
 * so a touch is judged against the frame on show.
 */
#include "widgets/chart/chart_canvas.h"

#include "widgets/chart/chart_painter.h"

#include "utils/theme/theme_util.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace chart {

namespace {

constexpr int kLongPressMs = 500;

QColor errorColor()
{
    return ThemeUtil::currentThemeColorScheme().error;
}

} // namespace

ChartCanvas::ChartCanvas(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and hovering would highlight
    // nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_anim.setDuration(150);
    m_anim.setEasingCurve(QEasingCurve::Linear);
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        // std::get throws when the variant holds another alternative, so a tick is dropped unless
        // both ends are the same kind of chart. With linear easing, the tick at 75 of 150 ms gives
        // t = 0.5.
        if (m_from.index() != m_target.index())
            return;
        if (auto *a = std::get_if<LineChartData>(&m_from))
            m_shown = lerp(*a, std::get<LineChartData>(m_target), t);
        else if (auto *b = std::get_if<BarChartData>(&m_from))
            m_shown = lerp(*b, std::get<BarChartData>(m_target), t);
        else if (auto *p = std::get_if<PieChartData>(&m_from))
            m_shown = lerp(*p, std::get<PieChartData>(m_target), t);
        m_layoutDirty = true;
        update();
    });
    connect(&m_anim, &QVariantAnimation::finished, this, [this] {
        m_shown = m_target;
        m_from = std::monostate{};
        m_layoutDirty = true;
        update();
    });
}

void ChartCanvas::setChart(const Row &filledData, const Row &config, int touchedIndex)
{
    const ChartKind kind = chartKindOf(config);
    // An empty m_shown never counts as unchanged, so a configuration that failed to read is read
    // again even when the same arguments return.
    if (kind == m_kind && touchedIndex == m_touchedIndex && filledData == m_filled && config == m_config
        && m_shown.index() != 0)
        return;
    m_filled = filledData;
    m_config = config;
    m_touchedIndex = touchedIndex;
    m_formatError.clear();
    Data next;
    try {
        const ReadContext ctx = readContext(config, touchedIndex);
        switch (kind) {
        case ChartKind::Line: next = readLineChart(filledData, ctx); break;
        case ChartKind::Bar: next = readBarChart(filledData, ctx); break;
        case ChartKind::Pie: next = readPieChart(filledData, ctx); break;
        case ChartKind::None: break;
        }
    } catch (const FormatError &e) {
        m_formatError = e.message();
        // The empty target rules out animation and clears m_shown below, while m_kind still takes
        // the configuration's kind.
        next = std::monostate{};
    }
    // A change of what is drawn animates; the first chart simply appears.
    auto hasContent = [](const Data &data) {
        if (auto *l = std::get_if<LineChartData>(&data))
            return !l->series.empty();
        if (auto *b = std::get_if<BarChartData>(&data))
            return !b->groups.empty();
        if (auto *p = std::get_if<PieChartData>(&data))
            return !p->sections.empty();
        return false;
    };
    // Only charts of one kind can be interpolated, so going from line to bar switches at once, as
    // does a hidden widget or a shown chart without series, groups or sections.
    const bool animate = m_animated && isVisible() && next.index() != 0 && m_shown.index() == next.index() && hasContent(m_shown);
    m_kind = kind;
    m_anim.stop();
    m_target = std::move(next);
    if (animate) {
        // Starting from m_shown rather than the old target keeps an interrupted change smooth: new
        // data 75 ms into a run continues from the half-way frame. It is set before start()
        // because ticks read it.
        m_from = m_shown;
        m_anim.start();
    } else {
        m_shown = m_target;
        m_from = std::monostate{};
    }
    m_layoutDirty = true;
    update();
}

// Empties all three chart states, so the next setChart is never taken as unchanged and appears
// without animation.
void ChartCanvas::showFormatError(const QString &message)
{
    m_anim.stop();
    m_kind = ChartKind::None;
    m_filled = Row();
    m_config = Row();
    m_target = m_shown = m_from = std::monostate{};
    m_formatError = message;
    m_layoutDirty = true;
    update();
}

ChartTheme ChartCanvas::chartTheme() const
{
    // The window colour's lightness runs from 0 to 255; 40 picks the dark theme, 200 the light
    // one.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    ChartTheme t = dark ? ChartTheme::darkTheme(font()) : ChartTheme::light(font());
    t.text = palette().color(QPalette::WindowText);
    return t;
}

// Returns a reference to the cached member, whose content is replaced by the next rebuild, so
// callers should not keep it across changes.
const ChartLayout &ChartCanvas::chartLayout()
{
    if (!m_layoutDirty && m_layout.bounds.size() == QSizeF(size()))
        return m_layout;
    LayoutInput in;
    in.size = QSizeF(size());
    in.theme = chartTheme();
    in.interaction = m_interaction;
    if (auto *l = std::get_if<LineChartData>(&m_shown))
        m_layout = layoutLineChart(*l, in);
    else if (auto *b = std::get_if<BarChartData>(&m_shown))
        m_layout = layoutBarChart(*b, in);
    else if (auto *p = std::get_if<PieChartData>(&m_shown))
        m_layout = layoutPieChart(*p, in);
    else {
        m_layout = ChartLayout{};
        m_layout.bounds = QRectF(QPointF(0, 0), in.size);
    }
    m_layoutDirty = false;
    return m_layout;
}

void ChartCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A message takes precedence over any layout and is wrapped inside an 8 pixel margin.
    if (!m_formatError.isEmpty()) {
        p.setPen(errorColor());
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_formatError);
        return;
    }
    paintChartLayout(p, chartLayout());
}

void ChartCanvas::resizeEvent(QResizeEvent *event)
{
    m_layoutDirty = true;
    QWidget::resizeEvent(event);
}

void ChartCanvas::changeEvent(QEvent *event)
{
    // Palette and font feed chartTheme, so a cached layout would keep the old colours and text
    // sizes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        m_layoutDirty = true;
        update();
    }
    QWidget::changeEvent(event);
}

// Passes on changes only: touches on 1, 1, 2 emit 1 and 2. m_lastReported starts at -2, so even a
// first -1 goes out, and it is stored before emitting so that a slot leading back here with the
// same index does not emit again.
void ChartCanvas::report(int index)
{
    if (index == m_lastReported)
        return;
    m_lastReported = index;
    Q_EMIT touched(index);
}

void ChartCanvas::touchAt(QPointF pos)
{
    const ChartLayout &l = chartLayout();
    // Touch settings come from m_target, which holds the same kind of chart as m_shown, also
    // during an animation.
    if (auto *pie = std::get_if<PieChartData>(&m_target)) {
        if (!pie->touchEnabled || !pie->reportsTouches)
            return;
        report(pieSectionAt(l, pos));
    } else if (auto *bar = std::get_if<BarChartData>(&m_target)) {
        if (!bar->touch.enabled)
            return;
        const auto [group, rod] = barRodAt(l, *bar, pos);
        if (group != m_interaction.barGroup || rod != m_interaction.barRod) {
            m_interaction.barGroup = group;
            m_interaction.barRod = rod;
            m_layoutDirty = true;
            update();
        }
        // Highlighting works without a configured touch; only the signal depends on it. Reporting
        // comes last because a slot may call setChart, which replaces the data that bar points
        // into.
        if (bar->touch.configured)
            report(group);
    } else if (auto *line = std::get_if<LineChartData>(&m_target)) {
        // Line charts only highlight spots and never emit touched.
        if (!line->touch.enabled)
            return;
        auto spots = lineSpotsAt(l, *line, pos);
        if (spots != m_interaction.lineSpots) {
            m_interaction.lineSpots = std::move(spots);
            m_layoutDirty = true;
            update();
        }
    }
}

void ChartCanvas::touchEnds()
{
    // Rebuilds the layout only if something was highlighted; the -1 below is sent regardless, and
    // report drops repeats.
    if (!m_interaction.lineSpots.empty() || m_interaction.barGroup >= 0) {
        m_interaction = Interaction{};
        m_layoutDirty = true;
        update();
    }
    if (auto *pie = std::get_if<PieChartData>(&m_target)) {
        if (pie->touchEnabled && pie->reportsTouches)
            report(-1);
    } else if (auto *bar = std::get_if<BarChartData>(&m_target)) {
        if (bar->touch.enabled && bar->touch.configured)
            report(-1);
    }
}

void ChartCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Once the distance is reached the press stays a drag, even if the pointer returns. With a
    // drag distance of 10, moving 6 across and 4 down is enough.
    if (m_pressed && !m_dragging
        && (event->position() - m_pressPos).manhattanLength() >= QApplication::styleHints()->startDragDistance())
        m_dragging = true;
    touchAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void ChartCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragging = false;
        m_pressPos = event->position();
        m_pressTime.start();
        touchAt(event->position());
    }
    QWidget::mousePressEvent(event);
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        // Exactly 500 ms already counts as long; 499 ms without a drag is still a tap.
        const bool longPress = m_pressTime.isValid() && m_pressTime.elapsed() >= kLongPressMs;
        if (m_dragging || longPress) {
            // A drag or a long press ends: nothing stays touched.
            m_dragging = false;
            touchEnds();
        } else {
            touchAt(event->position()); // a tap: the tapped section or group stays touched
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void ChartCanvas::leaveEvent(QEvent *event)
{
    // Forgetting the press means a release arriving after this is not taken for a tap.
    m_pressed = false;
    m_dragging = false;
    touchEnds();
    QWidget::leaveEvent(event);
}

} // namespace chart
