/*
 * Reads and labels the loading-screen delay and builds the settings page's loading-screen section,
 * with one group for FlutterFlow's loading image and one for the flutter_native_splash splash.
 * Each button or chip starts a coroutine that first asks the user for a picture, colour or delay,
 * then goes through applyFfSplash or applyNativeSplash. Those two wrap the editor's config command
 * in beginRun and endRun and report any exception through failed. The typed delay lives in
 * m_duration: the field writes it, and both the seconds label and the Apply button's enabled check
 * read it back.
 */
#include "features/project_pages/splash_section.h"

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

std::optional<qint64> parseDurationMs(const QString &text)
{
    bool ok = false;
    // Leading and trailing spaces are ignored; toLongLong reports failure for text that is not a
    // whole number or does not fit in a qint64.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0) {
        return std::nullopt;
    }
    return value;
}

QString durationLabel(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return {};
    }
    // Whole seconds, zero and negative ones included, have no decimal: 2000 gives "2 s" and -3000
    // gives "-3 s".
    if (value % 1000 == 0) {
        return QString::number(value / 1000) + u" s"_s;
    }
    // Only negative values that are not whole seconds reach this branch. They go through double
    // with one decimal, so -2500 gives "-2.5 s".
    if (value < 0) {
        return QString::number(double(value) / 1000.0, 'f', 1) + u" s"_s;
    }
    // In whole tenths, so that large numbers keep their digits.
    const qint64 tenths = value / 100 + (value % 100 >= 50 ? 1 : 0);
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) + u" s"_s;
}

} // namespace pavlune::project_pages

// The section on the page.

#include "core/editor/config_commands.h"
#include "core/editor/editor_controller.h"
#include "core/editor/theme_commands.h"
#include "features/pickers/color_picker.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/page_layout.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace pavlune::project_pages {

namespace {

/// The picker's colour chip for a colour text: the colour it stands for and the text itself.
pickers::ColorChip *colorChip(const std::optional<QColor> &color, const QString &text,
                              std::function<void()> onTap)
{
    // No colour gives the chip no swatch, and the chip still shows the text.
    std::optional<toolkit::Color> shown;
    if (color) {
        // The QColor's ARGB value is passed straight through as the toolkit colour's 32-bit value.
        shown = toolkit::Color(std::uint32_t(color->rgba()));
    }
    return new pickers::ColorChip(shown, text, std::move(onTap));
}

// Builds one form row: a fixed 90-pixel label so that rows line up, then the child and up to three
// optional widgets in order. A final stretch keeps them packed to the left.
QWidget *labelled(const QString &label, QWidget *child, QWidget *trailing = nullptr,
                  QWidget *after = nullptr, QWidget *last = nullptr)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *name = new Text(label, 12.5, role(&ui::TeskColors::textSecondary));
    name->setFixedWidth(90);
    line->addWidget(name);
    line->addWidget(child);
    if (trailing != nullptr) {
        line->addWidget(trailing);
    }
    if (after != nullptr) {
        line->addWidget(after);
    }
    if (last != nullptr) {
        line->addWidget(last);
    }
    line->addStretch(1);
    return row;
}

} // namespace

QWidget *AppSettingsPage::buildSplash()
{
    // Image paths are resolved against the project root, which is empty when the editor has no
    // root.
    const QString root = m_services.editor.state().root.value_or(QString());
    const core::OrderedMap<toolkit::Color> projectColors =
        m_services.editor.theme().projectColors();
    QList<QWidget *> groups;
    if (m_ffSplash) {
        const core::FfSplash &ff = *m_ffSplash;
        const std::optional<QColor> fill = colorOf(ff.color, projectColors);
        auto *imageRow = new ImageRow(
            ff.image ? firstExisting(root, {*ff.image}) : std::nullopt,
            ff.image ? *ff.image : u"Sem imagem."_s, ff.image.has_value(),
            action(button(u"Trocar imagem…"_s, "outlined", {},
                          [this] { start(this, m_services, pickFfImage(), "splash"); })),
            fill);
        // The load count is part of the name, so each reload gives the row a new object name.
        imageRow->setObjectName(u"ff"_s + QString::number(m_loadCount));
        auto *chip = colorChip(fill, ff.color.value_or(u"—"_s),
                               [this] { start(this, m_services, pickFfColor(), "splash colour"); });
        chip->setObjectName(u"ffColor"_s);
        chip->setFixedWidth(320);
        auto *duration = new SuffixField(m_duration, u"ms"_s);
        duration->setObjectName(u"duration"_s);
        duration->setFixedWidth(120);
        duration->setStyleSheet(u"QLineEdit { padding: 6px 9px; font-size: 9.75pt; font-family: "
                                u"\"Cascadia Mono\", \"Consolas\", monospace; }"_s);
        // Each keystroke stores the text and refreshes the page. That re-evaluates the bound
        // seconds label and the Apply button's enabled check.
        connect(duration, &QLineEdit::textChanged, duration, [this](const QString &text) {
            m_duration = text;
            refresh();
        });
        auto *label = new Text(QString(), 12, role(&ui::TeskColors::textMuted));
        label->setObjectName(u"durationLabel"_s);
        // The label is recomputed from m_duration on each refresh and stays empty while the field
        // holds no whole number.
        bind(label, {}, {}, [this] { return durationLabel(m_duration); });
        auto *apply =
            action(button(u"Aplicar"_s, "outlined", {},
                          [this] { start(this, m_services, applyDuration(), "splash"); }),
                   [this] {
                       // Apply stays enabled while no delay was found in the project, or while the
                       // trimmed text differs from the stored number as text. With 2000 stored, "
                       // 2000 " disables it, but "02000" enables it.
                       const std::optional<qint64> current =
                           m_ffSplash ? m_ffSplash->durationMs : std::nullopt;
                       return !current || m_duration.trimmed() != QString::number(*current);
                   });
        QList<QWidget *> children{imageRow, labelled(u"Fundo"_s, chip),
                                  labelled(u"Duração"_s, duration, label, apply)};
        // With no delay found in lib/main.dart, an amber note below the rows says where it was
        // looked for.
        if (!ff.durationMs) {
            auto *missing = new Text(u"Não achei o tempo em lib/main.dart (Future.delayed … "
                                     u"stopShowingSplashImage)."_s,
                                     12, fixedInk(warningAmber));
            missing->setWordWrap(true);
            children.append(missing);
        }
        groups.append(group(u"Imagem de carregamento (FlutterFlow)"_s, children));
    }
    if (m_nativeSplash) {
        const core::NativeSplash &native = *m_nativeSplash;
        QString about = u"Aparece antes do Flutter iniciar (Android, iOS e Web); fica até o app "
                        u"carregar. Salvo em "_s +
                        native.file + u" e gerado com \"dart run flutter_native_splash:create\"."_s;
        // The extra sentence about the package being added appears only while the project does not
        // have flutter_native_splash yet.
        if (!native.hasPackage) {
            about += u" O pacote flutter_native_splash é adicionado ao projeto na primeira vez "
                     u"(precisa de internet)."_s;
        }
        auto *aboutText = new Text(about, 12, role(&ui::TeskColors::textMuted));
        aboutText->setObjectName(u"nativeAbout"_s);
        aboutText->setWordWrap(true);
        const std::optional<QColor> fill = colorOf(native.color, projectColors);
        auto *imageRow = new ImageRow(
            native.image ? firstExisting(root, {*native.image}) : std::nullopt,
            native.image ? *native.image : u"Só a cor de fundo."_s, native.image.has_value(),
            action(button(u"Trocar imagem…"_s, "outlined", {},
                          [this] { start(this, m_services, pickNativeImage(), "native splash"); })),
            fill);
        imageRow->setObjectName(u"ns"_s + QString::number(m_loadCount));
        auto *chip = colorChip(fill, native.color.value_or(u"—"_s), [this] {
            start(this, m_services, pickNativeColor(), "native splash colour");
        });
        chip->setObjectName(u"nativeColor"_s);
        chip->setFixedWidth(320);
        groups.append(group(u"Splash nativo (flutter_native_splash)"_s,
                            {aboutText, imageRow, labelled(u"Fundo"_s, chip)}));
    } else {
        groups.append(group({}, {new Text(u"O pubspec.yaml do projeto não pôde ser lido."_s, 12.5,
                                          role(&ui::TeskColors::textSecondary))}));
    }
    return sectionPage(u"Tela de carregamento"_s, u"A imagem mostrada enquanto o app abre."_s,
                       groups);
}

QCoro::Task<void> AppSettingsPage::applyFfSplash(std::optional<QString> color,
                                                 std::optional<qint64> durationMs,
                                                 std::optional<QString> imageFile)
{
    // The page may be destroyed while the command is awaited, so every use of this after the
    // co_await is checked through the guard.
    QPointer<AppSettingsPage> self(this);
    core::EditorController &editor = m_services.editor;
    // beginRun runs before the command and endRun only after it has finished, whether it succeeded
    // or threw. Callers pass only the part they change and leave the others as none.
    beginRun();
    try {
        co_await editor.config().setFfSplash(std::move(color), durationMs, std::move(imageFile));
    } catch (...) {
        if (self) {
            failed("loading screen");
        }
    }
    if (self) {
        endRun();
    }
}

QCoro::Task<void> AppSettingsPage::applyNativeSplash(QString colour,
                                                     std::optional<QString> imageFile)
{
    QPointer<AppSettingsPage> self(this);
    core::EditorController &editor = m_services.editor;
    beginRun();
    try {
        co_await editor.config().setNativeSplash(std::move(colour), std::move(imageFile));
    } catch (...) {
        if (self) {
            failed("native splash");
        }
    }
    if (self) {
        endRun();
    }
}

QCoro::Task<void> AppSettingsPage::pickFfImage()
{
    // Only applies when FlutterFlow's settings are loaded and have no image. Then the user gets
    // the explanatory text and no file dialog opens.
    if (m_ffSplash && !m_ffSplash->image) {
        // Nothing to replace: no picture is chosen, nothing is copied.
        say(core::ffSplashWithoutImageText());
        co_return;
    }
    QPointer<AppSettingsPage> self(this);
    const std::optional<QString> picture = co_await pickImage(u"Imagem de carregamento"_s);
    // A cancelled dialog gives no picture, and nothing is applied.
    if (!self || !picture) {
        co_return;
    }
    co_await applyFfSplash(std::nullopt, std::nullopt, *picture);
}

QCoro::Task<void> AppSettingsPage::pickFfColor()
{
    if (!m_ffSplash) {
        co_return;
    }
    // Without a colour in the FlutterFlow settings, there is nothing to change, so only the
    // explanation is shown.
    if (!m_ffSplash->color) {
        say(core::ffSplashWithoutColorText());
        co_return;
    }
    QPointer<AppSettingsPage> self(this);
    const std::optional<QColor> start =
        colorOf(m_ffSplash->color, m_services.editor.theme().projectColors());
    const std::optional<QString> source = co_await pickColor(m_services, this, start, true);
    if (!self || !source) {
        co_return;
    }
    // The picker's text is applied as it came back, unlike the native splash, which stores a
    // resolved hex value.
    co_await applyFfSplash(*source, std::nullopt, std::nullopt);
}

QCoro::Task<void> AppSettingsPage::applyDuration()
{
    // Text that is not a whole, non-negative number is refused with an example before anything is
    // written.
    const std::optional<qint64> milliseconds = parseDurationMs(m_duration);
    if (!milliseconds) {
        say(u"Duração em milissegundos (ex.: 2000)."_s);
        co_return;
    }
    co_await applyFfSplash(std::nullopt, *milliseconds, std::nullopt);
}

QCoro::Task<void> AppSettingsPage::pickNativeImage()
{
    QPointer<AppSettingsPage> self(this);
    const std::optional<QString> picture = co_await pickImage(u"Imagem do splash nativo"_s);
    // The native splash data is checked after the dialog closes, because it may have gone away
    // while the dialog was open.
    if (!self || !picture || !m_nativeSplash) {
        co_return;
    }
    // Keeps the current background colour, or white when none is set, so that only the image
    // changes.
    co_await applyNativeSplash(m_nativeSplash->color.value_or(u"#FFFFFF"_s), *picture);
}

QCoro::Task<void> AppSettingsPage::pickNativeColor()
{
    if (!m_nativeSplash) {
        co_return;
    }
    QPointer<AppSettingsPage> self(this);
    const core::OrderedMap<toolkit::Color> projectColors =
        m_services.editor.theme().projectColors();
    const std::optional<QColor> start = colorOf(m_nativeSplash->color, projectColors);
    const std::optional<QString> source = co_await pickColor(m_services, this, start, false);
    if (!self || !source) {
        co_return;
    }
    // The picked text is resolved against the project colours; a text that resolves to no colour
    // is dropped silently, and a resolved one is stored as hex.
    const std::optional<QColor> picked = colorOf(source, projectColors);
    if (!picked) {
        co_return;
    }
    co_await applyNativeSplash(hexOf(*picked), std::nullopt);
}

} // namespace pavlune::project_pages
