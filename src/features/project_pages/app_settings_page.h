#pragma once

// The app settings page: the identity of the open project's app in four sections (details,
// platforms, icons, loading screen) chosen in a side navigation. The page holds only what the
// user is typing; every change goes through the editor controller, after which the page reads
// the project again.

#include "core/app_config/app_config.h"
#include "core/app_config/ff_splash.h"
#include "core/app_config/native_splash.h"
#include "core/editor/ordered_map.h"
#include "features/project_pages/app_details_section.h"
#include "features/project_pages/page_kit.h"
#include "toolkit/color.h"
#include "ui/kit/screen_rebuild.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QStackedLayout;

namespace pavlune::project_pages {

/// The colour a colour text stands for: a project colour by its expression, else the first
/// "0x" and eight hexadecimal digits anywhere (ARGB), else exactly "#" and six digits (opaque);
/// none otherwise.
std::optional<QColor> colorOf(const std::optional<QString> &text,
                              const core::OrderedMap<toolkit::Color> &projectColors);

/// "#" and the red, green and blue bytes as six upper-case hexadecimal digits (alpha dropped).
QString hexOf(const QColor &color);

/// The first of the project-relative paths that exists as a file under `root`; none otherwise.
std::optional<QString> firstExisting(const QString &root, const QStringList &paths);

/// A labelled one-line field: 12-px label, the field in 13-px text (monospace when asked), and
/// an optional help line in 11 px.
class Field : public QWidget
{
    Q_OBJECT

public:
    Field(const QString &label, const QString &text, std::function<void(const QString &)> onChanged,
          const QString &help = {}, bool mono = false, bool enabled = true);

    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};

/// Two fields side by side with equal widths and 16 px between them when at least 520 px are
/// available, else the first above the second with 12 px between them.
class TwoFields : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideBySideWidth = 520;

    TwoFields(QWidget *first, QWidget *second, QWidget *parent = nullptr);

    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_layout;
};

class AppSettingsPage : public Surface
{
    Q_OBJECT

public:
    enum class Section { details, platforms, icons, splash };

    explicit AppSettingsPage(PageServices services, QWidget *parent = nullptr);
    ~AppSettingsPage() override;

    Section section() const { return m_section; }
    void showSection(Section section);
    bool busy() const { return m_busy; }
    int loadCount() const { return m_loadCount; }
    const std::optional<core::AppConfig> &config() const { return m_config; }
    /// The reason the identity could not be read (a pubspec that is not valid YAML); empty
    /// when it was read or there is no project.
    const QString &readError() const { return m_readError; }
    const DetailsFields &fields() const { return m_fields; }

private:
    void load();
    /// The busy state of an operation: on at its start; at its end off again, then the page
    /// reloads. What an operation throws goes to the snack bar (`failed`). The operations are
    /// plain coroutines between the two, never coroutine lambdas, whose captures would die with
    /// the function object that holds them.
    void beginRun();
    void endRun();
    void failed(const char *where);
    void rebuild();
    /// Re-evaluates the enabled and shown states and the computed texts of the section.
    void refresh();
    void say(const QString &text);

    QWidget *buildDetails();
    QWidget *buildPlatforms();
    QWidget *buildIcons();
    QWidget *buildSplash();

    QCoro::Task<void> saveDetails();
    QCoro::Task<void> togglePlatform(QString id, bool on);
    QCoro::Task<void> pickIcon(bool web);
    QCoro::Task<void> pickFfImage();
    QCoro::Task<void> pickFfColor();
    QCoro::Task<void> applyDuration();
    QCoro::Task<void> pickNativeImage();
    QCoro::Task<void> pickNativeColor();
    QCoro::Task<void> applyFfSplash(std::optional<QString> color, std::optional<qint64> durationMs,
                                    std::optional<QString> imageFile);
    QCoro::Task<void> applyNativeSplash(QString colour, std::optional<QString> imageFile);
    QCoro::Task<std::optional<QString>> pickImage(QString title);

    /// A widget whose state follows the page: enabled and shown as the functions say (none:
    /// unchanged), and a text to set.
    struct Bound
    {
        QPointer<QWidget> widget;
        std::function<bool()> enabled;
        std::function<bool()> shown;
        std::function<QString()> text;
    };
    void bind(QWidget *widget, std::function<bool()> enabled, std::function<bool()> shown = {},
              std::function<QString()> text = {});
    /// An action button of a section: disabled while busy or when `enabled` says so.
    QPushButton *action(QPushButton *button, std::function<bool()> enabled = {});

    PageServices m_services;
    Section m_section = Section::details;
    std::optional<core::AppConfig> m_config;
    std::optional<core::FfSplash> m_ffSplash;
    std::optional<core::NativeSplash> m_nativeSplash;
    QString m_readError;
    bool m_busy = false;
    int m_loadCount = 0;
    DetailsFields m_fields;
    QString m_duration;

    std::vector<Bound> m_bound;
    QWidget *m_nav = nullptr;
    QWidget *m_busyBar = nullptr;
    QWidget *m_body = nullptr;
    QBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_content = nullptr;
    ui::ScreenRebuild m_reload{[this] {
        load();
    }};
};

} // namespace pavlune::project_pages
