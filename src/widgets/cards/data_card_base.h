#pragma once
// What every dashboard card shares: its settings from the card settings map, the title row
// (help, refresh, fold arrow), the body (error: a tap retries; "载入中..."; the figures), the
// load after the first show and the rule that only the newest reply is applied. A card adds its
// model (read from the reply, raising on a wrong type) and its figures.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QColor>
#include <QCoroTask>
#include <QFrame>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

struct DataCardSettings {
    QString title;
    QString helpText;
    bool reloadIcon = false;
    bool reloadWhenTapTitle = true;
    std::optional<QColor> color;
    std::optional<QColor> titleColor;
    std::optional<QColor> errorTextColor;
    QString queryApi;
    Row queryParams;           // null: the request has no body
    Row data;                  // the figures when queryApi is empty
    Row onTap;                 // {"route", "arguments"} or null
    bool isAll = false;
    bool canFold = false;
    double errorHeight = 120;  // height of the band that shows the error text

    // Reads the common keys; a key of the wrong type raises AppError.
    static DataCardSettings fromJson(const Row &settings);
};

class DataCardBase : public QFrame
{
    Q_OBJECT
public:
    // `filter`: the report header's choices; "display_mode" "fold" starts the card folded.
    DataCardBase(DataCardSettings settings, const Row &filter = Row::object(), QWidget *parent = nullptr);

    // Loads the figures; the newest call decides what is shown. Nothing is loaded when the
    // card has no queryApi (the given data is shown instead).
    QCoro::Task<void> reloadData();
    // A tap on the card: retries after a failure, else runs the settings' onTap.
    void onTap();

    const DataCardSettings &settings() const { return m_settings; }
    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool isFolded() const { return m_folded; }
    // Folds or unfolds in place: the two forms of the figures are kept once built, so a refold
    // only switches which one shows (nothing is built again until the figures change).
    void setFolded(bool folded);
    // Folds as the report header's "display_mode" says ("fold" folds), as at construction.
    void applyDisplayMode(const Row &filter);
    // Builds the form of the figures that is not shown (hidden, styled), so that the next refold
    // only switches forms; a page does it while it is idle. False when there was nothing to build:
    // the card does not fold, shows no figures (an error, loading) or has both forms.
    bool prepareOtherForm();
    // Whether a refold now would build nothing.
    bool hasOtherForm() const;
    // The request body of the next load (the card may add to the settings' queryParams).
    virtual Row requestBody() const { return m_settings.queryParams; }

Q_SIGNALS:
    // Each applied outcome (figures or failure) and each change of what is shown.
    void stateChanged();
    // The user folded or unfolded the card (its title row or its arrow).
    void foldToggled(bool folded);

protected:
    // Reads the reply data into the card's model; throws on a wrong type.
    virtual void applyData(const Row &data) = 0;
    // Back to the all-zero model after a failure.
    virtual void applyEmpty() = 0;
    // The figures (unfolded) and, for foldable cards, the one-line summary.
    virtual QWidget *buildFigures() = 0;
    virtual QWidget *buildFolded() { return nullptr; }
    // Controls placed in the title row after the title (a class selector).
    virtual void addTitleControls(QHBoxLayout *) {}
    // The title row's text (the settings' title unless the card derives it from its figures).
    virtual QString displayTitle() const { return m_settings.title; }
    // Whether the load starts at construction instead of after the first show.
    virtual bool loadAtOnce() const { return false; }
    // Whether the figures come whole with the card (no queryApi, nothing read from a reply): the
    // card then never builds its figures again for a load.
    virtual bool figuresGiven() const { return false; }

    // The figures (or the error or loading text) are built anew for a changed model.
    void rebuild();
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Builds the title row and the first body; each card calls it at the end of its constructor.
    void init();
    QWidget *titleRow() const { return m_titleRow; }
    void startLoad();

private:
    void buildFrame();
    void tapTitle();
    void toggleFold();
    void refold();
    void dropBody(QWidget *&body);
    void showBody(QWidget *body);

    DataCardSettings m_settings;
    bool m_loading = false;
    bool m_folded = false;
    bool m_started = false;
    QString m_errorText;
    quint64 m_generation = 0;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_titleRow = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_foldButton = nullptr;
    QWidget *m_body = nullptr;        // the body shown
    QWidget *m_foldedBody = nullptr;  // the two forms of the figures, each once built
    QWidget *m_figuresBody = nullptr;
    bool m_noFoldedForm = false;      // buildFolded gave nothing: folded shows the figures
protected:
    // The card's own waits (its reads, its pickers) end with the card.
    const OwnLife life{this};
};

// Title-row help icon (a tap shows the text in "提示信息"/"确定") and the change arrow of a
// comparison figure (none for 0).
QToolButton *cardHelpButton(const QString &helpText, QWidget *parent);
QString changeArrow(double value);
// Opens settings' "onTap" {"route", "arguments"} without waiting.
void runCardTap(const Row &onTap);
