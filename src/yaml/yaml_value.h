#pragma once

#include "yaml/yaml_node.h"

#include <QString>

#include <utility>
#include <vector>

namespace pavlune::yaml {

/// A value to write into a YAML document: null, a boolean, an integer, a double, a string, a map
/// with string keys in the given order, or a list.
class YamlValue
{
public:
    enum class Type { Null, Bool, Int, Double, String, Map, List };

    /// Null.
    YamlValue() = default;
    /// A string.
    YamlValue(QString text) : m_type(Type::String), m_text(std::move(text)) {}
    YamlValue(const char16_t *text) : m_type(Type::String), m_text(QString::fromUtf16(text)) {}

    static YamlValue null() { return {}; }
    static YamlValue fromBool(bool value);
    static YamlValue fromInt(qint64 value);
    static YamlValue fromDouble(double value);
    static YamlValue map(std::vector<std::pair<QString, YamlValue>> entries);
    static YamlValue list(std::vector<YamlValue> items);
    /// The value of a loaded node (keys that are not strings are converted to text).
    static YamlValue fromNode(const YamlNode &node);

    Type type() const { return m_type; }
    bool isScalar() const { return m_type != Type::Map && m_type != Type::List; }
    bool isCollection() const { return !isScalar(); }
    bool isEmptyCollection() const
    {
        return (m_type == Type::Map && m_entries.empty()) ||
               (m_type == Type::List && m_items.empty());
    }
    bool boolValue() const { return m_bool; }
    qint64 intValue() const { return m_int; }
    double doubleValue() const { return m_double; }
    const QString &text() const { return m_text; }
    const std::vector<std::pair<QString, YamlValue>> &entries() const { return m_entries; }
    const std::vector<YamlValue> &items() const { return m_items; }

    /// True when a loaded node holds this value: same kinds, same resolved scalars, the same
    /// string keys in the same order; styles and spans do not matter.
    bool matches(const YamlNode &node) const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_text;
    std::vector<std::pair<QString, YamlValue>> m_entries;
    std::vector<YamlValue> m_items;
};

} // namespace pavlune::yaml
