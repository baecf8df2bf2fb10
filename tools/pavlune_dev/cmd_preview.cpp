// pavlune-dev preview PROJECT [--class NAME] [--png DIR] [--layout]: the preview of a project's
// pages from outside the editor.
//
// Reads every .dart file below PROJECT/lib (the theme from the first MaterialApp, the palette
// from the FlutterFlow theme file), builds every page (a class whose tree holds a
// Scaffold), or the named class, in a 390×844 frame, and prints per class one line: the node
// count, how many were drawn by a builder, the dashed, code and error boxes, and the build,
// layout and paint times in milliseconds; then one line per error box. --png writes
// DIR/<class>.png; --layout prints one line per marked node: id, offset in the page and size.

#include "command.h"
#include "dart_files.h"

#include "core/preview/theme_reader.h"
#include "core/widget_tree/dart_file_parser.h"
#include "features/preview/interpreter.h"
#include "features/preview/node_marker.h"
#include "features/preview/preview_environment.h"
#include "toolkit/engine/view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString millis(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e6, 'f', 2);
}

int runPreview(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString project;
    QString onlyClass;
    QString pngDir;
    bool layout = false;
    for (int at = 0; at < args.size(); ++at) {
        if (args[at] == u"--class" && at + 1 < args.size())
            onlyClass = args[++at];
        else if (args[at] == u"--png" && at + 1 < args.size())
            pngDir = args[++at];
        else if (args[at] == u"--layout")
            layout = true;
        else if (project.isEmpty())
            project = args[at];
        else {
            err << "argumento desconhecido: " << args[at] << '\n';
            return 2;
        }
    }
    if (project.isEmpty()) {
        err << "uso: pavlune-dev preview PROJETO [--class NOME] [--png PASTA] [--layout]\n";
        return 2;
    }
    const QStringList files = dartFiles(QDir(project).filePath(u"lib"_s));
    std::vector<std::pair<QString, QString>> sources;
    QSet<QString> names;
    for (const QString &path : files) {
        sources.emplace_back(path, readText(path));
        for (const QString &name : core::collectWidgetClassNames(sources.back().second))
            names.insert(name);
    }
    std::vector<std::shared_ptr<const core::ParsedFile>> parsed;
    preview::ProjectClasses classes;
    for (const auto &[path, text] : sources) {
        parsed.push_back(core::parseDartFile(path, text, names));
        for (const core::WidgetClassInfo &info : parsed.back()->classes)
            classes.emplace(info.name, &info);
    }
    std::vector<const core::WidgetClassInfo *> chosen;
    for (const auto &file : parsed)
        for (const core::WidgetClassInfo &info : file->classes)
            if (info.root && (onlyClass.isEmpty() ? info.isPage() : info.name == onlyClass))
                chosen.push_back(&info);
    std::sort(chosen.begin(), chosen.end(),
              [](auto *a, auto *b) { return a->name < b->name; });
    if (chosen.empty()) {
        err << "nenhuma classe para mostrar\n";
        return 1;
    }
    if (!pngDir.isEmpty())
        QDir().mkpath(pngDir);
    // The theme from the `theme` argument of the first MaterialApp; the palette from the first
    // FlutterFlow theme file.
    std::optional<QString> themeSource;
    for (const auto &file : parsed)
        for (const core::WidgetClassInfo &info : file->classes)
            if (info.root && !themeSource)
                for (const core::TeskNode &node : info.root->descendants())
                    if (node.baseType() == u"MaterialApp" && node.prop(u"theme") && !themeSource)
                        themeSource = node.prop(u"theme")->source().toString();
    preview::PageEnvironmentInputs inputs;
    inputs.files = parsed;
    inputs.theme = core::readProjectTheme(themeSource);
    for (const auto &[path, text] : sources)
        if (path.endsWith(u"flutter_flow_theme.dart") && !inputs.palette)
            inputs.palette = core::FlutterFlowPalette::fromSource(text);
    const preview::Interpreter interpreter;
    for (const core::WidgetClassInfo *info : chosen) {
        preview::MarkerRegistry registry;
        preview::PreviewVisibility visibility;
        preview::PreviewScope scope;
        scope.previewVisibility = &visibility;
        scope.projectClasses = &classes;
        scope.registry = &registry;
        scope.projectDir = project;
        inputs.page = info;
        scope.env = std::make_shared<core::EvalEnv>(preview::pageEnvironment(inputs));
        engine::View view(engine::Size{390, 844});
        QElapsedTimer timer;
        timer.start();
        engine::WidgetPtr built = interpreter.build(*info->root, scope);
        view.setRoot(built);
        const qint64 buildTime = timer.nsecsElapsed();
        timer.restart();
        view.layoutFrame();
        const qint64 layoutTime = timer.nsecsElapsed();
        timer.restart();
        view.drawFrame();
        const qint64 paintTime = timer.nsecsElapsed();
        const preview::PassMemo::Counts &counts = scope.memo->counts;
        out << info->name << ": nós " << counts.nodes << ", com construtor " << counts.byBuilder
            << ", tracejadas " << counts.dashed << ", código " << counts.code << ", erros "
            << counts.errors.size() << ", construção " << millis(buildTime) << " ms, layout "
            << millis(layoutTime) << " ms, pintura " << millis(paintTime) << " ms\n";
        for (const QString &error : counts.errors)
            out << "  erro " << error << '\n';
        if (layout)
            out << preview::layoutDump(registry, view.renderView());
        if (!pngDir.isEmpty())
            view.image().save(QDir(pngDir).filePath(info->name + u".png"_s));
        view.setRoot(nullptr);
    }
    return 0;
}

const CommandRegistration registration{
    {"preview", "preview PROJETO [--class NOME] [--png PASTA] [--layout]", runPreview}};

} // namespace
} // namespace pavlune::dev
