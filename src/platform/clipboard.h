#pragma once

#include <QString>

namespace pavlune::platform {

/// The system clipboard, plain text only: a copied or cut widget's source is written here and
/// read back when pasting. The window layer gives the system's; `MemoryClipboard` serves a
/// program without a window and the tests.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    /// The clipboard's text; empty when it holds none.
    virtual QString text() const = 0;
    /// Replaces the clipboard's content with `text`.
    virtual void setText(const QString &text) = 0;
};

/// A clipboard in the program's memory, seen by nothing else: empty at first, it gives back
/// the last text written, and counts the writes.
class MemoryClipboard final : public Clipboard
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        m_text = text;
        ++m_writes;
    }

    int writeCount() const { return m_writes; }

private:
    QString m_text;
    int m_writes = 0;
};

} // namespace pavlune::platform
