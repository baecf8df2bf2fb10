#include "features/inspector/code_node_editor.h"

#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "features/inspector/commands.h"
#include "ui/look/font_roles.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

CodeNodeEditor::CodeNodeEditor(core::EditorController &editor, const core::TeskNode &node,
                               const QString &fileText, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_nodeId(node.id()),
      m_collectionElement(node.isCollectionElement()), m_fileText(fileText)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 4, 12, 10);
    column->setSpacing(0);
    auto *note =
        new QLabel(u"Código que o Pavlune não interpreta visualmente. Edite como texto."_s);
    note->setWordWrap(true);
    note->setProperty("role", u"muted"_s);
    ui::setFontRole(note, ui::uiFont(11));
    column->addWidget(note);
    column->addSpacing(6);
    m_field = new QPlainTextEdit(node.source().toString());
    const QFont mono = ui::monoStyle(12).font;
    ui::setFontRole(m_field, mono);
    m_field->setTabChangesFocus(true);
    const QFontMetricsF metrics(mono);
    // The look's padding adds 8 above and below.
    const int frame = 2 * (m_field->frameWidth() + int(m_field->document()->documentMargin())) + 16;
    m_field->setMinimumHeight(int(std::ceil(metrics.lineSpacing() * 3)) + frame);
    m_field->setMaximumHeight(int(std::ceil(metrics.lineSpacing() * 10)) + frame);
    column->addWidget(m_field);
    m_error = new QLabel;
    m_error->setProperty("role", u"errorText"_s);
    ui::setFontRole(m_error, ui::uiFont(11));
    m_error->hide();
    column->addWidget(m_error);
    column->addSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_apply = new QPushButton(u"Aplicar"_s);
    m_apply->setProperty("variant", u"filled"_s);
    buttons->addWidget(m_apply);
    column->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
}

void CodeNodeEditor::update(const core::TeskNode &node, const QString &fileText)
{
    if (node.id() == m_nodeId && fileText == m_fileText) {
        return;
    }
    m_nodeId = node.id();
    m_collectionElement = node.isCollectionElement();
    m_fileText = fileText;
    m_field->setPlainText(node.source().toString());
    m_error->clear();
    m_error->hide();
}

QString CodeNodeEditor::error() const
{
    return m_error->text();
}

void CodeNodeEditor::apply()
{
    const QString text = m_field->toPlainText();
    // A loop or a collection if is checked as what it is, an element of a list.
    if (m_collectionElement ? !core::isCollectionElementSource(text)
                            : !core::parseExpression(text)) {
        m_error->setText(u"Código Dart inválido"_s);
        m_error->show();
        return;
    }
    m_error->clear();
    m_error->hide();
    if (commands::replaceSource(this, m_editor, m_nodeId, text)) {
        // The text is in the file now: whatever the file holds next (the formatted result, or
        // the old source again after an undo, also when this editor was put aside meanwhile)
        // is shown in place of it.
        m_fileText = QString();
    }
}

} // namespace pavlune::inspector
