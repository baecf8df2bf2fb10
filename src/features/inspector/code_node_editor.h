#pragma once

// The source of a node the canvas does not draw as a widget (an opaque expression, a loop, a
// helper call, a conditional), edited as plain text and applied with "Aplicar".

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QLabel;
class QPushButton;

namespace pavlune::core {
class EditorController;
class TeskNode;
} // namespace pavlune::core

namespace pavlune::inspector {

class CodeNodeEditor : public QWidget
{
public:
    CodeNodeEditor(core::EditorController &editor, const core::TeskNode &node,
                   const QString &fileText, QWidget *parent = nullptr);

    /// A rebuild: the typed text stays while the node id and the file text are unchanged, else
    /// the field shows the node's new source.
    void update(const core::TeskNode &node, const QString &fileText);
    /// "Aplicar": text that is not one expression (one list element for a node that stands in a
    /// list) shows "Código Dart inválido" and writes
    /// nothing; otherwise the node's source is replaced.
    void apply();

    QPlainTextEdit *field() const { return m_field; }
    QString error() const;
    QPushButton *applyButton() const { return m_apply; }

private:
    core::EditorController &m_editor;
    QString m_nodeId;
    /// The node stands in a list (a loop, a collection if, a spread): its text is one element.
    bool m_collectionElement = false;
    QString m_fileText;
    QPlainTextEdit *m_field;
    QLabel *m_error;
    QPushButton *m_apply;
};

} // namespace pavlune::inspector
