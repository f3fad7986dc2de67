#include "utils/messages/message_util.h"
#include "utils/messages/loading_pause.h"
#include "utils/messages/open_record.h"

#include "utils/session/option_util.h"
#include "utils/messages/overlay.h"
#include "utils/messages/sounds.h"
#include "utils/page_life.h"

#include <QPointer>
#include <QStringDecoder>
#include <string>
#include <vector>

// The message layer's hold of the overlay's mask: the waits open show through it alone.
struct OverlayMask {
    static void show(const QString &text, const QString &cancelText, std::function<void()> onCancel)
    {
        if (Overlay *overlay = Overlay::instance())
            overlay->showCancellableLoading(text, cancelText, std::move(onCancel));
    }
    static void hide()
    {
        if (Overlay *overlay = Overlay::instance())
            overlay->hideLoading();
    }
};

namespace {

// Open loading scopes, oldest first, with their texts: the newest text is the one shown.
struct OpenScope {
    const LoadingScope *scope;
    QString text;
    QString cancelText;
    std::function<void()> onCancel; // none: no way out
    quint64 seq = 0;                // its entry in the record of open questions and waits
    std::function<void(bool)> onPaused; // told when a question begins over it and ends
    bool paused = false;
    // A read of a page: the token of that page's life (none: a wait that keeps the mask whole).
    QPointer<CancelTokenState> readOf;
    // The object that read's life serves, when it has one (a panel of the page, a sheet's part).
    QPointer<const QObject> within;
    // The token the requests of a stoppable wait carry (StoppableWait::token()).
    QPointer<CancelTokenState> serves;
};
std::vector<OpenScope> g_scopes;
// Whether the overlay shows a loading indicator (from a scope or from showLoading).
bool g_loadingShown = false;

// A question hides only the waits that were open when it began (it asks in the middle of them);
// a wait that starts later (a list reloading beneath the question, the question's own OK) shows,
// and the window keeps the question above it (OpenRecord::above).
bool pausedScope(const OpenScope &scope) { return OpenRecord::above(scope.seq).stepsAside; }

void overlayHideLoading();

void overlayShowLoading(const QString &text)
{
    OverlayMask::show(text, QString(), {});
    g_loadingShown = true;
}

void overlayShowScope(const OpenScope &scope)
{
    if (pausedScope(scope)) {
        if (g_loadingShown)
            overlayHideLoading();
        return;
    }
    if (!scope.onCancel) {
        overlayShowLoading(scope.text);
        return;
    }
    OverlayMask::show(scope.text, scope.cancelText, scope.onCancel);
    g_loadingShown = true;
}

void overlayHideLoading()
{
    OverlayMask::hide();
    g_loadingShown = false;
}

void playSound(Sounds::Sound sound, double volume)
{
    // Read at every call: the settings page may have changed it a moment ago.
    if (OptionUtil::getNonTipSound())
        return;
    if (Sounds *sounds = Sounds::instance())
        sounds->play(sound, volume);
}

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Decodes %XX escapes as a URI component (UTF-8). A malformed escape or bytes that are not UTF-8
// leave the text as it was: transport messages are shown, never lost.
QString decodeUriComponent(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            bytes.append(QString(c).toUtf8());
            continue;
        }
        if (i + 2 >= text.size())
            return text;
        const int hi = hexValue(text.at(i + 1));
        const int lo = hexValue(text.at(i + 2));
        if (hi < 0 || lo < 0)
            return text;
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return text;
    return decoded;
}

// The last step every failure text passes.
QString finalText(const QString &text)
{
    if (text.contains(QLatin1String("user refuse to accept the msg rid")))
        return QStringLiteral("用户还未订阅岚曜栖票小程序消息");
    return MessageUtil::elideText(text);
}

QString mapText(const Row &map)
{
    if (map.is_object()) {
        for (const char *key : {"errmsg", "message"}) {
            const Row &v = rowValue(map, key);
            if (!v.is_null())
                return jsonText(v);
        }
    }
    return QString::fromUtf8(dumpJson(map));
}

} // namespace

namespace MessageUtil {

QString elideText(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = maxChars;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return text.left(cut) + QStringLiteral("…");
}

void showToast(const QString &text)
{
    if (text.isEmpty())
        return;
    // A toast takes the place of a loading indicator its caller showed by hand; a running
    // execFuture keeps its mask, and the toast shows above it.
    if (g_scopes.empty() && g_loadingShown)
        overlayHideLoading();
    if (Overlay *overlay = Overlay::instance())
        overlay->showToast(elideText(text));
}

void hideToast()
{
    if (Overlay *overlay = Overlay::instance())
        overlay->hideToast();
}

void showMessage(const QString &text) { showToast(errorString(text)); }

void showErrorMessage(const std::exception_ptr &failure, bool sound)
{
    if (sound)
        playErrorSound();
    showToast(errorString(failure));
}

void raiseOrShow(const std::exception_ptr &failure, bool raise)
{
    if (raise)
        std::rethrow_exception(failure);
    showErrorMessage(failure);
}

void showErrorMessage(const std::exception &failure, bool sound)
{
    if (sound)
        playErrorSound();
    showToast(errorString(failure));
}

void showErrorMessage(const QString &failure, bool sound)
{
    if (sound)
        playErrorSound();
    showToast(errorString(failure));
}

void showLoading(WaitKind::LocalWork, const WaitText &text) { overlayShowLoading(text.text()); }

void hideLoading()
{
    if (!g_scopes.empty())
        return;
    overlayHideLoading();
}

QString errorString(const QString &text)
{
    if (text.contains(QLatin1String("Unavailable")))
        return QStringLiteral("访问不到微服务");
    if (text.contains(QLatin1String("DeadlineExceeded")))
        return QStringLiteral("访问微服务超时");
    return finalText(text);
}

QString errorString(const Row &map) { return finalText(mapText(map)); }

QString errorString(const AppError &failure)
{
    switch (failure.kind()) {
    case AppError::Kind::Text:
    case AppError::Kind::Server:
    case AppError::Kind::ServerNoText:
        return errorString(failure.message());
    case AppError::Kind::Transport:
    case AppError::Kind::ConnectTimeout:
    case AppError::Kind::SendTimeout:
    case AppError::Kind::ReceiveTimeout:
    case AppError::Kind::HttpStatus:
        return finalText(decodeUriComponent(failure.message()));
    case AppError::Kind::Cancelled:
        return QString();
    case AppError::Kind::Map:
        return errorString(failure.reply());
    }
    return finalText(failure.message());
}

QString errorString(const std::exception &failure)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&failure))
        return errorString(*appError);
    return finalText(QString::fromUtf8(failure.what()));
}

QString errorString(const std::exception_ptr &failure)
{
    if (!failure)
        return QString();
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return errorString(e);
    } catch (const QString &text) {
        return errorString(text);
    } catch (const std::string &text) {
        return errorString(QString::fromStdString(text));
    } catch (const char *text) {
        return errorString(QString::fromUtf8(text));
    } catch (const Row &map) {
        return errorString(map);
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

void playErrorSound() { playSound(Sounds::Sound::Error, 1.0); }
void playScanShortSound() { playSound(Sounds::Sound::ScanShort, 0.4); }

int pendingLoadingCount() { return int(g_scopes.size()); }

namespace {

// A wait's words as a part of a sentence: its first line (a silent wait adds one of its own), its
// trailing "…" taken off.
QString firstLineOf(const QString &text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    while (line.endsWith(QChar(0x2026)) || line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line;
}

// The newest waits that say what they do ("正在删除单据（DF0004）"), newest first.
QStringList doingNow()
{
    QStringList said;
    for (auto it = g_scopes.rbegin(); it != g_scopes.rend(); ++it)
        if (const QString line = firstLineOf(it->text); line.startsWith(QStringLiteral("正在")) && line.size() > 2)
            said << line;
    return said;
}

} // namespace

QString waitedForNow()
{
    for (auto it = g_scopes.rbegin(); it != g_scopes.rend(); ++it)
        if (const QString line = firstLineOf(it->text); !line.isEmpty())
            return line;
    return {};
}

QString waitedFor(const CancelTokenState *token)
{
    if (!token)
        return {};
    for (auto it = g_scopes.rbegin(); it != g_scopes.rend(); ++it)
        if (it->readOf.data() == token || it->serves.data() == token)
            return firstLineOf(it->text);
    return {};
}

QString waitSentence(const QString &verb)
{
    const QStringList said = doingNow();
    // The write's own wait, the one whose words begin with its verb ("正在保存单据…" for
    // "保存收款单（…）"): a wait that waits for the write (a switch of account set) has words of
    // its own that are not it.
    const QString word = verb.left(2);
    for (const QString &line : said)
        if (word.size() == 2 && line.mid(2).startsWith(word))
            return line + QStringLiteral("，请稍候");
    if (!said.isEmpty())
        return said.constFirst() + QStringLiteral("，请稍候");
    return QStringLiteral("正在%1，请稍候").arg(verb);
}

} // namespace MessageUtil

namespace {

// Tells the scopes whose wait a question began over, or whose last question ended, that it did.
void tellPauses()
{
    std::vector<std::pair<const LoadingScope *, bool>> changed;
    for (OpenScope &s : g_scopes) {
        const bool paused = pausedScope(s);
        if (paused != s.paused) {
            s.paused = paused;
            if (s.onPaused)
                changed.push_back({s.scope, paused});
        }
    }
    // Told after the walk: a holder may change its scope (its text, its way out) when told.
    for (const auto &[scope, paused] : changed)
        for (const OpenScope &s : g_scopes)
            if (s.scope == scope && s.onPaused) {
                const std::function<void(bool)> tell = s.onPaused;
                tell(paused);
                break;
            }
}

} // namespace

LoadingPause::LoadingPause() : m_id(OpenRecord::begin(OpenRecord::Kind::Question, this))
{
    if (!g_scopes.empty() && pausedScope(g_scopes.back()) && g_loadingShown)
        overlayHideLoading();
    tellPauses();
}

LoadingPause::~LoadingPause()
{
    OpenRecord::end(m_id);
    tellPauses();
    if (!g_scopes.empty())
        overlayShowScope(g_scopes.back());
}

LoadingScope::LoadingScope(const WaitText &text, const QObject *within)
{
    const QString words = text.text();
    g_scopes.push_back({this, words, {}, {}, OpenRecord::begin(OpenRecord::Kind::Wait, this), {}, false, {}, within, {}});
    overlayShowLoading(words);
}

LoadingScope::LoadingScope(WaitKind::LocalWork, const WaitText &text) : LoadingScope(text) {}

LoadingScope::LoadingScope(const WaitText &text, const PageLife &readOf) : LoadingScope(text, readOf.object())
{
    CancelTokenState *page = readOf.token().state();
    g_scopes.back().readOf = page;
    // The read ends with its page: its mask goes as the page goes, whole, not when the request
    // that the page's going cut gets round to ending. (Connected to the token states, which
    // outlive no scope that names them: a scope ends before its holder's frame does.)
    const auto end = [this] { release(); };
    m_ends.push_back(QObject::connect(page, &CancelTokenState::cancelled, page, end));
    if (const std::optional<CancelToken> &gone = readOf.objectGone())
        m_ends.push_back(QObject::connect(gone->state(), &CancelTokenState::cancelled, gone->state(), end));
    if (!readOf.alive())
        release();
}

LoadingScope::~LoadingScope() { release(); }

void LoadingScope::serves(const CancelToken &token)
{
    for (OpenScope &s : g_scopes)
        if (s.scope == this)
            s.serves = token.state();
}

namespace {

// Changes an open scope and shows it again when it is the one shown.
void changeScope(const LoadingScope *scope, const std::function<void(OpenScope &)> &change)
{
    for (OpenScope &s : g_scopes)
        if (s.scope == scope)
            change(s);
    if (!g_scopes.empty() && g_scopes.back().scope == scope)
        overlayShowScope(g_scopes.back());
}

} // namespace

void LoadingScope::setText(const WaitText &text)
{
    if (m_open)
        changeScope(this, [words = text.text()](OpenScope &s) { s.text = words; });
}

void LoadingScope::offerCancel(const QString &cancelText, std::function<void()> onCancel)
{
    if (m_open)
        changeScope(this, [&](OpenScope &s) {
            s.cancelText = cancelText;
            s.onCancel = onCancel;
        });
}

void LoadingScope::onPaused(std::function<void(bool paused)> changed)
{
    if (m_open)
        for (OpenScope &s : g_scopes)
            if (s.scope == this)
                s.onPaused = std::move(changed);
}

bool LoadingScope::allReadsOf(const std::function<bool(const CancelTokenState *token)> &ofPage)
{
    if (g_scopes.empty())
        return false;
    for (const OpenScope &s : g_scopes)
        if (!s.readOf || !ofPage(s.readOf.data()))
            return false;
    return true;
}

const QObject *LoadingScope::readWithin(quint64 recordId)
{
    for (const OpenScope &s : g_scopes)
        if (s.seq == recordId)
            return s.within.data();
    return nullptr;
}

QStringList LoadingScope::openTexts()
{
    QStringList texts;
    for (const OpenScope &s : g_scopes)
        texts << s.text;
    return texts;
}

void LoadingScope::release()
{
    if (!m_open)
        return;
    m_open = false;
    for (const QMetaObject::Connection &c : m_ends)
        QObject::disconnect(c);
    m_ends.clear();
    const bool wasNewest = !g_scopes.empty() && g_scopes.back().scope == this;
    for (const OpenScope &s : g_scopes)
        if (s.scope == this)
            OpenRecord::end(s.seq);
    std::erase_if(g_scopes, [this](const OpenScope &s) { return s.scope == this; });
    if (g_scopes.empty())
        overlayHideLoading();
    else if (wasNewest)
        overlayShowScope(g_scopes.back()); // the older call still runs: its text returns
}
