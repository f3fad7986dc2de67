#pragma once
// Screen services for tests: they record every toast, loading indicator, dialog and sound, and
// answer dialogs from a script. Declare a RecordingUi in a test (it installs all three and
// uninstalls them when it goes):
//
//     RecordingUi ui;
//     ui.dialogs.script(DialogAnswer::okay());                 // the next dialog: "确定"
//     ui.dialogs.script(DialogAnswer::input("12.5"));          // the next: type 12.5, then OK
//     ... run the logic ...
//     EXPECT_EQ(ui.dialogs.calls().at(0).kind, "confirm");
//     EXPECT_EQ(ui.dialogs.calls().at(0).text, "确定要删除[A1]吗？");
//     EXPECT_EQ(ui.overlay.toasts(), QStringList{"保存成功"});
//
// A dialog without a scripted answer is closed without OK (it completes with false).
#include "utils/messages/dialogs.h"
#include "utils/messages/overlay.h"
#include "utils/messages/sounds.h"
#include "utils/messages/stoppable_wait.h"

#include <QDateTime>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

class RecordingOverlay : public Overlay
{
public:
    struct Call {
        QString kind; // "showLoading", "hideLoading", "showToast", "hideToast"
        QString text;
        QString cancelText; // the way out a loading indicator offered with it (none: empty)
        qint64 atMs = QDateTime::currentMSecsSinceEpoch();
    };

    RecordingOverlay() { Overlay::install(this); }
    ~RecordingOverlay() override
    {
        if (Overlay::instance() == this)
            Overlay::install(nullptr);
    }

    void showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel) override
    {
        record(text);
        m_calls.back().cancelText = cancelText;
        m_cancelText = cancelText;
        m_onCancel = onCancel;
        if (m_shownOn)
            showLoadingOn(*m_shownOn, text, cancelText, std::move(onCancel));
    }
    void hideLoading() override
    {
        m_calls.push_back({QStringLiteral("hideLoading"), {}, {}, QDateTime::currentMSecsSinceEpoch()});
        m_loading = false;
        m_onCancel = nullptr;
        if (m_shownOn)
            hideLoadingOn(*m_shownOn);
    }
    // While it lives, everything is also shown on `real` (the widgets a user sees), so a test
    // reads the screen and the record of what it showed, with times, side by side: a look at the
    // screen after a wait comes late on a busy computer and may miss a text that a timer replaced.
    class ShowingOn
    {
    public:
        ShowingOn(RecordingOverlay &recorder, Overlay &real) : m_recorder(recorder) { m_recorder.m_shownOn = &real; }
        ~ShowingOn() { m_recorder.m_shownOn = nullptr; }
        ShowingOn(const ShowingOn &) = delete;
        ShowingOn &operator=(const ShowingOn &) = delete;

    private:
        RecordingOverlay &m_recorder;
    };
    // Whether the loading indicator showed each of `shown` (a text and the way out it offered, ""
    // for none) in this order, other loadings between them allowed.
    bool showedInOrder(const std::vector<std::pair<QString, QString>> &shown) const
    {
        size_t next = 0;
        for (const Call &c : m_calls)
            if (next < shown.size() && c.kind == QLatin1String("showLoading") && c.text == shown[next].first
                && c.cancelText == shown[next].second)
                ++next;
        return next == shown.size();
    }
    // Whether the loading indicator showed each of `texts` in this order, whatever way out it
    // offered with each (a busy computer may have reached a write's delay before a later one),
    // other loadings between them allowed.
    bool showedTextsInOrder(const QStringList &texts) const
    {
        qsizetype next = 0;
        for (const Call &c : m_calls)
            if (next < texts.size() && c.kind == QLatin1String("showLoading") && c.text == texts[next])
                ++next;
        return next == texts.size();
    }
    // The loading indicator's texts so far, for a failure's message.
    QString loadingsText() const
    {
        QStringList out;
        for (const Call &c : m_calls)
            if (c.kind == QLatin1String("showLoading"))
                out << c.text + (c.cancelText.isEmpty() ? QString() : QStringLiteral(" [") + c.cancelText + QLatin1Char(']'));
        return out.join(QLatin1Char('|'));
    }
    // The way out the loading indicator offers now (none: empty). A test stops it where the user
    // does, on a mask that shows it (common/window_mask.h), never through this record.
    QString loadingCancelText() const { return m_onCancel ? m_cancelText : QString(); }
    void showToast(const QString &text) override
    {
        m_calls.push_back({QStringLiteral("showToast"), text, {}, QDateTime::currentMSecsSinceEpoch()});
        m_toasts.append(text);
        if (m_shownOn)
            m_shownOn->showToast(text);
    }

    void hideToast() override
    {
        m_calls.push_back({QStringLiteral("hideToast"), {}, {}, QDateTime::currentMSecsSinceEpoch()});
        if (m_shownOn)
            m_shownOn->hideToast();
    }

    const std::vector<Call> &calls() const { return m_calls; }
    // Every toast text so far, oldest first.
    const QStringList &toasts() const { return m_toasts; }
    bool isLoadingVisible() const { return m_loading; }
    QString loadingText() const { return m_loadingText; }
    void clear()
    {
        m_calls.clear();
        m_toasts.clear();
    }

private:
    void record(const QString &text)
    {
        m_calls.push_back({QStringLiteral("showLoading"), text, {}, QDateTime::currentMSecsSinceEpoch()});
        m_loading = true;
        m_loadingText = text;
        m_onCancel = nullptr;
    }

    Overlay *m_shownOn = nullptr;
    std::vector<Call> m_calls;
    QStringList m_toasts;
    bool m_loading = false;
    QString m_loadingText;
    QString m_cancelText;
    std::function<void()> m_onCancel;
};

// What the scripted user does in the next dialog.
struct DialogAnswer {
    bool ok = false;                   // presses OK (true) or closes it another way (false)
    std::optional<QString> text;       // input dialogs: the text typed before OK (else the initial text)
    std::optional<size_t> select;      // batch input: the item chosen before OK (else the first)
    std::vector<size_t> toggles;       // multiple choice: the rows tapped, in order, before the answer
    QString link;                      // privacy policy: a link tapped first ("terms" or "privacy")
    bool extra = false;                // base dialogs whose extra button answers: that button

    static DialogAnswer okay() { return {true, {}, {}, {}, {}}; }
    static DialogAnswer cancel() { return {false, {}, {}, {}, {}}; }
    static DialogAnswer input(QString text) { return {true, std::move(text), {}, {}, {}}; }
    static DialogAnswer choose(size_t index, QString text) { return {true, std::move(text), index, {}, {}}; }
    static DialogAnswer tap(std::vector<size_t> rows, bool ok) { return {ok, {}, {}, std::move(rows), {}}; }
    static DialogAnswer followLink(QString link) { return {false, {}, {}, {}, std::move(link)}; }
    static DialogAnswer pressExtra() { return {false, {}, {}, {}, {}, true}; }
};

class RecordingDialogs : public Dialogs
{
public:
    struct Call {
        // "base", "text", "onlyText", "confirm", "privacyPolicy", "input", "releaseNote",
        // "dropdown", "multiCheck", "signIn"
        QString kind;
        QString text;        // the text shown (base dialogs with a text, text, confirm); input: initial text
        QString title;
        QString okText;
        QString cancelText;
        bool barrierDismissible = false;
        bool cancelIsDefault = false; // Enter takes 取消 (a question that cannot be undone)
        QString extraText;            // base dialogs: the button that acts and leaves it open
        InputDialogOptions input; // input dialogs
        Rows items;               // release notes, batch-input items, check items (as given)
        std::vector<Row> okValues; // what each OK handed to the dialog's OK action
    };

    RecordingDialogs() { Dialogs::install(this); }
    ~RecordingDialogs() override
    {
        if (Dialogs::instance() == this)
            Dialogs::install(nullptr);
    }

    // Answers are used in order, one per OK or close; an OK action that yields false keeps the
    // dialog open for the next answer.
    void script(DialogAnswer answer) { m_answers.push_back(std::move(answer)); }
    // Called when a dialog opens (before it is answered).
    std::function<void(const Call &)> onOpen;

    const std::vector<Call> &calls() const { return m_calls; }
    // The words of the text dialogs ("提示信息") shown, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &c : m_calls)
            if (c.kind == QLatin1String("text"))
                out << c.text;
        return out;
    }
    std::vector<QString> kinds() const
    {
        std::vector<QString> k;
        for (const auto &c : m_calls)
            k.push_back(c.kind);
        return k;
    }
    void clear() { m_calls.clear(); }

    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options) override
    {
        Call c = open(QStringLiteral("base"), content.text, title, okText);
        c.cancelText = options.canCancel ? options.cancelText : QString();
        c.barrierDismissible = options.barrierDismissible;
        c.cancelIsDefault = options.canCancel && options.cancelIsDefault;
        c.extraText = options.extraText;
        const DialogAnswer answer = next();
        // The extra button that answers: it notes its choice and closes the dialog.
        if (answer.extra && options.extraAnswers && options.onExtra)
            options.onExtra();
        co_return record(std::move(c), answer.ok);
    }
    QCoro::Task<bool> showTextDialog(QString text, TextDialogOptions options) override
    {
        Call c = open(QStringLiteral("text"), text, options.title, options.okText);
        c.barrierDismissible = options.barrierDismissible;
        co_return record(std::move(c), next().ok);
    }
    QCoro::Task<bool> showOnlyTextDialog(QString text) override
    {
        Call c = open(QStringLiteral("onlyText"), text, {}, {});
        c.barrierDismissible = true;
        co_return record(std::move(c), next().ok);
    }
    QCoro::Task<bool> showConfirmDialog(QString text) override
    {
        Call c = open(QStringLiteral("confirm"), text, QStringLiteral("提示信息"), QStringLiteral("确定"));
        c.cancelText = QStringLiteral("取消");
        co_return record(std::move(c), next().ok);
    }
    QCoro::Task<bool> showRiskyConfirmDialog(QString text) override
    {
        Call c = open(QStringLiteral("confirm"), text, QStringLiteral("提示信息"), QStringLiteral("确定"));
        c.cancelText = QStringLiteral("取消");
        c.cancelIsDefault = true;
        co_return record(std::move(c), next().ok);
    }
    QCoro::Task<bool> showPrivacyPolicyDialog(std::function<QCoro::Task<void>(QString link)> openLink) override
    {
        Call c = open(QStringLiteral("privacyPolicy"), {}, QStringLiteral("用户协议与隐私政策"), QStringLiteral("同意"));
        c.cancelText = QStringLiteral("不同意");
        const size_t index = m_calls.size();
        m_calls.push_back(c);
        for (;;) {
            const DialogAnswer a = next();
            if (a.link.isEmpty())
                co_return a.ok;
            m_calls[index].okValues.push_back(Row(toStd(a.link)));
            if (openLink)
                co_await openLink(a.link);
        }
    }
    QCoro::Task<bool> showInputDialog(QString initialText, TextOkAction onOk, QString title, InputDialogOptions options) override
    {
        Call c = open(QStringLiteral("input"), initialText, title, options.okText);
        c.cancelText = options.cancelText;
        c.barrierDismissible = options.barrierDismissible;
        c.input = options;
        co_return co_await answerText(std::move(c), initialText, std::move(onOk));
    }
    // The sign-in over the page: `text` is the user code filled in; an OK answer's text is the
    // password typed (the user code stays as filled in).
    QCoro::Task<bool> showSignInDialog(QString userCode, QString reason, SignInAction onOk, CancelToken until = {}) override
    {
        Q_UNUSED(until); // answered at once, by the script
        Call c = open(QStringLiteral("signIn"), userCode, QStringLiteral("重新登录"), QStringLiteral("登录"));
        c.cancelText = QStringLiteral("取消");
        c.items = Rows{Row(toStd(reason))};
        TextOkAction withCode;
        if (onOk)
            withCode = [onOk, userCode](QString password, WaitSteps) { return onOk(userCode, password); };
        co_return co_await answerText(std::move(c), QString(), std::move(withCode));
    }
    QCoro::Task<bool> showReleaseNoteDialog(Rows notes) override
    {
        Call c = open(QStringLiteral("releaseNote"), {}, QStringLiteral("发现新版本"), QStringLiteral("更新"));
        c.cancelText = QStringLiteral("取消");
        c.items = std::move(notes);
        co_return record(std::move(c), next().ok);
    }
    QCoro::Task<bool> showDropdownDialog(Rows items, RowOkAction onOk) override
    {
        Call c = open(QStringLiteral("dropdown"), {}, QStringLiteral("批量修改数据"), QStringLiteral("确定"));
        c.cancelText = QStringLiteral("取消");
        c.items = items;
        const size_t index = m_calls.size();
        m_calls.push_back(c);
        size_t selected = 0;
        for (;;) {
            const DialogAnswer a = next();
            if (a.select && *a.select < items.size())
                selected = *a.select;
            if (!a.ok)
                co_return false;
            Row value = Row::object();
            value["id"] = rowValue(items[selected], "id");
            value["value"] = toStd(a.text.value_or(rowText(items[0], "value")));
            m_calls[index].okValues.push_back(value);
            if (!onOk || co_await onOk(value, unwaited()))
                co_return true;
        }
    }
    QCoro::Task<bool> showMultiCheckListDialog(Rows &items, RowsOkAction onOk) override
    {
        Call c = open(QStringLiteral("multiCheck"), {}, {}, QStringLiteral("确定"));
        c.cancelText = QStringLiteral("取消");
        c.items = items;
        const size_t index = m_calls.size();
        m_calls.push_back(c);
        for (;;) {
            const DialogAnswer a = next();
            for (size_t row : a.toggles) {
                if (row >= items.size())
                    continue;
                items[row]["checked"] = !rowIsTrue(items[row], "checked");
            }
            if (!a.ok)
                co_return false;
            Rows checked;
            for (const Row &item : items)
                if (rowIsTrue(item, "checked"))
                    checked.push_back(item);
            m_calls[index].okValues.push_back(Row(checked));
            if (!onOk || co_await onOk(checked, unwaited()))
                co_return true;
        }
    }

    // The steps an OK action is handed here, where it runs under no wait: a life that never ends,
    // and nothing to name the steps on.
    static WaitSteps unwaited()
    {
        return {PageLife(), [](const WaitText &) {}, [](const WaitText &, const QString &) {}};
    }

private:
    // A dialog with one typed answer: each OK hands the scripted text (else `initial`) to `onOk`;
    // the dialog stays until the action agrees or the next answer is not OK.
    QCoro::Task<bool> answerText(Call c, QString initial, TextOkAction onOk)
    {
        const size_t index = m_calls.size();
        m_calls.push_back(std::move(c));
        for (;;) {
            const DialogAnswer a = next();
            if (!a.ok)
                co_return false;
            const QString text = a.text.value_or(initial);
            m_calls[index].okValues.push_back(Row(toStd(text)));
            if (!onOk || co_await onOk(text, unwaited()))
                co_return true;
        }
    }
    Call open(QString kind, QString text, QString title, QString okText)
    {
        Call c;
        c.kind = std::move(kind);
        c.text = std::move(text);
        c.title = std::move(title);
        c.okText = std::move(okText);
        if (onOpen)
            onOpen(c);
        return c;
    }
    bool record(Call c, bool ok)
    {
        m_calls.push_back(std::move(c));
        return ok;
    }
    DialogAnswer next()
    {
        if (m_answers.empty())
            return DialogAnswer::cancel();
        // Copied, not moved out of the queue: at -O2 GCC takes the moved-from optional text for
        // one read before it is set (-Wmaybe-uninitialized); an answer is small.
        DialogAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

    std::vector<Call> m_calls;
    std::deque<DialogAnswer> m_answers;
};

// Silent: records which sound would play at which volume.
class RecordingSounds : public Sounds
{
public:
    struct Play {
        Sound sound;
        double volume;
    };
    RecordingSounds() { Sounds::install(this); }
    ~RecordingSounds() override
    {
        if (Sounds::instance() == this)
            Sounds::install(nullptr);
    }
    void play(Sound sound, double volume) override { m_plays.push_back({sound, volume}); }
    const std::vector<Play> &plays() const { return m_plays; }
    int count(Sound sound) const
    {
        int n = 0;
        for (const auto &p : m_plays)
            n += p.sound == sound;
        return n;
    }
    void clear() { m_plays.clear(); }

private:
    std::vector<Play> m_plays;
};

// All three at once, installed for the lifetime of the object.
struct RecordingUi {
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingSounds sounds;
};
