#pragma once

#include <QString>

#include <optional>

namespace pavlune::core {

/// The loading screen that a FlutterFlow export draws in code: a `Container` with a colour and
/// an `Image.asset` after the app state's loading check in "lib/flutter_flow/nav/nav.dart", and
/// the delay after which "lib/main.dart" hides the splash image.
struct FfSplash
{
    /// The asset path inside `Image.asset('…')`, with Dart's string escapes resolved.
    std::optional<QString> image;
    /// The delay in milliseconds before the splash image is hidden.
    std::optional<qint64> durationMs;
    /// The colour argument of the loading `Container`, as Dart source exactly as written.
    std::optional<QString> color;

    /// Reads the three values; nothing when either text is missing or the navigation text has
    /// no loading check.
    static std::optional<FfSplash> read(const std::optional<QString> &mainText,
                                        const std::optional<QString> &navText);
    /// The navigation text with the first loading `Container`'s colour after each loading
    /// check replaced by the Dart source `colour`; unchanged when there is none.
    static QString setColor(const QString &navText, const QString &colour);
    /// The navigation text with the first `Image.asset` path after each loading check replaced
    /// by `assetPath`, written as the content of a single-quoted Dart string.
    static QString setImage(const QString &navText, const QString &assetPath);
    /// The main text with the splash delay replaced by `milliseconds`.
    static QString setDuration(const QString &mainText, qint64 milliseconds);
    /// Index of the loading check in `text` ("appStateNotifier.loading", or in exports without
    /// it "appStateNotifier.showSplashImage"), or -1.
    static qsizetype loadingAt(const QString &text);

    friend bool operator==(const FfSplash &, const FfSplash &) = default;
};

} // namespace pavlune::core
