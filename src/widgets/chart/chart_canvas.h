#pragma once
// The drawn chart: reads the filled chart data, keeps the layout model for its size, paints it,
// animates between successive charts (150 ms, linear) and turns mouse input into touches.
#include "utils/chart/chart_layout.h"

#include <QElapsedTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <variant>

namespace chart {

class ChartCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ChartCanvas(QWidget *parent = nullptr);

    // Reads the chart data for the configuration (its "type" picks the reader) and the touched
    // index, and shows it; a change from the chart shown before is animated.
    void setChart(const Row &filledData, const Row &config, int touchedIndex);
    // Shows why a configuration cannot be drawn, instead of a chart.
    void showFormatError(const QString &message);
    void setAnimated(bool animated) { m_animated = animated; }

    ChartKind kind() const { return m_kind; }
    // A configuration that breaks the chart format: its message (shown instead of the chart).
    QString formatError() const { return m_formatError; }
    const ChartLayout &chartLayout();
    const Interaction &interaction() const { return m_interaction; }
    bool isAnimating() const { return m_anim.state() == QAbstractAnimation::Running; }

    // The theme the chart is drawn in, taken from the widget's palette and font.
    ChartTheme chartTheme() const;

    QSize sizeHint() const override { return QSize(360, 240); }
    QSize minimumSizeHint() const override { return QSize(60, 40); }

Q_SIGNALS:
    // A touch on a pie section or bar group (-1: none) of a chart that reports its touches.
    void touched(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    using Data = std::variant<std::monostate, LineChartData, BarChartData, PieChartData>;
    void touchAt(QPointF pos);
    void touchEnds();
    void report(int index);

    ChartKind m_kind = ChartKind::None;
    Row m_filled;
    Row m_config;
    int m_touchedIndex = -1;
    QString m_formatError;
    Data m_target, m_shown, m_from;
    QVariantAnimation m_anim;
    bool m_animated = true;
    ChartLayout m_layout;
    bool m_layoutDirty = true;
    Interaction m_interaction;
    int m_lastReported = -2;
    QPointF m_pressPos;
    QElapsedTimer m_pressTime;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace chart
