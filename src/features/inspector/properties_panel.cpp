#include "features/inspector/properties_panel.h"

#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "core/model/tesk_node.h"
#include "features/inspector/code_node_editor.h"
#include "features/inspector/commands.h"
#include "features/inspector/prop_editors.h"
#include "toolkit/theme_data.h"
#include "ui/look/editor_icons.h"
#include "ui/look/font_roles.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/fields.h"
#include "ui/widgets/panels.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

namespace {

/// The header's strip: padding 16, 12, 8, 12 and a 1-px divider at the bottom.
class HeaderStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), ui::TeskColors::of(this).divider);
    }
};

QLabel *mutedText(const QString &text, double size)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setProperty("role", u"muted"_s);
    ui::setFontRole(label, ui::uiFont(size));
    return label;
}

} // namespace

PropertiesPanel::PropertiesPanel(core::EditorController &editor, platform::TimerSource &timers,
                                 QWidget *parent)
    : QWidget(parent), m_editor(editor), m_timers(timers)
{
    setMinimumWidth(260);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_header = new HeaderStrip;
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 12, 8, 12);
    headerRow->setSpacing(4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = new QLabel;
    ui::setFontRole(m_title, ui::uiFont(14, QFont::DemiBold, -0.14));
    m_title->setMinimumWidth(40);
    texts->addWidget(m_title);
    m_subtitle = new QLabel;
    ui::setFontRole(m_subtitle, ui::monoStyle(11).font);
    m_subtitle->setProperty("role", u"hint"_s);
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    const QColor icon = ui::TeskColors::of(this).icon;
    m_parentButton =
        new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"north_west"), icon),
                           u"Selecionar pai (Esc)"_s, [this] { commands::selectParent(m_editor); });
    m_codeButton = new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"code"), icon),
                                      u"Ver código"_s, [this] { commands::toggleCode(m_editor); });
    m_removeButton =
        new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"delete_outline"), icon),
                           u"Remover (Delete)"_s, [this] { commands::removeSelected(m_editor); });
    headerRow->addWidget(m_parentButton, 0, Qt::AlignTop);
    headerRow->addWidget(m_codeButton, 0, Qt::AlignTop);
    headerRow->addWidget(m_removeButton, 0, Qt::AlignTop);
    m_layout->addWidget(m_header);

    m_empty = new QLabel(u"Selecione um widget no canvas ou na árvore."_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_empty->setProperty("role", u"muted"_s);
    m_layout->addWidget(m_empty, 1);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bodies of the selections, shown and put aside by hiding: a body that moved to another
    // parent would be polished again, row by row.
    m_bodies = new QWidget;
    m_bodiesLayout = new QVBoxLayout(m_bodies);
    m_bodiesLayout->setContentsMargins(0, 0, 0, 0);
    m_bodiesLayout->setSpacing(0);
    m_scroll->setWidget(m_bodies);
    m_layout->addWidget(m_scroll, 1);

    select(
        editor, this,
        [](const core::EditorState &state) {
            return std::make_tuple(state.revision, state.selectedId, state.currentClass);
        },
        [this] { scheduleRefresh(); });
    // The code view's tool follows the code view without a rebuild of the rows.
    select(
        editor, this, [](const core::EditorState &state) { return state.showCode; },
        [this](bool shown) { m_codeButton->setActive(shown); });
    refresh();
}

PropertiesPanel::~PropertiesPanel() = default;

void PropertiesPanel::setFlexSpacing(bool flexSpacing)
{
    if (flexSpacing != m_flexSpacing) {
        m_flexSpacing = flexSpacing;
        scheduleRefresh();
    }
}

void PropertiesPanel::installSection(HostedSection kind, SectionFactory factory)
{
    m_host.install(kind, std::move(factory));
    // Rows built without the new section are not bound again.
    for (const Parked &parked : m_parked) {
        delete parked.body;
    }
    m_parked.clear();
    m_signature.clear();
    scheduleRefresh();
}

void PropertiesPanel::scheduleRefresh()
{
    // Never inside the click or keystroke that changed the project: the rows that would go
    // away may be the ones still handling it.
    if (m_refreshQueued) {
        return;
    }
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshQueued) {
                refresh();
            }
        },
        Qt::QueuedConnection);
}

PropEditor *PropertiesPanel::propRow(const QString &key) const
{
    for (PropEditor *row : m_propRows) {
        if (row->key() == key) {
            return row;
        }
    }
    return nullptr;
}

ExprPropRow *PropertiesPanel::exprRow(const QString &key) const
{
    for (ExprPropRow *row : m_exprRows) {
        if (row->key() == key) {
            return row;
        }
    }
    return nullptr;
}

void PropertiesPanel::refresh()
{
    m_refreshQueued = false;
    const core::EditorState &state = m_editor.state();
    if (!m_theme || m_themeRevision != state.revision) {
        m_theme = std::make_shared<const toolkit::ThemeData>(projectThemeOf(state));
        m_themeRevision = state.revision;
    }
    m_model = buildPanelModel(state, *m_theme, m_flexSpacing);
    const bool empty = m_model.node == nullptr;
    m_header->setVisible(!empty);
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    if (empty) {
        park();
        return;
    }
    buildHeader();
    const QStringList signature = signatureOf(m_model);
    if (!(m_body && signature == m_signature && updateRowsInPlace())) {
        park();
        if (!(unpark(signature) && updateRowsInPlace())) {
            m_signature = signature;
            buildRows();
        }
    }
    if (m_model.disabled) {
        auto *dim = new QGraphicsOpacityEffect(m_body);
        dim->setOpacity(0.5);
        m_body->setGraphicsEffect(dim);
    } else {
        m_body->setGraphicsEffect(nullptr);
    }
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_body->setEnabled(!m_model.disabled);
}

void PropertiesPanel::park()
{
    if (!m_body) {
        return;
    }
    for (PropEditor *row : m_propRows) {
        row->settlePending();
    }
    m_body->hide();
    m_parked.insert(m_parked.begin(), Parked{m_body, m_signature, m_sections, m_sectionTitles,
                                             m_propRows, m_exprRows, m_code, m_hosted});
    while (m_parked.size() > maxParked) {
        delete m_parked.back().body;
        m_parked.pop_back();
    }
    m_body = nullptr;
    m_signature.clear();
    m_sections.clear();
    m_sectionTitles.clear();
    m_propRows.clear();
    m_exprRows.clear();
    m_code = nullptr;
    m_hosted.clear();
}

bool PropertiesPanel::unpark(const QStringList &signature)
{
    const auto found = std::find_if(m_parked.begin(), m_parked.end(), [&](const Parked &parked) {
        return parked.signature == signature;
    });
    if (found == m_parked.end()) {
        return false;
    }
    Parked parked = std::move(*found);
    m_parked.erase(found);
    m_body = parked.body;
    m_signature = parked.signature;
    m_sections = parked.sections;
    m_sectionTitles = parked.sectionTitles;
    m_propRows = parked.propRows;
    m_exprRows = parked.exprRows;
    m_code = parked.code;
    m_hosted = parked.hosted;
    m_body->show();
    m_scroll->verticalScrollBar()->setValue(0);
    return true;
}

void PropertiesPanel::buildHeader()
{
    m_title->setText(m_model.title);
    m_subtitle->setText(m_model.subtitle);
    m_subtitle->setVisible(!m_model.subtitle.isEmpty());
    m_parentButton->setEnabled(m_model.hasParent);
    m_removeButton->setEnabled(m_model.hasParent);
    m_codeButton->setActive(m_model.showCode);
}

QStringList PropertiesPanel::signatureOf(const PanelModel &model) const
{
    QStringList parts;
    for (const SectionModel &section : model.sections) {
        parts.append(QString::number(int(section.kind)) + u'|' + section.title + u'|' +
                     section.key);
        for (const PropRowModel &row : section.props) {
            parts.append(u"p"_s + QString::number(quintptr(row.prop)));
        }
        for (const ExprRowModel &row : section.exprs) {
            parts.append(u"e"_s + row.label);
        }
    }
    return parts;
}

bool PropertiesPanel::updateRowsInPlace()
{
    const core::TeskNode &node = *m_model.node;
    std::size_t prop = 0;
    std::size_t expr = 0;
    for (const SectionModel &section : m_model.sections) {
        for (const PropRowModel &row : section.props) {
            m_propRows.at(prop++)->bind(node, row);
        }
        for (const ExprRowModel &row : section.exprs) {
            const QString nodeId = node.id();
            const QString writeKey = row.writeKey;
            m_exprRows.at(expr++)->bind(
                row, [this, nodeId, writeKey](const std::optional<QString> &source) {
                    commands::setProp(m_editor, nodeId, writeKey, source);
                });
        }
        if ((section.kind == SectionKind::bareCode || section.kind == SectionKind::code) &&
            m_code) {
            m_code->update(node, m_model.fileText);
        }
        if (section.kind == SectionKind::condition) {
            return false;
        }
    }
    // Sections that other features provide are made anew with the node.
    for (HostedSlot &slot : m_hosted) {
        delete slot.child;
        slot.child = hosted(slot.kind);
        if (slot.child) {
            slot.section->addChild(slot.child);
        }
    }
    return true;
}

QWidget *PropertiesPanel::hosted(HostedSection kind)
{
    const SectionFactory *factory = m_host.factory(kind);
    return factory ? (*factory)(HostedSectionContext{m_editor, *m_model.node}) : nullptr;
}

void PropertiesPanel::buildRows()
{
    ++m_rowBuilds;
    m_propRows.clear();
    m_exprRows.clear();
    m_sections.clear();
    m_sectionTitles.clear();
    m_hosted.clear();
    m_code = nullptr;
    // The old rows go with their body; each settles its pending write.
    delete m_body;
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);

    const core::TeskNode &node = *m_model.node;
    const RowContext context{&m_editor, &m_timers, m_theme, m_model.assets};
    const auto addSection = [this](const QString &title, bool open, QWidget *child) {
        auto *section = new ui::Section(title, open);
        if (child) {
            section->addChild(child);
        }
        m_bodyLayout->addWidget(section);
        m_sections.append(section);
        m_sectionTitles.append(title);
        return section;
    };
    const auto hostedKind = [](SectionKind kind) {
        switch (kind) {
        case SectionKind::animations:
            return HostedSection::animations;
        case SectionKind::actions:
            return HostedSection::actions;
        case SectionKind::pageLoad:
            return HostedSection::pageLoad;
        default:
            return HostedSection::shortcuts;
        }
    };

    for (const SectionModel &section : m_model.sections) {
        switch (section.kind) {
        case SectionKind::condition: {
            QWidget *builder = hosted(HostedSection::condition);
            if (!builder) {
                const QString nodeId = node.id();
                builder = new ExpressionField(
                    node.label().value_or(QString()), [this, nodeId](const QString &text) {
                        commands::setNodeCondition(m_editor, nodeId, text);
                    });
            }
            auto *holder = new QWidget;
            auto *column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            column->addWidget(builder);
            column->addWidget(mutedText(section.help, 11.5));
            addSection(section.title, true, holder);
            break;
        }
        case SectionKind::code:
        case SectionKind::bareCode: {
            m_code = new CodeNodeEditor(m_editor, node, m_model.fileText);
            if (section.kind == SectionKind::code) {
                addSection(section.title, false, m_code);
            } else {
                m_bodyLayout->addWidget(m_code);
            }
            break;
        }
        case SectionKind::properties: {
            auto *holder = new QWidget;
            auto *column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            for (const PropRowModel &row : section.props) {
                auto *editor = new PropEditor(context, node, row);
                column->addWidget(editor);
                m_propRows.push_back(editor);
            }
            addSection(section.title, true, holder);
            break;
        }
        case SectionKind::componentParams:
        case SectionKind::otherArgs: {
            auto *holder = new QWidget;
            auto *column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            for (const ExprRowModel &row : section.exprs) {
                const QString nodeId = node.id();
                const QString writeKey = row.writeKey;
                auto *editor = new ExprPropRow(
                    row, [this, nodeId, writeKey](const std::optional<QString> &source) {
                        commands::setProp(m_editor, nodeId, writeKey, source);
                    });
                column->addWidget(editor);
                m_exprRows.push_back(editor);
            }
            addSection(section.title, section.initiallyOpen, holder);
            break;
        }
        case SectionKind::animations:
        case SectionKind::actions:
        case SectionKind::pageLoad:
        case SectionKind::shortcuts:
            if (QWidget *child = hosted(hostedKind(section.kind))) {
                m_hosted.push_back({hostedKind(section.kind),
                                    addSection(section.title, section.initiallyOpen, child),
                                    child});
            }
            break;
        }
    }
    m_bodyLayout->addStretch(1);
    m_bodiesLayout->addWidget(m_body);
    m_scroll->verticalScrollBar()->setValue(0);
}

} // namespace pavlune::inspector
