#pragma once

#include "yaml/yaml_document.h"
#include "yaml/yaml_path.h"
#include "yaml/yaml_value.h"

#include <QString>

namespace pavlune::yaml {

/// Edits a YAML text in place: each operation replaces only the text of the node it changes (or
/// inserts the lines of a new entry), so that comments, key order, quoting, layout, blank lines
/// and line endings of everything else stay as written.
///
/// New lines take the text's line ending and the indentation of their siblings; a new nested
/// map is indented by the step that the document uses (2 when it shows none), and a new block
/// list puts its dashes where the document's lists have theirs, under the key or further in.
/// New collections are written in block style inside block collections and in flow style inside
/// flow collections; an empty one is "{}" or "[]". A flow collection written one element a line
/// gets new elements on lines of their own. A new key goes in alphabetical place when the keys
/// of its map are already in alphabetical order, else after the last entry (for the top-level
/// map at the end of the document, after its trailing comments, with a blank line before a new
/// block section). A string is quoted only where plain text would read differently, and a
/// replaced quoted string keeps its quotes (YamlScalarWriter).
///
/// A replaced node keeps its anchor ("&name"), so that aliases to it stay defined; a path that
/// goes through an alias is refused, since the aliased nodes are written elsewhere.
///
/// Every operation parses its result again and checks that the document now holds the value and
/// that every other value (outside aliases) reads as before; an edit that cannot be made so
/// throws YamlException and leaves the editor unchanged.
class YamlEditor
{
public:
    /// Throws YamlException when `text` is not a valid YAML document.
    explicit YamlEditor(const QString &text);

    /// The current text, with every edit so far applied.
    const QString &text() const { return m_doc.text(); }
    const YamlDocument &document() const { return m_doc; }
    const YamlNode &root() const { return m_doc.root(); }
    const YamlNode *at(const YamlPath &path) const { return m_doc.at(path); }

    /// Sets the value at `path`. A missing last key is added to its map; missing keys before it
    /// are added as nested maps, and a null value on the way becomes a map. A list index must
    /// exist. The empty path replaces the whole document.
    void update(const YamlPath &path, const YamlValue &value);
    /// Removes the map entry or list item at `path`; the last entry of a collection leaves "{}"
    /// or "[]" behind. Throws when the path does not exist.
    void remove(const YamlPath &path);
    /// Appends to the list at `path`; a missing or null value there becomes a one-item list.
    void appendToList(const YamlPath &path, const YamlValue &value);
    /// Inserts into the list at `path` before `index` (0 … size).
    void insertIntoList(const YamlPath &path, int index, const YamlValue &value);

    /// The kind of change, for the check that nothing else changed.
    enum class Change { Update, Remove, Insert };

private:
    struct Replacement
    {
        int offset = 0;
        int length = 0;
        QString text;
    };

    void commit(const Replacement &r, const YamlPath &checkPath, const YamlValue *expected,
                Change change);
    Replacement replaceRoot(const YamlValue &value) const;
    Replacement replaceInMap(const YamlNode &map, int index, const YamlValue &value) const;
    Replacement addToMap(const YamlNode &map, bool isRoot, const QString &key,
                         const YamlValue &value) const;
    Replacement replaceInList(const YamlNode &list, int index, const YamlValue &value) const;
    Replacement insertInList(const YamlNode &list, int index, const YamlValue &value) const;
    Replacement removeFrom(const YamlNode &parent, const YamlPath &parentPath, int index) const;
    Replacement insertInFlow(const YamlNode &collection, int index, const QString &element) const;
    Replacement emptyCollection(const YamlNode &collection, const YamlPath &path) const;

    QString renderBlock(const YamlValue &value, int indent) const;
    QString renderAfterKey(const YamlValue &value, int indent,
                           std::optional<YamlScalarStyle> keep = std::nullopt) const;
    QString renderAfterDash(const YamlValue &value, int indent) const;
    QString renderFlow(const YamlValue &value,
                       std::optional<YamlScalarStyle> keep = std::nullopt) const;

    int lineStart(int pos) const;
    int lineEnd(int pos) const;
    int nextLineStart(int pos) const;
    int column(int pos) const { return pos - lineStart(pos); }
    bool onlyBlanksBefore(int pos) const;
    bool isBlankLine(int start) const;
    int colonAfter(int keyEnd) const;
    int dashBefore(const YamlNode &item) const;
    int elementStart(const YamlNode &parent, int index) const;
    int elementEnd(const YamlNode &parent, int index) const;
    int indentStep() const;
    /// How far the dashes of a block list stand in from their key: as in the document's first
    /// such list, else the indentation step.
    int sequenceIndent() const;
    int childIndent(const YamlValue &value, int keyColumn) const;
    /// True when the last scalar of `node` is a block scalar with the keep indicator ("|+"),
    /// whose value takes the blank lines after it.
    bool keepsTrailingLines(const YamlNode &node) const;
    /// A new line after an element that ends at `elementEnd` and whose last node is `last`.
    Replacement appendLine(int elementEnd, const YamlNode &last, const QString &line) const;
    /// Throws when the path goes through an alias (its nodes are written at the anchor).
    void refuseAliasOnTheWay(const YamlPath &path, bool includeLast) const;

    YamlDocument m_doc;
    QString m_lineEnding;
};

} // namespace pavlune::yaml
