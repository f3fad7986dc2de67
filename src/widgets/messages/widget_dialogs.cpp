#include "widgets/messages/widget_dialogs.h"

#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/page_life.h"
#include "utils/session/session_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/label_focus.h"
#include "widgets/controls/line_edit_binding.h"
#include "widgets/controls/typed_number_field.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Answer = DialogSheet::Answer;
using AnswerKind = DialogSheet::AnswerKind;

// The life of the page a sheet opened over; a sheet over no page has one that never ends.
PageLife ownerLife(const DialogSheet *sheet)
{
    if (const auto *page = qobject_cast<const Page *>(sheet->owner()))
        return page->life;
    return PageLife();
}

// The buttons of a sheet come back as its OK action ends, also when the action is cut off with
// its page: the sheet then goes with the page (it stays while busy). The keys it holds meanwhile
// are its action's wait's (okUnderItsWait), which says what it waits for and offers the way out.
struct BusyScope {
    QPointer<DialogSheet> sheet;
    explicit BusyScope(QPointer<DialogSheet> s) : sheet(std::move(s)) { sheet->setBusy(true); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    ~BusyScope()
    {
        if (sheet)
            sheet->setBusy(false);
    }
};

// The sheet's OK action, a read or a choice under a wait over the sheet that says what it waits
// for ("正在处理“输入姓名”…") and, once the server has been silent a write's delay, offers 停止等待:
// the action is handed the wait's steps, so the stop cuts it at its next wait and nothing of it
// lands later, and the sheet takes its keys again. A write the action makes is on the ledger under
// a wait of its own, shown above this one while it lasts. Yields whether the action accepted the
// sheet; none when it was stopped or failed (told, a failure the action did not show included).
// A stop after a part of the action that stays done (a name saved, before the read that shows it)
// says what is so, and the sheet's work is done: it closes. The page's going goes on up.
QCoro::Task<std::optional<bool>> okUnderItsWait(QPointer<DialogSheet> sheet, PageLife life, std::function<QCoro::Task<bool>(WaitSteps)> onOk)
{
    const QString title = sheet && sheet->titleLabel() ? sheet->titleLabel()->text().trimmed() : QString();
    const WaitText words = title.isEmpty() ? WaitText("正在处理…") : WaitText("正在处理“%1”…", title);
    QCoro::Task<StepEnd<bool>> running = waitForStep<bool>(words, life, std::move(onOk));
    const StepEnd<bool> end = co_await ownerless(std::move(running));
    if (!life.alive())
        throw AppError::cancelled();
    if (!end.failure)
        co_return end.value;
    if (end.stopped && !end.afterDone.isEmpty()) {
        MessageUtil::showToast(end.afterDone);
        co_return true;
    }
    MessageUtil::showErrorMessage(end.stopped ? Util::detail::readStopped(words) : end.failure);
    co_return std::nullopt;
}

// Runs one dialog to its end: links are followed with the sheet hidden, OK runs `onOk` (the
// dialog waits, its buttons disabled) and closes only when it yields true. The dialog's own loop
// is no page's; the actions it runs are the page's, which await through the page's life.
QCoro::Task<bool> runSheet(QPointer<DialogSheet> sheet, std::function<QCoro::Task<bool>(WaitSteps)> onOk = {},
                           std::function<QCoro::Task<void>(QString)> onLink = {})
{
    const PageLife life = sheet ? ownerLife(sheet) : PageLife();
    while (sheet) {
        const Answer answer = co_await ownerless(sheet->nextAnswer());
        if (!sheet)
            co_return false;
        if (answer.kind == AnswerKind::Link) {
            if (onLink) {
                // The document opens over the dialog, which waits under it.
                sheet->hide();
                co_await ownerless(onLink(answer.link));
                if (!sheet)
                    co_return false;
                sheet->show();
                sheet->raise();
            }
            continue;
        }
        if (answer.kind == AnswerKind::Cancel) {
            sheet->finish();
            co_return false;
        }
        if (onOk) {
            bool accepted = false;
            std::exception_ptr failure;
            {
                const BusyScope busy(sheet);
                try {
                    accepted = (co_await ownerless(okUnderItsWait(sheet, life, onOk))).value_or(false);
                } catch (...) {
                    // The page the action was for went: so does the action, and the dialog with it.
                    life.rethrowIfGone();
                    failure = std::current_exception();
                }
            }
            if (!sheet)
                co_return false;
            if (failure) // an action that fails without showing it: shown here, the dialog stays
                MessageUtil::showErrorMessage(failure);
            if (!accepted)
                continue;
        }
        sheet->finish();
        co_return true;
    }
    co_return false;
}

// The sign-in dialog's 登录: `onOk` with what was typed; a sign-in that failed once the session
// it would renew ended (`until`) closes the dialog as declined, as soon as it waits again.
QCoro::Task<bool> signInOrDecline(SignInAction onOk, QString userCode, QString password, CancelToken until, QPointer<DialogSheet> sheet)
{
    QCoro::Task<bool> signingIn = onOk(std::move(userCode), std::move(password));
    const bool signedIn = co_await ownerless(std::move(signingIn));
    if (!signedIn && until.isCancelled() && sheet)
        QTimer::singleShot(0, sheet, [sheet] {
            if (sheet)
                sheet->deliver({AnswerKind::Cancel, {}});
        });
    co_return signedIn;
}

QFont scaledFont(const QFont &base, double factor, QFont::Weight weight)
{
    QFont f = base;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else
        f.setPixelSize(int(f.pixelSize() * factor));
    f.setWeight(weight);
    return f;
}

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

bool isDark(const QPalette &palette) { return palette.color(QPalette::Window).lightness() < 128; }

QPixmap checkPixmap(const QColor &color, int size, qreal dpr)
{
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    if (!color.isValid())
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, size / 9.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(size * 0.2, size * 0.52);
    path.lineTo(size * 0.42, size * 0.73);
    path.lineTo(size * 0.8, size * 0.3);
    p.drawPath(path);
    return pm;
}

// The face of the batch-input drop-down: the selected name in text that shrinks to fit, then an
// arrow; no underline.
class DropdownButton : public QAbstractButton
{
public:
    explicit DropdownButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumWidth(100);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {std::max(100, fm.horizontalAdvance(text()) + kArrow + 8), fm.height() + 20};
    }
    // The font the text is drawn in: the widget's font, made smaller until the text fits.
    QFont fittedFont() const
    {
        QFont f = font();
        const int room = width() - kArrow - 8;
        qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
        const bool points = f.pointSizeF() > 0;
        while (size > 6 && QFontMetrics(f).horizontalAdvance(text()) > room) {
            size -= 0.5;
            points ? f.setPointSizeF(size) : f.setPixelSize(int(size));
        }
        return f;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fg = palette().color(QPalette::WindowText);
        if (hasFocus() || underMouse())
            p.fillRect(rect(), QColor(fg.red(), fg.green(), fg.blue(), 14));
        const QFont f = fittedFont();
        p.setFont(f);
        p.setPen(fg);
        const QRect textRect(4, 10, width() - kArrow - 8, height() - 20);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));
        const QPointF c(width() - kArrow / 2.0 - 2, height() / 2.0);
        QPainterPath arrow;
        arrow.moveTo(c + QPointF(-5, -2.5));
        arrow.lineTo(c + QPointF(5, -2.5));
        arrow.lineTo(c + QPointF(0, 3));
        arrow.closeSubpath();
        p.fillPath(arrow, fg.lighter(isDark(palette()) ? 80 : 160));
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    static constexpr int kArrow = 24;
};

// A check row: a click anywhere on the row flips it, not only on the box and its text.
class CheckRow : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// The OK of an input dialog: a text typed twice goes on only when both agree. Arguments by
// value: the coroutine outlives the lambda that starts it.
// No action: the text was refused (its reason stands under the field) and the dialog stays open.
QCoro::Task<bool> repeatedOk(TextOkAction onOk, QString text, std::optional<QString> again, QString mismatch, WaitSteps steps)
{
    if (!onOk)
        co_return false;
    if (again && *again != text) {
        MessageUtil::showToast(mismatch);
        co_return false;
    }
    co_return co_await ownerless(onOk(text, std::move(steps)));
}

} // namespace

WidgetDialogs::WidgetDialogs(QWidget *host) : QObject(host), m_host(host) {}

WidgetDialogs::~WidgetDialogs()
{
    if (Dialogs::instance() == this)
        Dialogs::install(nullptr);
}

QWidget *WidgetDialogs::hostWindow() const
{
    return m_host ? m_host.data() : ctl::hostWindow();
}

DialogSheet *WidgetDialogs::topSheet() const
{
    QWidget *host = hostWindow();
    if (!host)
        return nullptr;
    DialogSheet *top = nullptr;
    for (QObject *child : host->children())
        if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible())
            top = sheet; // later children lie above earlier ones unless raised; sheets raise on open
    return top;
}

QCoro::Task<bool> WidgetDialogs::showBaseDialog(DialogContent content, QString okText, QString title,
                                                BaseDialogOptions options)
{
    QWidget *host = hostWindow();
    if (!host)
        co_return false;
    QWidget *view = nullptr;
    if (content.view)
        view = qobject_cast<QWidget *>(content.view());
    if (!view)
        view = dialogTextLabel(content.text);
    DialogSheet::Setup desc;
    desc.title = title;
    desc.okText = okText;
    desc.cancelText = options.canCancel ? options.cancelText : QString();
    desc.barrierDismissible = options.barrierDismissible;
    desc.cancelIsDefault = options.cancelIsDefault;
    desc.titlePadding = options.titlePadding;
    desc.contentPadding = options.contentPadding;
    desc.actionsPadding = options.actionsPadding;
    desc.extraText = options.extraText;
    desc.onExtra = options.onExtra;
    desc.extraCloses = options.extraAnswers;
    desc.byItself = options.byItself;
    co_return co_await ownerless(runSheet(new DialogSheet(host, desc, view)));
}

QCoro::Task<bool> WidgetDialogs::showTextDialog(QString text, TextDialogOptions options)
{
    BaseDialogOptions base;
    base.barrierDismissible = options.barrierDismissible;
    base.byItself = options.byItself;
    return showBaseDialog(DialogContent::fromText(std::move(text)), options.okText, options.title, base);
}

QCoro::Task<bool> WidgetDialogs::showOnlyTextDialog(QString text)
{
    TextDialogOptions options;
    options.barrierDismissible = true;
    options.okText = QString();
    options.title = QString();
    return showTextDialog(std::move(text), options);
}

QCoro::Task<bool> WidgetDialogs::showConfirmDialog(QString text)
{
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelText = QStringLiteral("取消");
    return showBaseDialog(DialogContent::fromText(std::move(text)), QStringLiteral("确定"), QStringLiteral("提示信息"), options);
}

QCoro::Task<bool> WidgetDialogs::showRiskyConfirmDialog(QString text)
{
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelIsDefault = true;
    return showBaseDialog(DialogContent::fromText(std::move(text)), QStringLiteral("确定"), QStringLiteral("提示信息"), options);
}

QCoro::Task<bool> WidgetDialogs::showPrivacyPolicyDialog(std::function<QCoro::Task<void>(QString link)> openLink)
{
    QWidget *host = hostWindow();
    if (!host)
        co_return false;
    const QPalette pal = host->palette();
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>");
    const QString primary = pal.color(QPalette::Highlight).name();
    const QString html = QStringLiteral("<span style=\"color:%1\">在使用前请您仔细阅读《%2》及《%3》。"
                                        "我们尊重并会严格保护用户在使用此产品时的合法权益不受到任何侵犯。"
                                        "点击同意则表明接受本协议中的全部条款。</span>")
                             .arg(pal.color(QPalette::WindowText).name(),
                                  link.arg(QStringLiteral("terms"), primary, QStringLiteral("用户协议")),
                                  link.arg(QStringLiteral("privacy"), primary, QStringLiteral("隐私政策")));
    auto *label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    DialogSheet::Setup desc;
    desc.title = QStringLiteral("用户协议与隐私政策");
    desc.okText = QStringLiteral("同意");
    desc.cancelText = QStringLiteral("不同意");
    auto *sheet = new DialogSheet(host, desc, label);
    QPointer<DialogSheet> guard(sheet);
    connect(label, &QLabel::linkActivated, sheet, [guard](const QString &href) {
        if (guard)
            guard->deliver({AnswerKind::Link, href});
    });
    co_return co_await ownerless(runSheet(sheet, {}, std::move(openLink)));
}

QCoro::Task<bool> WidgetDialogs::showInputDialog(QString initialText, TextOkAction onOk, QString title,
                                                 InputDialogOptions options)
{
    QWidget *host = hostWindow();
    if (!host)
        co_return false;
    auto field = [&options](const QString &text) {
        auto *edit = new QLineEdit;
        edit->setText(text);
        edit->selectAll();
        edit->setMinimumWidth(220);
        if (options.obscureText)
            edit->setEchoMode(QLineEdit::Password);
        LineEditBinding::applyKeyboardType(edit, options.keyboardType);
        if (!options.inputFormatters.isEmpty())
            new LineEditBinding(edit, nullptr, nullptr, options.inputFormatters);
        return edit;
    };
    QLineEdit *edit = field(initialText);
    QLineEdit *repeat = nullptr;
    QWidget *content = edit;
    if (!options.label.isEmpty()) {
        // Labelled fields: a click on a label puts the cursor in its field.
        content = new QWidget;
        auto *form = new QFormLayout(content);
        form->setContentsMargins(0, 0, 0, 0);
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        auto addRow = [content, form](const QString &text, QLineEdit *e) {
            e->setParent(content);
            auto *label = new QLabel(text, content);
            ctl::focusFieldOnLabelClick(label, e);
            form->addRow(label, e);
        };
        addRow(options.label, edit);
        if (!options.repeatLabel.isEmpty()) {
            repeat = field(QString());
            repeat->setObjectName(QStringLiteral("repeatField"));
            addRow(options.repeatLabel, repeat);
        }
    }
    if (options.refusal) {
        // The reason a text cannot be taken stands under the field while it holds one.
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        content->setParent(box);
        column->addWidget(content);
        auto *reason = new QLabel(box);
        reason->setObjectName(QStringLiteral("inputRefusal"));
        reason->setWordWrap(true);
        reason->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::errorColor())));
        column->addWidget(reason);
        auto show = [reason, refusal = options.refusal](const QString &text) {
            const QString why = refusal(text);
            reason->setText(why);
            reason->setVisible(!why.isEmpty());
        };
        connect(edit, &QLineEdit::textChanged, reason, show);
        show(edit->text());
        content = box;
    }
    DialogSheet::Setup desc;
    desc.title = title;
    desc.alwaysShowTitle = true;
    desc.okText = options.okText;
    desc.cancelText = options.cancelText;
    desc.barrierDismissible = options.barrierDismissible;
    auto *sheet = new DialogSheet(host, desc, content);
    sheet->setInitialFocus(edit);
    QPointer<DialogSheet> guard(sheet);
    // Enter in the first of two fields goes on to the second; in the last it answers OK.
    QLineEdit *last = repeat ? repeat : edit;
    if (repeat)
        connect(edit, &QLineEdit::returnPressed, repeat, [repeat] { repeat->setFocus(Qt::TabFocusReason); });
    connect(last, &QLineEdit::returnPressed, sheet, [guard] {
        if (guard)
            guard->deliver({AnswerKind::Ok, {}});
    });
    // Done another way: it closes, unless its OK action runs (which closes it as it ends).
    const auto doneElsewhere = [guard] {
        if (guard && !guard->isBusy())
            guard->deliver({AnswerKind::Cancel, {}});
    };
    if (options.closeWhen)
        connect(options.closeWhen->state(), &CancelTokenState::cancelled, sheet, doneElsewhere);
    std::function<QCoro::Task<bool>(WaitSteps)> ok;
    if (onOk)
        ok = [onOk, text = QPointer<QLineEdit>(edit), again = QPointer<QLineEdit>(repeat), mismatch = options.mismatchText,
              refusal = options.refusal](WaitSteps steps) {
            const QString typed = text ? text->text() : QString();
            return repeatedOk(refusal && !refusal(typed).isEmpty() ? TextOkAction() : onOk, typed,
                              again ? std::optional<QString>(again->text()) : std::nullopt, mismatch, std::move(steps));
        };
    co_return co_await ownerless(runSheet(sheet, std::move(ok)));
}

QCoro::Task<bool> WidgetDialogs::showSignInDialog(QString userCode, QString reason, SignInAction onOk, CancelToken until)
{
    QWidget *host = hostWindow();
    if (!host)
        co_return false;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("signInForm"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *why = dialogTextLabel(reason, box);
    layout->addWidget(why);
    auto *userLabel = new QLabel(QStringLiteral("账号"), box);
    // The user signed in is shown, never changed here: the page keeps that user's record, rights
    // and maker, so another user signs in only after 退出登录.
    auto *user = new QLineEdit(userCode, box);
    user->setObjectName(QStringLiteral("signInUserCode"));
    user->setReadOnly(true);
    user->setFrame(false);
    user->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding-left: 0; }"));
    auto *passwordLabel = new QLabel(QStringLiteral("登录密码"), box);
    auto *password = new QLineEdit(box);
    password->setObjectName(QStringLiteral("signInPassword"));
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(50);
    passwordLabel->setBuddy(password);
    // A click on the code puts the keyboard where there is something to type; Tab passes it by.
    user->setFocusPolicy(Qt::ClickFocus);
    user->setFocusProxy(password);
    for (QWidget *w : {static_cast<QWidget *>(userLabel), static_cast<QWidget *>(user), static_cast<QWidget *>(passwordLabel),
                       static_cast<QWidget *>(password)})
        layout->addWidget(w);
    user->setMinimumWidth(260);
    DialogSheet::Setup desc;
    desc.title = QStringLiteral("重新登录");
    desc.alwaysShowTitle = true;
    desc.okText = QStringLiteral("登录");
    desc.cancelText = QStringLiteral("取消");
    auto *sheet = new DialogSheet(host, desc, box);
    sheet->setInitialFocus(password);
    QPointer<DialogSheet> guard(sheet);
    connect(password, &QLineEdit::returnPressed, sheet, [guard] {
        if (guard)
            guard->deliver({AnswerKind::Ok, {}});
    });
    QPointer<QLineEdit> passwordField(password);
    // The session it would renew ended: it closes as declined, at once, or once a sign-in running
    // then has ended (its buttons are disabled meanwhile, and nothing closes a busy sheet).
    const auto decline = [guard] {
        if (guard && !guard->isBusy())
            guard->deliver({AnswerKind::Cancel, {}});
    };
    connect(until.state(), &CancelTokenState::cancelled, sheet, decline);
    // The sign-in is a choice under a wait of its own ("正在登录…"), which stands above this one
    // from its start and whose stop cuts it.
    std::function<QCoro::Task<bool>(WaitSteps)> ok;
    if (onOk)
        ok = [onOk, userCode, passwordField, until, guard](WaitSteps) {
            return signInOrDecline(onOk, userCode, passwordField ? passwordField->text() : QString(), until, guard);
        };
    if (until.isCancelled())
        decline();
    co_return co_await ownerless(runSheet(sheet, std::move(ok)));
}

QCoro::Task<bool> WidgetDialogs::showReleaseNoteDialog(Rows notes)
{
    QWidget *host = hostWindow();
    if (!host)
        co_return false;
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("releaseNotes"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QFont base = host->font();
    const QFont titleMedium = scaledFont(base, 1.15, QFont::Medium);
    const QFont titleSmall = scaledFont(base, 1.0, QFont::Medium);
    const QFont bodyMedium = scaledFont(base, 1.0, QFont::Normal);
    for (const Row &note : notes) {
        layout->addWidget(plainLabel(rowText(note, "version"), titleMedium, column));
        const Row &groups = rowValue(note, "items");
        if (!groups.is_array())
            continue;
        for (const Row &group : groups) {
            layout->addWidget(plainLabel(rowText(group, "title"), titleSmall, column));
            const Row &lines = rowValue(group, "items");
            if (!lines.is_array())
                continue;
            for (const Row &line : lines)
                layout->addWidget(plainLabel(jsonText(line), bodyMedium, column));
        }
    }
    layout->addStretch(1);
    scroll->setWidget(column);
    scroll->setMinimumHeight(std::min(column->sizeHint().height(), std::max(120, host->height() / 2)));
    scroll->setMinimumWidth(column->sizeHint().width() + 4);
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    DialogSheet::Setup desc;
    desc.title = QStringLiteral("发现新版本");
    desc.okText = QStringLiteral("更新");
    desc.cancelText = QStringLiteral("取消");
    co_return co_await ownerless(runSheet(new DialogSheet(host, desc, scroll)));
}

QCoro::Task<bool> WidgetDialogs::showDropdownDialog(Rows items, RowOkAction onOk)
{
    QWidget *host = hostWindow();
    if (!host || items.empty())
        co_return false;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *button = new DropdownButton(content);
    button->setObjectName(QStringLiteral("batchItemButton"));
    layout->addWidget(button);
    auto *divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 90);"));
    layout->addWidget(divider);
    auto *edit = new QLineEdit(content);
    edit->setObjectName(QStringLiteral("batchValueEdit"));
    edit->setText(rowText(items.front(), "value"));
    layout->addWidget(edit);
    // Why the text is no figure of the selected item, under the field while it holds one.
    auto *reason = new QLabel(content);
    reason->setObjectName(QStringLiteral("inputRefusal"));
    reason->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(reason);
    TypedNumberValidator *figures = ctl::takeTypedNumbers(edit, TypedNumberRule(), reason);

    // The selected item, its figure rule and the menu with the mark on the selected one.
    auto selected = std::make_shared<size_t>(0);
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("batchItemMenu"));
    const QColor markColor = isDark(host->palette()) ? host->palette().color(QPalette::WindowText)
                                                     : host->palette().color(QPalette::Highlight);
    const qreal dpr = host->devicePixelRatioF();
    auto select = [=](size_t index) {
        *selected = index;
        button->setText(rowText(items[index], "name"));
        button->update();
        // The text stays as typed; only the rule it is read by changes.
        const DialogUtil::BatchInputRule rule = DialogUtil::batchInputRule(items[index]);
        if (rule.figure)
            figures->setRule(*rule.figure);
        edit->setValidator(rule.figure ? figures : nullptr);
        Q_EMIT figures->changed();
        LineEditBinding::applyKeyboardType(edit, rule.keyboard);
        const QList<QAction *> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setIcon(QIcon(checkPixmap(size_t(i) == index ? markColor : QColor(), 18, dpr)));
    };
    for (size_t i = 0; i < items.size(); ++i) {
        QAction *action = menu->addAction(rowText(items[i], "name"));
        connect(action, &QAction::triggered, edit, [select, i] { select(i); });
    }
    connect(button, &QAbstractButton::clicked, menu, [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    select(0);

    DialogSheet::Setup desc;
    desc.title = QStringLiteral("批量修改数据");
    desc.okText = QStringLiteral("确定");
    desc.cancelText = QStringLiteral("取消");
    desc.minContentWidth = 100;
    auto *sheet = new DialogSheet(host, desc, content);
    sheet->setInitialFocus(edit);
    QPointer<DialogSheet> guard(sheet);
    connect(edit, &QLineEdit::returnPressed, sheet, [guard] {
        if (guard)
            guard->deliver({AnswerKind::Ok, {}});
    });
    QPointer<QLineEdit> field(edit);
    // 确定 applies only a text the selected item takes: a refused one stays, its reason shown.
    std::function<QCoro::Task<bool>(WaitSteps)> ok = [onOk, field, selected, items](WaitSteps steps) -> QCoro::Task<bool> {
        if (field && !ctl::typedRefusal(field).isEmpty()) {
            field->setFocus(Qt::OtherFocusReason);
            co_return false;
        }
        if (!onOk)
            co_return true;
        const RowOkAction action = onOk;
        Row value = Row::object();
        value["id"] = rowValue(items[*selected], "id");
        value["value"] = toStd(field ? field->text() : QString());
        co_return co_await ownerless(action(std::move(value), std::move(steps)));
    };
    co_return co_await ownerless(runSheet(sheet, std::move(ok)));
}

QCoro::Task<bool> WidgetDialogs::showMultiCheckListDialog(Rows &items, RowsOkAction onOk)
{
    QWidget *host = hostWindow();
    if (!host)
        co_return false;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool dense = host->width() < 720;
    layout->setSpacing(dense ? 0 : 4);
    Rows *list = &items;
    for (size_t i = 0; i < items.size(); ++i) {
        auto *row = new CheckRow(rowText(items[i], "name"), content);
        row->setChecked(rowIsTrue(items[i], "checked"));
        row->setContentsMargins(0, dense ? 2 : 8, 0, dense ? 2 : 8);
        row->setMinimumHeight(dense ? 32 : 44);
        connect(row, &QCheckBox::clicked, row, [list, i, row] {
            // The caller's own map holds the choice, also when the dialog is cancelled.
            const bool now = !rowIsTrue((*list)[i], "checked");
            (*list)[i]["checked"] = now;
            row->setChecked(now);
        });
        layout->addWidget(row);
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The rows take the room the window has beside the card's title and buttons: the list
    // scrolls only where the window is too low for it.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), std::max(120, host->height() - 220)));
    DialogSheet::Setup desc;
    desc.okText = QStringLiteral("确定");
    desc.cancelText = QStringLiteral("取消");
    desc.minContentWidth = 300;
    std::function<QCoro::Task<bool>(WaitSteps)> ok;
    if (onOk) {
        ok = [onOk, list](WaitSteps steps) {
            Rows checked;
            for (const Row &item : *list)
                if (rowIsTrue(item, "checked"))
                    checked.push_back(item);
            return onOk(std::move(checked), std::move(steps));
        };
    }
    co_return co_await ownerless(runSheet(new DialogSheet(host, desc, scroll), std::move(ok)));
}
