#pragma once
// The configurable chart view "CommonFlChart": a line, bar or pie chart described in JSON, drawn
// from the rows it is given or from a query method of the account-set server, with an optional
// legend. Shows "载入中..." while the query runs and the failure's text (tap: retry) when it fails.
#include "utils/chart/chart_fill.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QStackedLayout;
class QBoxLayout;
class CommonFlChartIndicator;

namespace chart {
class ChartCanvas;
}

class CommonFlChart;

// What the chart view keeps: its rows, configuration and filled chart data, the query state and
// the touched index. A view tree that is rebuilt with the chart in the same place hands the same
// state to the new view, so nothing is loaded again.
struct CommonFlChartState {
    QString queryApi;
    Rows rows;
    Row config = Row::object();
    Row filledData = Row::object();
    QString fillError;     // a configuration the filling could not read
    bool loading = false;
    QString errorText;
    int touchedIndex = -1;
    // The colours given to pie slices without one, by the slice's key: a slice keeps its colour
    // from one reload to the next.
    chart::KeptColours sliceColours;
    bool started = false;  // the first reload ran (the arguments are read only then)
    bool filled = false;   // a filling has been made (before it there is nothing to draw)
    QPointer<CommonFlChart> view; // the view showing this state now
};

class CommonFlChart : public QWidget
{
    Q_OBJECT
public:
    CommonFlChart(const QString &queryApi, Rows data, Row config, QWidget *parent = nullptr);
    explicit CommonFlChart(std::shared_ptr<CommonFlChartState> state, QWidget *parent = nullptr);
    ~CommonFlChart() override;

    // Runs the query when there is one, fills the chart data for the configuration in force and
    // rebuilds the view. Runs when the view is first shown and when the error text is tapped.
    QCoro::Task<void> reload();

    QString queryApi() const { return m_state->queryApi; }
    bool isLoading() const { return m_state->loading; }
    QString errorText() const { return m_state->errorText; }
    const Rows &rows() const { return m_state->rows; }
    const Row &config() const { return m_state->config; }
    const Row &filledChartData() const { return m_state->filledData; }
    int touchedIndex() const { return m_state->touchedIndex; }
    std::shared_ptr<CommonFlChartState> state() const { return m_state; }
    // The configuration's "type"; its "axisFieldMap", "barRodsConfig" and "sectionConfig" (an
    // empty object when absent).
    QString chartType() const;
    Row axisFieldMap() const;
    Row barRodsConfig() const;
    Row sectionConfig() const;

    chart::ChartCanvas *canvas() const { return m_canvas; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *loadingLabel() const { return m_loadingLabel; }
    // The legend entries shown now (empty without a legend).
    QList<CommonFlChartIndicator *> indicators() const { return m_indicators; }
    QWidget *legend() const { return m_legend; }

    // Where pie rows without a colour get theirs (random by default); tests fix it.
    void setColorSource(chart::ColorSource source) { m_colorSource = std::move(source); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Every finished reload (the view shows its result).
    void reloaded();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    static void fill(CommonFlChartState &state, const chart::ColorSource &colorSource);
    void rebuild();
    void rebuildChartPage();
    void updateLegend();
    void setTouchedIndex(int index);
    bool wantsLegend() const;

    std::shared_ptr<CommonFlChartState> m_state;
    chart::ColorSource m_colorSource = chart::randomOpaqueColor;

    QStackedLayout *m_stack = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QWidget *m_chartPage = nullptr;
    chart::ChartCanvas *m_canvas = nullptr;
    QWidget *m_chartSlot = nullptr;
    QWidget *m_legend = nullptr;
    QList<CommonFlChartIndicator *> m_indicators;
    Row m_layoutKey; // the configuration keys the chart page was built for
};

// Builds the view of a "CommonFlChart" node from its properties ("queryApi", "data", "config").
QWidget *createCommonFlChart(const Row &props, QWidget *parent = nullptr);

// Registers the "CommonFlChart" kind with the view interpreter (done once at start-up; calling
// it again is harmless).
void registerCommonFlChart();
