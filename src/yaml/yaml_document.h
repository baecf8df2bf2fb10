#pragma once

#include "yaml/yaml_node.h"

#include <QString>

namespace pavlune::yaml {

/// One YAML document read from a text (the reader). Loading never changes the text; the tree's
/// spans index into it. A text with no content (empty, blank or comments only) is a document
/// whose root is a null scalar with an empty span.
class YamlDocument
{
public:
    /// Loads `text`. Throws YamlException (Portuguese message with line and column) for a syntax
    /// error, a duplicate key in a map, an undefined alias or a second document in the text.
    static YamlDocument load(const QString &text);

    const QString &text() const { return m_text; }
    const YamlNode &root() const { return m_root; }
    /// True when the text holds no node at all.
    bool isEmpty() const { return m_empty; }
    /// The node at `path` from the root, or null.
    const YamlNode *at(const YamlPath &path) const { return m_root.at(path); }
    /// "\r\n" when the text holds a CRLF, otherwise "\n".
    QString lineEnding() const;
    /// Where the document's content ends: the offset of an explicit end marker ("...") or of a
    /// following document start, else the length of the text.
    int contentEnd() const { return m_contentEnd; }

private:
    friend class YamlDocumentLoader;

    QString m_text;
    YamlNode m_root;
    bool m_empty = true;
    int m_contentEnd = 0;
};

} // namespace pavlune::yaml
