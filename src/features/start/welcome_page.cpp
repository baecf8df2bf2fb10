/*
 * Builds the three-step welcome screen: a title bar, a row of three progress segments, and a
 * holder that shows one step widget at a time inside a centred, scrollable column. Each call to
 * showStep rebuilds the current step from scratch (introduction, Flutter SDK, projects folder),
 * clears the button pointers, deletes the former step from the event loop and fades the new one
 * in. The SDK and folder steps read the SDK provider and the settings only while being built, so
 * the provider's settled signal and the settings watch rebuild the visible step. The folder
 * pickers run as detached coroutines that write the chosen path into the settings, and finish
 * marks the welcome done there.
 */
#include "features/start/welcome_page.h"

#include "base/select.h"
#include "features/start/folder_picker.h"
#include "features/start/start_widgets.h"
#include "platform/detached_task.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/brand.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/title_bar.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pavlune::start {

using namespace Qt::StringLiterals;
using ui::TeskColors;
using ui::TextLine;

namespace {

/// A box with an inner inset of 18 in the surface colour, 1-px divider border, radius 12.
class Box final : public QWidget
{
public:
    // The box takes ownership of the inner layout through setLayout, and the inset of 18 applies
    // on all four sides.
    explicit Box(QLayout *inner)
    {
        inner->setContentsMargins(18, 18, 18, 18);
        setLayout(inner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TeskColors &colors = TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(colors.surface);
        // The half-pixel inset puts the 1-px antialiased border on whole pixels inside the widget,
        // so no half of the stroke is clipped at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

/// A round dot of 8 pixels in a fixed colour or a look role.
class Dot final : public QWidget
{
public:
    // With a non-null role the colour is read from the current theme on every paint, so the dot
    // follows a theme change; a null role paints the fixed colour instead.
    Dot(QColor fixed, QColor TeskColors::*role) : m_fixed(fixed), m_role(role)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_role ? TeskColors::of(this).*m_role : m_fixed);
        painter.drawEllipse(rect());
    }

private:
    QColor m_fixed;
    QColor TeskColors::*m_role;
};

/// The 34 × 34 icon box of an introduction point.
class PointIcon final : public QWidget
{
public:
    explicit PointIcon(const QString &icon) : m_icon(ui::materialOrBlank(icon))
    {
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TeskColors &colors = TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(colors.raised);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The 17-px icon square starts at 8.5 on both axes, so 8.5 + 17 + 8.5 = 34 centres it in
        // the box.
        ui::paintIcon(painter, m_icon, QRectF(8.5, 8.5, 17, 17), colors.textSecondary);
    }

private:
    toolkit::IconData m_icon;
};

} // namespace

StepSegments::StepSegments(QWidget *parent) : QWidget(parent)
{
    // Three pixels is also the height of every segment rectangle that paintEvent draws.
    setFixedHeight(3);
}

void StepSegments::setStep(int step)
{
    m_step = step;
    // Schedules a repaint so the lit segments change at the next paint.
    update();
}

void StepSegments::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The width is split into three segments with two 6-px gaps: at 620 px each segment is (620 −
    // 12) / 3 ≈ 202.67, and segment i starts at i × (segment + 6), so the third runs from about
    // 417.33 to 620.
    const double segment = (width() - 2 * 6) / 3.0;
    for (int i = 0; i < 3; ++i) {
        // isLit is index <= m_step, so step 0 lights one segment and step 2 lights all three.
        painter.setBrush(isLit(i) ? colors.accent : colors.divider);
        painter.drawRoundedRect(QRectF(i * (segment + 6), 0, segment, 3), 2, 2);
    }
}

WelcomePage::WelcomePage(StartContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_fade(new QVariantAnimation(this))
{
    m_fade->setDuration(180);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // m_fadeEffect is a QPointer to an effect owned by the step widget, so once that step or
        // its effect is deleted the pointer reads null and the value is dropped.
        if (m_fadeEffect) {
            m_fadeEffect->setOpacity(value.toReal());
        }
    });
    // The effect goes once the step is opaque, from the event loop rather than inside the
    // animation's own signal.
    connect(
        m_fade, &QVariantAnimation::finished, this,
        [this] {
            // Clearing the graphics effect deletes it, which also nulls m_fadeEffect; the finished
            // step then paints directly instead of through the opacity effect.
            if (m_fadeEffect && m_content && m_content->graphicsEffect() == m_fadeEffect) {
                m_content->setGraphicsEffect(nullptr);
            }
        },
        Qt::QueuedConnection);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto *bar = new ui::TitleBar(m_context.windows, ui::TitleBar::pageHeight);
    bar->contentLayout()->addWidget(new ui::TeskLogo(22));
    bar->contentLayout()->addSpacing(10);
    bar->contentLayout()->addWidget(
        new TextLine(u"Pavlune"_s, ui::uiFont(14, QFont::DemiBold), &TeskColors::text));
    bar->contentLayout()->addStretch(1);
    page->addWidget(bar);

    auto *scroll = new QScrollArea;
    // The scroll area resizes outer to the viewport, so the two stretches centre the body
    // vertically while it fits, and scrolling takes over once it is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *centre = new QVBoxLayout(outer);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto *body = new QWidget;
    // The body is fixed at bodyWidth, which heading also uses to work out the height of the
    // wrapped text.
    body->setFixedWidth(bodyWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_segments = new StepSegments;
    column->addWidget(m_segments);
    column->addSpacing(28);
    m_holder = new QWidget;
    m_holderLayout = new QVBoxLayout(m_holder);
    m_holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_holder);
    centre->addWidget(body, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    scroll->setWidget(outer);
    page->addWidget(scroll, 1);

    // The SDK step follows the provider; the projects step the projects folder.
    connect(&m_context.sdk, &ui::SdkProvider::settled, this, [this] {
        // Only the SDK step shows the provider's search state, so the other steps are not rebuilt
        // when it settles.
        if (m_step == 1) {
            showStep();
        }
    });
    // Watches the SDK path and the projects root together; both later steps show one of them, so a
    // folder chosen in a picker appears at once, while the introduction is left alone.
    select(
        m_context.settings, this,
        [](const core::Settings &s) { return std::tuple(s.flutterSdkPath, s.projectsRoot); },
        [this] {
            if (m_step > 0) {
                showStep();
            }
        });
    select(
        m_context.settings, this, [](const core::Settings &s) { return s.darkTheme; },
        [this] { refreshIcons(this); });
    // Built only after the signals are connected, so the first step already reflects the current
    // provider and settings.
    showStep();
}

void WelcomePage::next()
{
    // Clamped at 2: next on the projects step stays there and rebuilds it.
    m_step = std::min(m_step + 1, 2);
    showStep();
}

void WelcomePage::back()
{
    m_step = std::max(m_step - 1, 0);
    showStep();
}

QWidget *WelcomePage::heading(const QString &title, const QString &text)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 22);
    column->setSpacing(6);
    column->addWidget(
        new TextLine(title, ui::uiFont(24, QFont::DemiBold), &TeskColors::textStrong));
    // A text that wraps and takes the height of its lines.
    auto *line = new TextLine(text, ui::uiFont(14), &TeskColors::textSecondary, 4);
    // The minimum height is the text's height when wrapped at the fixed column width, so every
    // wrapped line keeps its room.
    line->setMinimumHeight(line->heightForWidth(bodyWidth));
    column->addWidget(line);
    return box;
}

void WelcomePage::addNav(QVBoxLayout *column, const QString &label, std::function<void()> onNext,
                         bool skip)
{
    column->addSpacing(26);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // The introduction has no Back button; each later step does.
    if (m_step > 0) {
        m_back = lookButton(u"Voltar"_s, "text");
        connect(m_back, &QPushButton::clicked, this, [this] { back(); });
        row->addWidget(m_back);
    }
    row->addStretch(1);
    if (skip) {
        m_skip = lookButton(u"Pular"_s, "text");
        // Captured when the row is built: Skip on the projects step finishes the welcome, and on
        // earlier steps it moves on.
        const bool last = m_step == 2;
        connect(m_skip, &QPushButton::clicked, this, [this, last] { last ? finish() : next(); });
        row->addWidget(m_skip);
        row->addSpacing(8);
    }
    m_next = lookButton(label, "filled");
    connect(m_next, &QPushButton::clicked, this, [onNext] { onNext(); });
    row->addWidget(m_next);
    column->addLayout(row);
}

QWidget *WelcomePage::intro()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ui::TeskLogo(56), 0, Qt::AlignLeft);
    column->addSpacing(18);
    column->addWidget(heading(
        u"Bem-vindo ao Pavlune"_s,
        u"Um editor visual para os seus projetos Flutter, direto no seu computador. Você monta "
        u"as telas arrastando widgets, e o Pavlune escreve o código no seu projeto."_s));
    const struct
    {
        const char16_t *icon;
        const char16_t *title;
        const char16_t *text;
    } points[] = {
        {u"code", u"O código é seu",
         u"Edita o projeto de verdade, com mudanças pequenas e precisas. Abre projetos do "
         u"FlutterFlow e qualquer projeto Flutter."},
        {u"wifi_off", u"Funciona offline",
         u"Nada vai para a nuvem. Versões do projeto ficam salvas no seu computador."},
        {u"bolt", u"Ações, App State, tema e build",
         u"Ações em blocos, variáveis, cores e fontes, e build para Android, Windows e Web."},
    };
    for (const auto &point : points) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 14);
        row->setSpacing(0);
        // Top alignment keeps the icon level with the title when the description wraps over
        // several lines.
        row->addWidget(new PointIcon(QString::fromUtf16(point.icon)), 0, Qt::AlignTop);
        row->addSpacing(14);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new TextLine(QString::fromUtf16(point.title),
                                      ui::uiFont(14, QFont::DemiBold), &TeskColors::textStrong));
        texts->addWidget(new TextLine(QString::fromUtf16(point.text), ui::uiFont(13),
                                      &TeskColors::textSecondary, 3));
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    addNav(
        column, u"Começar"_s, [this] { next(); }, false);
    return content;
}

QWidget *WelcomePage::sdkStep()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading(
        u"Flutter SDK"_s,
        u"O Pavlune usa o Flutter instalado no seu computador para rodar e compilar os apps."_s));

    // Read once, while the step is built; a later change reaches the screen only through the
    // rebuild triggered by the settled signal or the settings watch.
    const bool settled = m_context.sdk.isSettled();
    const std::optional<core::FlutterSdk> &sdk = m_context.sdk.last();
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    Dot *dot = nullptr;
    auto *status = new QVBoxLayout;
    status->setSpacing(2);
    // Three states: still searching shows a muted dot and no path, not found shows a fixed-colour
    // dot and the install hint, and found shows the version when the SDK reports one, plus its
    // root folder.
    if (!settled) {
        dot = new Dot({}, &TeskColors::textMuted);
        m_statusText = u"Procurando…"_s;
        status->addWidget(new TextLine(m_statusText, ui::uiFont(13.5), &TeskColors::textSecondary));
    } else if (!sdk) {
        dot = new Dot(QColor(0xFFE3B341), nullptr);
        m_statusText =
            u"Não encontrei o Flutter. Indique a pasta onde ele está (ex.: C:\\flutter), "
            u"ou instale em "_s +
            flutterSite.toString() + u" e volte aqui."_s;
        status->addWidget(
            new TextLine(m_statusText, ui::uiFont(13.5), &TeskColors::textSecondary, 3));
    } else {
        dot = new Dot(QColor(0xFF61D19A), nullptr);
        m_statusText = u"Encontrado"_s;
        if (sdk->frameworkVersion()) {
            m_statusText += u" · Flutter "_s + *sdk->frameworkVersion();
        }
        status->addWidget(new TextLine(m_statusText, ui::uiFont(13.5), &TeskColors::textStrong));
        status->addWidget(
            new TextLine(sdk->root(), ui::monoStyle(12).font, &TeskColors::textMuted));
    }
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addLayout(status, 1);
    row->addSpacing(12);
    auto *pick = lookButton(u"Escolher pasta…"_s, "outlined");
    // Kept so pickButton can return it; showStep clears it before building the next step.
    m_pick = pick;
    connect(pick, &QPushButton::clicked, this,
            [this] { platform::runDetached(pickSdk(), "pick sdk", [](const QString &) {}); });
    row->addWidget(pick, 0, Qt::AlignVCenter);
    column->addWidget(new Box(row));
    addNav(
        column, u"Continuar"_s, [this] { next(); }, !settled || !sdk);
    return content;
}

QWidget *WelcomePage::projectsStep()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading(u"Pasta dos seus projetos"_s,
                              u"Os projetos dessa pasta aparecem na tela inicial, e os novos são "
                              u"criados nela. Dá para mudar depois nas Configurações."_s));
    const std::optional<QString> root = m_context.settings.state().projectsRoot;
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *icon = new QLabel;
    icon->setPixmap(ui::iconPixmap(ui::materialOrBlank(u"folder"),
                                   TeskColors::of(this).textSecondary, 20, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    // Holds either the chosen folder or the placeholder, which is what statusText returns on this
    // step.
    m_statusText = root ? *root : u"Nenhuma pasta escolhida"_s;
    row->addWidget(root ? new TextLine(*root, ui::monoStyle(12.5).font, &TeskColors::textStrong)
                        : new TextLine(m_statusText, ui::uiFont(13.5), &TeskColors::textMuted),
                   1);
    row->addSpacing(12);
    auto *pick = lookButton(u"Escolher pasta…"_s, "outlined");
    m_pick = pick;
    connect(pick, &QPushButton::clicked, this,
            [this] { platform::runDetached(pickRoot(), "pick root", [](const QString &) {}); });
    row->addWidget(pick, 0, Qt::AlignVCenter);
    column->addWidget(new Box(row));
    addNav(
        column, u"Continuar"_s, [this] { finish(); }, !root);
    return content;
}

void WelcomePage::showStep()
{
    m_segments->setStep(m_step);
    // The old step's buttons go away with that step, and the builder called next sets the new
    // ones.
    m_back = m_skip = m_next = m_pick = nullptr;
    QWidget *former = m_content;
    // Any step above 1 shows the projects step.
    switch (m_step) {
    case 0:
        m_content = intro();
        break;
    case 1:
        m_content = sdkStep();
        break;
    default:
        m_content = projectsStep();
        break;
    }
    // Stops the fade before the swap so it restarts from 0 for the new step.
    m_fade->stop();
    if (former) {
        m_holderLayout->removeWidget(former);
        former->hide();
        // The former step is taken out and hidden at once but deleted from the event loop, because
        // this often runs inside a click handler of one of that step's own buttons.
        former->deleteLater();
    }
    m_holderLayout->addWidget(m_content);
    // The new step fades in over 180 ms.
    m_fadeEffect = new QGraphicsOpacityEffect(m_content);
    m_fadeEffect->setOpacity(0.0);
    m_content->setGraphicsEffect(m_fadeEffect);
    m_fade->start();
}

WelcomePage::~WelcomePage()
{
    // Stopped while the page is whole: a fade cut short by the page's deletion is never left
    // registered with Qt's animation timer.
    m_fade->stop();
}

QCoro::Task<void> WelcomePage::pickSdk()
{
    // The page can be deleted while the folder dialog is open; self is checked after the co_await
    // before m_context is touched.
    const QPointer<WelcomePage> self(this);
    const std::optional<QString> folder =
        co_await m_context.picker.pickFolder(this, u"Pasta do Flutter SDK"_s);
    if (self && folder) {
        const QString path = *folder;
        // Storing the path fires the settings watch in the constructor, which rebuilds the step to
        // show it.
        m_context.settings.update(
            [path](const core::Settings &s) { return s.copyWith({.flutterSdkPath = path}); });
    }
}

QCoro::Task<void> WelcomePage::pickRoot()
{
    const QPointer<WelcomePage> self(this);
    const std::optional<QString> folder =
        co_await m_context.picker.pickFolder(this, u"Pasta dos seus projetos"_s);
    if (self && folder) {
        const QString path = *folder;
        m_context.settings.update(
            [path](const core::Settings &s) { return s.copyWith({.projectsRoot = path}); });
    }
}

void WelcomePage::finish()
{
    // Only sets the flag; what replaces the welcome page is left to whoever watches the settings.
    m_context.settings.update(
        [](const core::Settings &s) { return s.copyWith({.welcomeDone = true}); });
}

} // namespace pavlune::start
