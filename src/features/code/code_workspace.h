#pragma once

// The code workspace: the project's hand-written code (the app's entry and state files, custom
// functions, actions and widgets) listed on the left, the chosen file in a plain-text editor
// with Dart colours on the right. Every keystroke hands the whole text to the editor
// controller (one undo step per burst of typing); the ordinary save writes it.

#include "features/code/dart_highlighter.h"

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPlainTextEdit;
class QVBoxLayout;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::code {

/// Colours a text document as Dart: the whole text is highlighted again after each change, and
/// each block takes its part of the spans; a string or comment opened or closed in one block
/// recolours the blocks after it.
class DartDocumentHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit DartDocumentHighlighter(QTextDocument *document, bool dark);

    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    /// While an input method composes, the text is drawn plain; colours come back when the
    /// composition ends.
    void setComposing(bool composing);
    bool isComposing() const { return m_composing; }
    /// How many times the whole text was highlighted.
    int passes() const { return m_passes; }

protected:
    void highlightBlock(const QString &text) override;

private:
    void refreshSpans();

    std::vector<HighlightSpan> m_spans;
    QString m_text;
    bool m_dark;
    bool m_composing = false;
    int m_passes = 0;
};

/// The editor of one file; a new one is made for another file.
class FileEditor final : public QWidget
{
    Q_OBJECT

public:
    FileEditor(core::EditorController &editor, QString path, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    QPlainTextEdit *textEdit() const { return m_edit; }
    DartDocumentHighlighter *highlighter() const { return m_highlighter; }
    /// The header's title: the file's name, and "  •" while it differs from the disk.
    QString title() const;
    /// The syntax note of the header; empty without problems.
    QString problemText() const;
    /// Takes the state's text when the field does not have the focus, and the look.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    core::EditorController &m_editor;
    QString m_path;
    QWidget *m_header = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    DartDocumentHighlighter *m_highlighter = nullptr;
    bool m_applying = false;
};

class CodeWorkspace final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fileColumnWidth = 270;

    explicit CodeWorkspace(core::EditorController &editor, QWidget *parent = nullptr);

    /// The file shown: the state's code file, else the first file of the first group.
    std::optional<QString> shownFile() const;
    FileEditor *fileEditor() const { return m_fileEditor; }
    /// The rows of the list: group names and file rows, as (group, path) with an empty path for
    /// a group's title.
    QList<std::pair<QString, QString>> rows() const { return m_rows; }
    /// The centred text when there is no file.
    QWidget *emptyText() const { return m_empty; }
    /// Builds again from the editor state (runs by itself when the state changes).
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> newCustom(bool action);

    core::EditorController &m_editor;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_area = nullptr;
    QVBoxLayout *m_areaLayout = nullptr;
    FileEditor *m_fileEditor = nullptr;
    QWidget *m_empty = nullptr;
    QList<std::pair<QString, QString>> m_rows;
};

} // namespace pavlune::code
