// pavlune-dev preview PROJECT [--class NAME] [--device NAME] [--png DIR] [--layout] [--dashed]
// [--repeat N] [--cpu] [--edit]: the preview of a project's pages from outside the editor.
//
// Opens PROJECT in an editor controller, as the editor opens it, and builds every page of the
// editor's page list (or the named class) in the device's screen (phone, tablet, desktop,
// custom, or WxH for a custom size), under the theme of the app's MaterialApp, with the
// FlutterFlow palette, the app colours and the page's constants and arguments. Prints one line
// for the project and device, then per class one line: the node count, how many were drawn by
// a builder, the dashed, code and error boxes, and the build, layout and paint times in
// milliseconds (with --repeat N, the best of N runs that each start from nothing), and the
// time of the next frame of the unchanged page (a pass answered by the widget cache, layout
// and paint; --cpu measures the processor time of the thread instead of the wall clock); with
// --edit, the time of the frame after a one-property edit (the text of the page's middle Text
// changed through the controller, then the page's environment, a pass through the widget cache,
// layout and paint, as the canvas redraws after a keystroke; the edit is undone unmeasured);
// then one line per error box; then a closing line of totals. --png writes
// DIR/<class>.png; --layout prints one line per marked node: id, type, offset in the page and
// size; --dashed prints the captions of the dashed boxes and the sources of the code boxes
// with their counts.

#include "command.h"
#include "project_copy.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/edits/widget_ops.h"
#include "core/model/widget_display_name.h"
#include "features/canvas/canvas_state.h"
#include "features/interpreter/interpreter.h"
#include "features/interpreter/node_marker.h"
#include "features/interpreter/preview_environment.h"
#include "features/interpreter/warm_up.h"
#include "platform/manual_timer_source.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextStream>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

constexpr auto kUsage =
    "preview PROJETO [--class NOME] [--device phone|tablet|desktop|custom|LxA] [--png PASTA] "
    "[--layout] [--dashed] [--repeat N] [--cpu] [--edit]";

QString millis(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e6, 'f', 2);
}

QString sizeText(toolkit::Size size)
{
    return QString::number(size.width) + u'x' + QString::number(size.height);
}

// The device of `name`: one of the canvas's devices, or "WxH" for a custom one of that size.
std::optional<canvas::CanvasState> deviceNamed(const QString &name)
{
    canvas::CanvasState state;
    static const QRegularExpression custom(u"^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$"_s);
    if (const QRegularExpressionMatch match = custom.match(name); match.hasMatch()) {
        state.device = canvas::DeviceKind::custom;
        state.customSize = {match.captured(1).toDouble(), match.captured(2).toDouble()};
        if (state.customSize.width <= 0 || state.customSize.height <= 0) {
            return std::nullopt;
        }
        return state;
    }
    for (const canvas::DeviceKind kind :
         {canvas::DeviceKind::phone, canvas::DeviceKind::tablet, canvas::DeviceKind::desktop,
          canvas::DeviceKind::custom}) {
        if (canvas::deviceKindName(kind) == name) {
            state.device = kind;
            return state;
        }
    }
    return std::nullopt;
}

// Wall-clock time, or with `cpu` the processor time of this thread, which a busy machine does
// not inflate.
class Stopwatch
{
public:
    explicit Stopwatch(bool cpu) : m_cpu(cpu) { restart(); }
    void restart() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    qint64 now() const
    {
#ifdef CLOCK_THREAD_CPUTIME_ID
        if (m_cpu) {
            timespec at{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
            return qint64(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
        }
#endif
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    bool m_cpu;
    qint64 m_start = 0;
};

struct Options
{
    QString project;
    QString onlyClass;
    QString pngDir;
    canvas::CanvasState device;
    bool layout = false;
    bool dashed = false;
    int repeat = 1;
    bool cpu = false;
    bool edit = false;
};

std::optional<Options> readOptions(const QStringList &args, QTextStream &err)
{
    Options options;
    for (int at = 0; at < args.size(); ++at) {
        const QString &arg = args[at];
        const bool hasValue = at + 1 < args.size();
        if (arg == u"--class" && hasValue) {
            options.onlyClass = args[++at];
        } else if (arg == u"--png" && hasValue) {
            options.pngDir = args[++at];
        } else if (arg == u"--device" && hasValue) {
            const std::optional<canvas::CanvasState> device = deviceNamed(args[++at]);
            if (!device) {
                err << "dispositivo desconhecido: " << args[at] << '\n';
                return std::nullopt;
            }
            options.device = *device;
        } else if (arg == u"--layout") {
            options.layout = true;
        } else if (arg == u"--dashed") {
            options.dashed = true;
        } else if (arg == u"--cpu") {
            options.cpu = true;
        } else if (arg == u"--edit") {
            options.edit = true;
        } else if (arg == u"--repeat" && hasValue) {
            bool number = false;
            options.repeat = args[++at].toInt(&number);
            if (!number || options.repeat < 1) {
                err << "repetições inválidas: " << args[at] << '\n';
                return std::nullopt;
            }
        } else if (options.project.isEmpty() && !arg.startsWith(u"--")) {
            options.project = arg;
        } else {
            err << "argumento desconhecido: " << arg << '\n';
            return std::nullopt;
        }
    }
    if (options.project.isEmpty()) {
        err << "uso: pavlune-dev " << kUsage << '\n';
        return std::nullopt;
    }
    return options;
}

// What every page of the project shares: the theme, the palette, the app colours, the parses
// and the classes, read from the editor's state.
struct ProjectInputs
{
    interpreter::PageEnvironmentInputs environment;
    interpreter::ProjectClasses classes;
    std::vector<const core::WidgetClassInfo *> chosen;
};

ProjectInputs projectInputs(const core::EditorController &controller, const Options &options)
{
    const core::EditorState &state = controller.state();
    ProjectInputs inputs;
    inputs.environment = interpreter::projectEnvironmentInputs(state);
    inputs.classes = state.classes();
    if (options.onlyClass.isEmpty()) {
        for (const core::WidgetClassInfo *info : state.pages()) {
            if (info->root) {
                inputs.chosen.push_back(info);
            }
        }
    } else if (const core::WidgetClassInfo *const *found = inputs.classes.find(options.onlyClass);
               found != nullptr && (*found)->root) {
        inputs.chosen.push_back(*found);
    }
    inputs.environment.screenSize = options.device.screenSize();
    return inputs;
}

struct Totals
{
    int classes = 0;
    int nodes = 0;
    int byBuilder = 0;
    int dashed = 0;
    int code = 0;
    int errors = 0;
    int failures = 0;
    std::map<QString, int> captions;
    std::map<QString, int> codes;
};

// Lets the page's images arrive before its picture is taken: frames are drawn while the view
// asks for them, until it has been quiet for a moment (or a few seconds have passed, for
// addresses that do not answer).
void settleImages(engine::View &view)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 250 && total.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        if (view.needsFrame()) {
            view.drawFrame();
            quiet.restart();
        }
    }
}

// The captions of the dashed boxes and the sources of the code boxes, each with its count.
void printDashed(const std::map<QString, int> &captions, const std::map<QString, int> &codes,
                 QTextStream &out)
{
    for (const auto &[caption, count] : captions) {
        out << "  tracejada " << caption << " ×" << count << '\n';
    }
    for (const auto &[source, count] : codes) {
        out << "  código " << source << " ×" << count << '\n';
    }
}

// The id of the middle Text of `root`'s tree, the node a one-property edit changes; empty when
// the tree has none.
QString middleText(const core::TeskNode &root)
{
    std::vector<QString> ids;
    for (const core::TeskNode &node : root.descendants()) {
        if (node.type() == u"Text") {
            ids.push_back(node.id());
        }
    }
    return ids.empty() ? QString() : ids[ids.size() / 2];
}

// The frame after the text of the page's middle Text is changed through `controller`, shown in
// `view` through `cache` as the canvas shows it: the project's inputs read from the edited
// state, the page's environment, a pass through the widget cache, layout and paint. The edit is
// undone afterwards and `shown` drawn again. The time, or none when the page has no Text or the
// edit is refused.
std::optional<qint64> editedFrame(core::EditorController &controller,
                                  const core::WidgetClassInfo &info, const Options &options,
                                  const interpreter::PreviewScope &scope,
                                  const engine::WidgetPtr &shown, engine::View &view)
{
    const QString id = middleText(*info.root);
    if (id.isEmpty()) {
        return std::nullopt;
    }
    const core::EditorController::Operation operation = [&](const core::EditContext &context) {
        return core::WidgetOps::setProp(context, id, u"#0"_s, u"'Texto editado'"_s);
    };
    try {
        if (!controller.apply(u"preview"_s, operation, std::nullopt, info.path)) {
            return std::nullopt;
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const std::shared_ptr<const core::EditorState> edited = controller.snapshot();
    Stopwatch timer(options.cpu);
    interpreter::PageEnvironmentInputs inputs = interpreter::projectEnvironmentInputs(*edited);
    inputs.screenSize = options.device.screenSize();
    const interpreter::ProjectClasses classes = edited->classes();
    const core::WidgetClassInfo *const *page = classes.find(info.name);
    std::optional<qint64> time;
    if (page != nullptr && (*page)->root) {
        inputs.page = *page;
        interpreter::PreviewScope pass = scope;
        pass.projectClasses = &classes;
        pass.memo = std::make_shared<interpreter::PassMemo>();
        pass.env = std::make_shared<core::EvalEnv>(interpreter::pageEnvironment(inputs));
        const interpreter::Interpreter interpreter;
        engine::WidgetPtr built = interpreter.build(*(*page)->root, pass);
        pass.widgetCache->advance();
        view.setRoot(engine::make<engine::Theme>(*inputs.theme, built));
        view.drawFrame();
        time = timer.nsecsElapsed();
    }
    // The edited widgets refer to the edited state's nodes: they go before it does.
    view.setRoot(shown);
    view.drawFrame();
    controller.undo();
    return time;
}

// One class built, laid out and painted in the device's screen under the project's theme, in
// the view that the pages share.
void previewClass(core::EditorController &controller, const core::WidgetClassInfo &info,
                  ProjectInputs &inputs, const Options &options, engine::View &view, Totals &totals,
                  QTextStream &out)
{
    interpreter::MarkerRegistry registry;
    interpreter::PreviewVisibility visibility;
    interpreter::WidgetCache cache;
    interpreter::PreviewScope scope;
    const interpreter::Interpreter interpreter;
    std::optional<QString> failure;
    // Each phase's best of the runs; every run starts from nothing (no cache, a new view).
    qint64 buildTime = std::numeric_limits<qint64>::max();
    qint64 layoutTime = buildTime;
    qint64 paintTime = buildTime;
    qint64 repaintTime = buildTime;
    std::optional<qint64> editTime;
    for (int run = 0; run < options.repeat && !failure; ++run) {
        view.setRoot(nullptr);
        cache.clear();
        scope = interpreter::PreviewScope();
        scope.widgetCache = &cache;
        scope.previewVisibility = &visibility;
        scope.projectClasses = &inputs.classes;
        scope.registry = &registry;
        scope.projectDir = options.project;
        inputs.environment.page = &info;
        scope.env =
            std::make_shared<core::EvalEnv>(interpreter::pageEnvironment(inputs.environment));
        Stopwatch timer(options.cpu);
        engine::WidgetPtr built = interpreter.build(*info.root, scope);
        view.setRoot(engine::make<engine::Theme>(*inputs.environment.theme, built));
        buildTime = std::min(buildTime, timer.nsecsElapsed());
        try {
            timer.restart();
            view.layoutFrame();
            layoutTime = std::min(layoutTime, timer.nsecsElapsed());
            timer.restart();
            view.drawFrame();
            paintTime = std::min(paintTime, timer.nsecsElapsed());
            // The next frame of the unchanged page as the canvas makes it: a pass answered by
            // the widget cache, layout and the whole paint.
            cache.advance();
            interpreter::PreviewScope again = scope.child({});
            again.memo = std::make_shared<interpreter::PassMemo>();
            timer.restart();
            engine::WidgetPtr rebuilt = interpreter.build(*info.root, again);
            const engine::WidgetPtr shown =
                engine::make<engine::Theme>(*inputs.environment.theme, rebuilt);
            view.setRoot(shown);
            view.drawFrame();
            repaintTime = std::min(repaintTime, timer.nsecsElapsed());
            if (options.edit) {
                cache.advance();
                if (const std::optional<qint64> time =
                        editedFrame(controller, info, options, again, shown, view)) {
                    editTime = std::min(editTime.value_or(*time), *time);
                }
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    const interpreter::PassMemo::Counts &counts = scope.memo->counts;
    out << info.name << ": nós " << counts.nodes << ", com construtor " << counts.byBuilder
        << ", tracejadas " << counts.dashed << ", código " << counts.code << ", erros "
        << counts.errors.size() << ", construção " << millis(buildTime) << " ms, layout "
        << millis(layoutTime) << " ms, pintura " << millis(paintTime) << " ms, repintura "
        << millis(repaintTime) << " ms";
    if (options.edit) {
        out << ", edição " << (editTime ? millis(*editTime) + u" ms"_s : u"-"_s);
    }
    out << '\n';
    for (const QString &error : counts.errors) {
        out << "  erro " << error << '\n';
    }
    if (failure) {
        out << "  falha " << *failure << '\n';
    }
    std::map<QString, int> captions;
    for (const QString &caption : counts.dashedCaptions) {
        ++captions[caption];
    }
    std::map<QString, int> codes;
    static const QRegularExpression space(u"\\s+"_s);
    for (const QString &source : counts.codeSources) {
        ++codes[core::truncateText(QString(source).replace(space, u" "_s), 60, 60)];
    }
    if (options.dashed) {
        printDashed(captions, codes, out);
    }
    if (options.layout && !failure) {
        out << interpreter::layoutDump(registry, view.renderView(), info.root.get());
    }
    if (!options.pngDir.isEmpty() && !failure) {
        settleImages(view);
        view.image().save(QDir(options.pngDir).filePath(info.name + u".png"_s));
    }
    view.setRoot(nullptr);

    ++totals.classes;
    totals.nodes += counts.nodes;
    totals.byBuilder += counts.byBuilder;
    totals.dashed += counts.dashed;
    totals.code += counts.code;
    totals.errors += int(counts.errors.size());
    totals.failures += failure ? 1 : 0;
    for (const auto &[caption, count] : captions) {
        totals.captions[caption] += count;
    }
    for (const auto &[source, count] : codes) {
        totals.codes[source] += count;
    }
}

int runPreview(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<Options> options = readOptions(args, err);
    if (!options) {
        return 2;
    }

    // As the editor does at launch, before any page is drawn.
    interpreter::warmUpPreviewInBackground();
    platform::ManualTimerSource timers;
    core::ConsoleModel console(timers);
    core::EditorController controller(timers, console);
    if (!openProjectIn(controller, options->project, err)) {
        return 1;
    }
    // The opened state stays alive while edits replace the controller's.
    const std::shared_ptr<const core::EditorState> opened = controller.snapshot();
    ProjectInputs inputs = projectInputs(controller, *options);
    if (inputs.chosen.empty()) {
        err << "nenhuma classe para mostrar\n";
        return 1;
    }
    if (!options->pngDir.isEmpty()) {
        QDir().mkpath(options->pngDir);
    }

    out << "projeto " << controller.state().projectName() << ", dispositivo "
        << canvas::deviceKindName(options->device.device) << ' '
        << sizeText(options->device.screenSize()) << ", classes " << inputs.chosen.size() << '\n';
    Totals totals;
    // One view for every page, as the canvas keeps one.
    engine::View view(options->device.screenSize());
    for (const core::WidgetClassInfo *info : inputs.chosen) {
        previewClass(controller, *info, inputs, *options, view, totals, out);
    }
    const double share =
        totals.nodes == 0 ? 0.0 : 100.0 * double(totals.byBuilder) / double(totals.nodes);
    out << "total: classes " << totals.classes << ", nós " << totals.nodes << ", com construtor "
        << totals.byBuilder << " (" << QString::number(share, 'f', 1) << " %), tracejadas "
        << totals.dashed << ", código " << totals.code << ", erros " << totals.errors << ", falhas "
        << totals.failures << '\n';
    if (options->dashed) {
        printDashed(totals.captions, totals.codes, out);
    }
    return totals.failures == 0 ? 0 : 1;
}

const CommandRegistration registration{{"preview", kUsage, runPreview}};

} // namespace
} // namespace pavlune::dev
