#include "core/app_config/ff_splash.h"

#include "core/codec/dart_writer.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

/// One found value: where it starts and ends in the text searched, and the value itself.
struct ValueAt
{
    qsizetype start = -1;
    qsizetype end = -1;
    QString value;
};

const QRegularExpression &imageRe()
{
    static const QRegularExpression re(uR"re((Image\.asset\(\s*')((?:[^'\\\r\n]|\\.)+)('))re"_s);
    return re;
}

const QRegularExpression &durationRe()
{
    static const QRegularExpression re(
        uR"re((Future\.delayed\(\s*(?:const\s+)?Duration\(\s*milliseconds:\s*)(\d+)(,?\s*\)\s*,\s*\(\)\s*=>\s*(?:safeSetState\(\s*\(\)\s*=>\s*)?_appStateNotifier\.stopShowingSplashImage\(\)))re"_s);
    return re;
}

// The end of the Dart string literal that starts at `at` (its quote), or -1.
qsizetype stringEnd(const QString &text, qsizetype at)
{
    const QChar quote = text.at(at);
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text.at(i) == u'\\') {
            ++i;
        } else if (text.at(i) == quote) {
            return i + 1;
        } else if (text.at(i) == u'\n') {
            return -1;
        }
    }
    return -1;
}

// The colour argument of the first `Container(color: …,` in `text`: the expression up to the
// first comma outside brackets and strings, so that a colour such as Color.fromARGB(255, 1, 2,
// 3) is read whole.
std::optional<ValueAt> findColour(const QString &text)
{
    static const QRegularExpression head(uR"re(Container\(\s*color:\s*)re"_s);
    QRegularExpressionMatchIterator it = head.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedEnd();
        int depth = 0;
        for (qsizetype i = start; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\'' || c == u'"') {
                const qsizetype end = stringEnd(text, i);
                if (end < 0) {
                    break;
                }
                i = end - 1;
            } else if (c == u'(' || c == u'[' || c == u'{') {
                ++depth;
            } else if (c == u')' || c == u']' || c == u'}') {
                if (--depth < 0) {
                    break;
                }
            } else if (c == u',' && depth == 0) {
                qsizetype end = i;
                while (end > start && text.at(end - 1).isSpace()) {
                    --end;
                }
                if (end == start) {
                    break;
                }
                return ValueAt{start, end, text.mid(start, end - start)};
            }
        }
    }
    return std::nullopt;
}

std::optional<ValueAt> findImage(const QString &text)
{
    const QRegularExpressionMatch m = imageRe().match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return ValueAt{m.capturedStart(2), m.capturedEnd(2), m.captured(2)};
}

QString unescapeDartSingleQuoted(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size() &&
            (text.at(i + 1) == u'\\' || text.at(i + 1) == u'\'' || text.at(i + 1) == u'$')) {
            out += text.at(++i);
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// The content of a single-quoted Dart string, without its quotes.
QString escapeDartSingleQuoted(const QString &text)
{
    const QString quoted = DartWriter::string(text);
    return quoted.mid(1, quoted.size() - 2);
}

// The loading check: `appStateNotifier.loading` where the app signs users in, otherwise
// `appStateNotifier.showSplashImage`, which recent exports test in the route that opens the app
// and in the router's error page, each with its own copy of the loading screen.
QString loadingMarker(const QString &text)
{
    const QString loading = u"appStateNotifier.loading"_s;
    return text.contains(loading) ? loading : u"appStateNotifier.showSplashImage"_s;
}

// The text with the first value that `find` gives after each loading check (up to the next
// one) replaced.
template <typename Find>
QString inLoading(const QString &text, Find find, const QString &replacement)
{
    const QString marker = loadingMarker(text);
    QString result = text;
    qsizetype at = result.indexOf(marker);
    while (at >= 0) {
        const qsizetype next = result.indexOf(marker, at + marker.size());
        const QString part = result.mid(at, next < 0 ? -1 : next - at);
        qsizetype after = next;
        if (const std::optional<ValueAt> found = find(part)) {
            result.replace(at + found->start, found->end - found->start, replacement);
            if (next >= 0) {
                after = next + replacement.size() - (found->end - found->start);
            }
        }
        at = after;
    }
    return result;
}

} // namespace

qsizetype FfSplash::loadingAt(const QString &text)
{
    return text.indexOf(loadingMarker(text));
}

std::optional<FfSplash> FfSplash::read(const std::optional<QString> &mainText,
                                       const std::optional<QString> &navText)
{
    if (!mainText || !navText) {
        return std::nullopt;
    }
    const qsizetype marker = loadingAt(*navText);
    if (marker < 0) {
        return std::nullopt;
    }
    const QString tail = navText->mid(marker);
    FfSplash splash;
    if (const std::optional<ValueAt> image = findImage(tail)) {
        splash.image = unescapeDartSingleQuoted(image->value);
    }
    if (const std::optional<ValueAt> colour = findColour(tail)) {
        splash.color = colour->value;
    }
    const QRegularExpressionMatch duration = durationRe().match(*mainText);
    if (duration.hasMatch()) {
        bool ok = false;
        const qint64 ms = duration.captured(2).toLongLong(&ok);
        if (ok) {
            splash.durationMs = ms;
        }
    }
    return splash;
}

QString FfSplash::setColor(const QString &navText, const QString &colour)
{
    return inLoading(navText, findColour, colour);
}

QString FfSplash::setImage(const QString &navText, const QString &assetPath)
{
    return inLoading(navText, findImage, escapeDartSingleQuoted(assetPath));
}

QString FfSplash::setDuration(const QString &mainText, qint64 milliseconds)
{
    const QRegularExpressionMatch m = durationRe().match(mainText);
    if (!m.hasMatch()) {
        return mainText;
    }
    QString result = mainText;
    result.replace(m.capturedStart(2), m.capturedLength(2), QString::number(milliseconds));
    return result;
}

} // namespace pavlune::core
