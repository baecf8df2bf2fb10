/*
 * Builds the platforms and icons sections of the app settings page and runs the operations they
 * start. The platform switches reflect the loaded config: a click puts the switch back and starts
 * togglePlatform. That task asks for confirmation, calls the editor's config command between
 * beginRun and endRun, and reports through say or failed. The icons section picks an image and has
 * the config generate the icons. Each coroutine keeps a QPointer to the page and uses the page
 * after an await only while it still exists.
 */
#include "features/project_pages/platforms_section.h"

#include "core/editor/config_commands.h"
#include "core/editor/editor_controller.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/page_layout.h"
#include "ui/dialogs/editor_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

// The order here is the order of the rows on the page. The third field is a note shown beside the
// row, and is empty when there is none.
const std::vector<PlatformEntry> &platformEntries()
{
    static const std::vector<PlatformEntry> entries{
        {u"android"_s, u"Android"_s, {}}, {u"ios"_s, u"iOS"_s, u"Compila só em um Mac."_s},
        {u"web"_s, u"Web"_s, {}},         {u"macos"_s, u"macOS"_s, u"Compila só em um Mac."_s},
        {u"windows"_s, u"Windows"_s, {}}, {u"linux"_s, u"Linux"_s, u"Compila só no Linux."_s},
    };
    return entries;
}

// The result follows this fixed order, not the input's, and web and linux are never included. For
// example, {web, windows, android} gives {android, windows}.
QStringList nativePlatforms(const QStringList &platforms)
{
    QStringList native;
    for (const QString &id : {u"android"_s, u"ios"_s, u"macos"_s, u"windows"_s}) {
        if (platforms.contains(id)) {
            native.append(id);
        }
    }
    return native;
}

// Labels follow the order of nativePlatforms. When no native platform is present, the caption says
// so instead of listing any.
QString iconCaption(const QStringList &platforms)
{
    QStringList labels;
    for (const QString &id : nativePlatforms(platforms)) {
        for (const PlatformEntry &entry : platformEntries()) {
            if (entry.id == id) {
                labels.append(entry.label);
            }
        }
    }
    if (labels.isEmpty()) {
        return u"Nenhuma plataforma nativa no projeto."_s;
    }
    return u"Gera para: "_s + labels.join(u", "_s) + u'.';
}

namespace {

// An id that is not in the table falls back to the id itself.
QString labelOf(const QString &id)
{
    for (const PlatformEntry &entry : platformEntries()) {
        if (entry.id == id) {
            return entry.label;
        }
    }
    return id;
}

} // namespace

QWidget *AppSettingsPage::buildPlatforms()
{
    QList<QWidget *> rows;
    for (const PlatformEntry &entry : platformEntries()) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(10);
        auto *toggle = new Switch;
        // The name is "platform:" plus the id, for example platform:web, so each switch can be
        // found by name.
        toggle->setObjectName(u"platform:"_s + entry.id);
        const bool present = m_config->platforms.contains(entry.id);
        toggle->setChecked(present);
        const QString id = entry.id;
        // The switch shows the folders on disk: a click only asks; the reload after the
        // operation moves it.
        connect(toggle, &QCheckBox::clicked, toggle, [this, toggle, id, present](bool) {
            // present was captured when the section was built, so every click asks for the
            // opposite of that state until a reload rebuilds the switch.
            toggle->setChecked(present);
            start(this, m_services, togglePlatform(id, !present), "platform");
        });
        bind(toggle, [this] { return !m_busy; });
        line->addWidget(toggle);
        line->addWidget(new Text(entry.label, 13, role(&ui::TeskColors::textStrong), 500));
        line->addWidget(new Text(entry.id, 11, role(&ui::TeskColors::textMuted), 400, true));
        if (!entry.note.isEmpty()) {
            line->addWidget(new Text(entry.note, 12, role(&ui::TeskColors::textMuted)));
        }
        line->addStretch(1);
        rows.append(row);
    }
    return sectionPage(u"Plataformas"_s,
                       u"Escolha para quais plataformas o projeto é gerado. Sem a plataforma, o "
                       u"build e a execução dela ficam bloqueados."_s,
                       {group({}, rows)});
}

// The confirmation comes first, and self is checked after the await because the page can be
// destroyed while the dialog is open. beginRun comes before the config command, and endRun follows
// both success and failure, but only if the page still exists.
QCoro::Task<void> AppSettingsPage::togglePlatform(QString id, bool on)
{
    const QString label = labelOf(id);
    QPointer<AppSettingsPage> self(this);
    const QString title = (on ? u"Adicionar "_s : u"Remover "_s) + label + u'?';
    const QString body =
        on ? u"Cria a pasta \""_s + id + u"\" com \"flutter create --platforms="_s + id +
                 u"\". Os arquivos do projeto (lib, pubspec) não mudam."_s
           : u"A pasta \""_s + id +
                 u"\" sai do projeto e vai para os backups do Pavlune (dá para recuperar). Build e "
                 u"execução para "_s +
                 label + u" ficam indisponíveis."_s;
    const bool ok = co_await ui::confirm(this, title, body);
    if (!self || !ok) {
        co_return;
    }
    core::EditorController &editor = m_services.editor;
    beginRun();
    try {
        // A false result gives a generic message pointing to the console output; an exception goes
        // to failed with the tag "platform".
        const bool done = on ? co_await editor.config().addPlatform(id)
                             : co_await editor.config().removePlatform(id);
        if (self) {
            say(done ? label + (on ? u" adicionado."_s : u" removido."_s)
                     : u"Não deu certo — veja a Saída no console."_s);
        }
    } catch (...) {
        if (self) {
            failed("platform");
        }
    }
    if (self) {
        endRun();
    }
}

QWidget *AppSettingsPage::buildIcons()
{
    // root is empty when no project root is loaded. The native and web flags are fixed from the
    // config at build time and given as predicates alongside each row's button.
    const QString root = m_services.editor.state().root.value_or(QString());
    const QStringList &platforms = m_config->platforms;
    const bool native = !nativePlatforms(platforms).isEmpty();
    const bool web = platforms.contains(u"web"_s);

    auto *appRow = new ImageRow(
        firstExisting(root,
                      {u"android/app/src/main/res/mipmap-xxxhdpi/ic_launcher.png"_s,
                       u"ios/Runner/Assets.xcassets/AppIcon.appiconset/Icon-App-1024x1024@1x.png"_s,
                       u"web/icons/Icon-512.png"_s}),
        iconCaption(platforms), false,
        action(button(u"Escolher imagem…"_s, "outlined", {},
                      [this] { start(this, m_services, pickIcon(false), "icon"); }),
               [native] { return native; }));
    // The object names include m_loadCount, so every rebuild gives the rows new names.
    appRow->setObjectName(u"app"_s + QString::number(m_loadCount));
    QList<QWidget *> appChildren{appRow};
    // The adaptive icon notice appears only when that Android folder exists under the root.
    if (QDir(root + u"/android/app/src/main/res/mipmap-anydpi-v26"_s).exists()) {
        auto *adaptive =
            new Text(u"Este projeto tem ícone adaptativo no Android (mipmap-anydpi-v26); "
                     u"no Android 8+ ele continua valendo no lugar das imagens geradas."_s,
                     12, fixedInk(warningAmber));
        adaptive->setWordWrap(true);
        appChildren.append(adaptive);
    }
    auto *webRow = new ImageRow(
        firstExisting(
            root, {u"web/icons/Icon-512.png"_s, u"web/icons/Icon-192.png"_s, u"web/favicon.png"_s}),
        web ? u"favicon e ícones do PWA (web/icons)."_s : u"Ative a plataforma Web para usar."_s,
        false,
        action(button(u"Escolher imagem…"_s, "outlined", {},
                      [this] { start(this, m_services, pickIcon(true), "icon"); }),
               [web] { return web; }));
    webRow->setObjectName(u"web"_s + QString::number(m_loadCount));
    auto *after =
        new Text(u"Depois de trocar o ícone, rode o app de novo (não basta o hot reload)."_s, 12,
                 role(&ui::TeskColors::textMuted));
    return sectionPage(
        u"Ícones"_s,
        u"Escolha uma imagem quadrada (PNG de 1024×1024 é o ideal); os tamanhos de "
        u"cada plataforma são gerados automaticamente."_s,
        {group(u"Ícone do app"_s, appChildren), group(u"Ícone da web"_s, {webRow}), after});
}

// A cancelled picker or a destroyed page ends the task before beginRun. written counts the images
// generated, and 0 gives the message that no platform folder received the icon.
QCoro::Task<void> AppSettingsPage::pickIcon(bool web)
{
    QPointer<AppSettingsPage> self(this);
    const std::optional<QString> picture =
        co_await pickImage(web ? u"Ícone da web"_s : u"Ícone do app"_s);
    if (!self || !picture) {
        co_return;
    }
    core::EditorController &editor = m_services.editor;
    const QString path = *picture;
    beginRun();
    try {
        const int written = co_await editor.config().generateIcons(path, web);
        if (self) {
            say(written == 0 ? u"Nenhuma pasta de plataforma para receber o ícone."_s
                             : QString::number(written) + u" imagem(ns) gerada(s)."_s);
        }
    } catch (...) {
        if (self) {
            failed("icon");
        }
    }
    if (self) {
        endRun();
    }
}

} // namespace pavlune::project_pages
