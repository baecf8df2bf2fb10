#pragma once

// The inspector on the right of the build view: a header with the selected node's title and
// three tools, then sections of typed rows built from `buildPanelModel`. Rows are keyed by node
// id and argument; when the next selection shows the same rows (another node of the same type)
// they are updated in place, each row's own state ending when its key changes.

#include "features/inspector/panel_model.h"
#include "features/inspector/section_host.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace pavlune::platform {
class TimerSource;
}

namespace pavlune::ui {
class KeyedRows;
class Section;
class TextLine;
class ToolButton;
} // namespace pavlune::ui

namespace pavlune::inspector {

class CodeNodeEditor;
class ExprPropRow;
class PropEditor;

class PropertiesPanel : public QWidget
{
public:
    PropertiesPanel(core::EditorController &editor, platform::TimerSource &timers,
                    QWidget *parent = nullptr);
    ~PropertiesPanel() override;

    /// Whether Row and Column offer "spacing": the located SDK's answer; true until one is known.
    void setFlexSpacing(bool flexSpacing);
    /// Installs the factory of a section that another feature provides; the panel is built
    /// again with it.
    void installSection(HostedSection kind, SectionFactory factory, SectionRefresh refresh = {});
    const SectionHost &sectionHost() const { return m_host; }

    /// Builds the panel for the controller's state now (it otherwise follows on the next turn
    /// after each change of the revision, the selection or the current class).
    void refresh();

    const PanelModel &model() const { return m_model; }
    PropEditor *propRow(const QString &key) const;
    ExprPropRow *exprRow(const QString &key) const;
    CodeNodeEditor *codeEditor() const { return m_code; }
    /// The widgets of the sections that other features provide, in order.
    QList<QWidget *> hostedWidgets() const;
    QList<ui::Section *> sections() const { return m_sections; }
    /// The titles of the sections shown, in order.
    QStringList sectionTitles() const { return m_sectionTitles; }
    QLabel *emptyText() const { return m_empty; }
    ui::TextLine *title() const { return m_title; }
    QWidget *body() const { return m_body; }
    ui::ToolButton *selectParentButton() const { return m_parentButton; }
    ui::ToolButton *codeButton() const { return m_codeButton; }
    ui::ToolButton *removeButton() const { return m_removeButton; }
    /// How many times the rows were built from scratch (not updated in place).
    int rowBuilds() const { return m_rowBuilds; }

private:
    void scheduleRefresh();
    void buildHeader();
    void buildRows();
    bool updateRowsInPlace();
    QWidget *hosted(HostedSection kind);
    struct RowList
    {
        ui::KeyedRows *rows;
        /// The index of the rows' section in the model.
        std::size_t section;
    };
    ui::KeyedRows *makeRows(std::size_t sectionIndex);
    void fillRows(const RowList &list);
    QStringList signatureOf(const PanelModel &model) const;

    core::EditorController &m_editor;
    platform::TimerSource &m_timers;
    SectionHost m_host;
    bool m_flexSpacing = true;
    bool m_refreshQueued = false;
    int m_themeRevision = -1;
    std::shared_ptr<const toolkit::ThemeData> m_theme;
    PanelModel m_model;
    QStringList m_signature;
    int m_rowBuilds = 0;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    ui::TextLine *m_title = nullptr;
    ui::TextLine *m_subtitle = nullptr;
    ui::ToolButton *m_parentButton = nullptr;
    ui::ToolButton *m_codeButton = nullptr;
    ui::ToolButton *m_removeButton = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bodies = nullptr;
    QVBoxLayout *m_bodiesLayout = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QList<ui::Section *> m_sections;
    QStringList m_sectionTitles;
    std::vector<RowList> m_rowLists;
    /// The row a row list has just made (it is not bound again at once).
    QWidget *m_justMade = nullptr;
    CodeNodeEditor *m_code = nullptr;
    struct HostedSlot
    {
        HostedSection kind;
        ui::Section *section;
        /// Where the widget goes first, above the section's other content; none when the
        /// widget is the section's only child.
        QVBoxLayout *holder;
        QWidget *child;
        /// The node the widget was made for.
        QString nodeId;
    };
    void place(const HostedSlot &slot);
    std::vector<HostedSlot> m_hosted;

    /// The rows of another selection, put aside to be bound again when a node with the same
    /// rows is selected; the most recent first.
    struct Parked
    {
        QWidget *body;
        QStringList signature;
        QList<ui::Section *> sections;
        QStringList sectionTitles;
        std::vector<RowList> rowLists;
        CodeNodeEditor *code;
        std::vector<HostedSlot> hosted;
    };
    static constexpr std::size_t maxParked = 6;
    void park();
    bool unpark(const QStringList &signature);
    std::vector<Parked> m_parked;
};

} // namespace pavlune::inspector
