#pragma once

#include "yaml/yaml_path.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace pavlune::yaml {

/// A range of the source text in UTF-16 code units (QString indices).
struct YamlSpan
{
    int offset = 0;
    int length = 0;

    constexpr int end() const { return offset + length; }
    friend constexpr bool operator==(YamlSpan a, YamlSpan b)
    {
        return a.offset == b.offset && a.length == b.length;
    }
};

enum class YamlNodeKind { Scalar, Map, Sequence };

/// How a scalar is written in the source.
enum class YamlScalarStyle { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

/// How a map or a sequence is written in the source.
enum class YamlCollectionStyle { Block, Flow };

/// The resolved type of a scalar (YAML 1.2 core schema: only plain scalars resolve to anything
/// but a string; "", "~" and "null" are null, "true"/"false" booleans, decimal, 0x and 0o
/// integers, decimal floats and .inf/.nan doubles).
enum class YamlValueType { Null, Bool, Int, Double, String };

class YamlNode;
struct YamlMapEntry;

/// One node of a loaded YAML document: a scalar with its style and resolved value, a map with
/// its entries in document order, or a sequence. Every node knows its span in the source text:
/// for a scalar the written scalar (quotes and block indicator included, a tag or anchor in front
/// included); for a collection from its first character (the bracket of a flow collection, the
/// first key or "-" of a block one) to the end of its last content, so that comments and blank
/// lines after a block collection are not part of it. An empty scalar (a key without a value)
/// has a span of length 0 where the value would stand. Aliases are resolved: an alias node is a
/// copy of its anchored node with the alias's own span.
class YamlNode
{
public:
    /// A null scalar with an empty span at 0: the root of an empty document.
    YamlNode();

    YamlNodeKind kind() const { return m_kind; }
    bool isScalar() const { return m_kind == YamlNodeKind::Scalar; }
    bool isMap() const { return m_kind == YamlNodeKind::Map; }
    bool isSequence() const { return m_kind == YamlNodeKind::Sequence; }
    YamlSpan span() const { return m_span; }
    /// The node's tag as written ("!!str"), empty when it has none.
    const QString &tag() const { return m_tag; }
    /// The anchor the node defines ("&name" gives "name"), empty when it has none.
    const QString &anchor() const { return m_anchor; }
    /// True for a node written as an alias ("*name"). Its children are the anchored node's, with
    /// the anchored node's spans.
    bool isAlias() const { return m_alias; }

    // Scalars.
    YamlScalarStyle scalarStyle() const { return m_scalarStyle; }
    YamlValueType valueType() const { return m_valueType; }
    bool isNull() const { return isScalar() && m_valueType == YamlValueType::Null; }
    bool isString() const { return isScalar() && m_valueType == YamlValueType::String; }
    bool isBool() const { return isScalar() && m_valueType == YamlValueType::Bool; }
    bool isInt() const { return isScalar() && m_valueType == YamlValueType::Int; }
    bool isDouble() const { return isScalar() && m_valueType == YamlValueType::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    /// The scalar's content after unquoting and unescaping, before resolution ("1.10" for the
    /// plain scalar 1.10); empty for a collection.
    const QString &scalarText() const { return m_text; }
    bool boolValue() const { return m_bool; }
    qint64 intValue() const { return m_int; }
    double doubleValue() const { return m_double; }

    /// The value converted to text the way Dart prints the loaded value: strings as they are,
    /// null as "null", numbers in Dart's shortest form (1.10 gives "1.1", 1.0 gives "1.0"),
    /// maps as "{key: value, …}" and sequences as "[a, b]".
    QString toText() const;

    // Collections.
    YamlCollectionStyle collectionStyle() const { return m_collectionStyle; }
    /// Number of entries of a map or items of a sequence; 0 for a scalar.
    int size() const;
    /// The entries of a map in document order (empty for anything else).
    const std::vector<YamlMapEntry> &entries() const { return m_entries; }
    /// The items of a sequence (empty for anything else).
    const std::vector<YamlNode> &items() const { return m_items; }
    /// Index of the entry whose key is the string `key`, or -1 (also for a non-map).
    int indexOfKey(QStringView key) const;
    /// The value of the entry whose key is the string `key`; null when this is not a map or the
    /// key is absent. Keys that are not strings (true:, 1:) are not matched.
    const YamlNode *value(QStringView key) const;
    bool containsKey(QStringView key) const { return indexOfKey(key) >= 0; }
    /// The node at `path` below this one, or null when a step does not exist.
    const YamlNode *at(const YamlPath &path) const;

    /// Deep equality of the values (kinds, resolved scalar values and collection contents);
    /// styles, tags and spans are ignored.
    bool sameValue(const YamlNode &other) const;

private:
    friend class YamlNodeBuilder;

    YamlNodeKind m_kind = YamlNodeKind::Scalar;
    YamlSpan m_span;
    QString m_tag;
    QString m_anchor;
    bool m_alias = false;
    YamlScalarStyle m_scalarStyle = YamlScalarStyle::Plain;
    YamlValueType m_valueType = YamlValueType::Null;
    QString m_text;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0;
    YamlCollectionStyle m_collectionStyle = YamlCollectionStyle::Block;
    std::vector<YamlMapEntry> m_entries;
    std::vector<YamlNode> m_items;
};

/// One entry of a map: its key node and its value node.
struct YamlMapEntry
{
    YamlNode key;
    YamlNode value;
};

} // namespace pavlune::yaml
