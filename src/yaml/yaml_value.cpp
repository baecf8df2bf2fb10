/*
 * Builds YamlValue objects and compares them with loaded YAML nodes. Each factory starts from a
 * default, null value and sets only the type and the one field that type uses, so the other fields
 * keep their defaults. fromNode turns a loaded node tree into values recursively. matches walks a
 * value and a node side by side and needs the kinds, resolved scalars, key order and sizes all to
 * agree.
 */
#include "yaml/yaml_value.h"

#include <cmath>

namespace pavlune::yaml {

YamlValue YamlValue::fromBool(bool value)
{
    YamlValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

YamlValue YamlValue::fromInt(qint64 value)
{
    YamlValue v;
    v.m_type = Type::Int;
    v.m_int = value;
    return v;
}

YamlValue YamlValue::fromDouble(double value)
{
    YamlValue v;
    v.m_type = Type::Double;
    v.m_double = value;
    return v;
}

YamlValue YamlValue::map(std::vector<std::pair<QString, YamlValue>> entries)
{
    YamlValue v;
    v.m_type = Type::Map;
    v.m_entries = std::move(entries);
    return v;
}

YamlValue YamlValue::list(std::vector<YamlValue> items)
{
    YamlValue v;
    v.m_type = Type::List;
    v.m_items = std::move(items);
    return v;
}

YamlValue YamlValue::fromNode(const YamlNode &node)
{
    // Collections recurse here; only scalars fall through to the second switch, which picks the
    // value by the node's resolved type.
    switch (node.kind()) {
    case YamlNodeKind::Map: {
        std::vector<std::pair<QString, YamlValue>> entries;
        for (const YamlMapEntry &e : node.entries()) {
            // Every key goes through toText whatever its type, and entries keep the node's order.
            entries.emplace_back(e.key.toText(), fromNode(e.value));
        }
        return map(std::move(entries));
    }
    case YamlNodeKind::Sequence: {
        std::vector<YamlValue> items;
        for (const YamlNode &item : node.items()) {
            items.push_back(fromNode(item));
        }
        return list(std::move(items));
    }
    case YamlNodeKind::Scalar:
        break;
    }
    switch (node.valueType()) {
    case YamlValueType::Null:
        return null();
    case YamlValueType::Bool:
        return fromBool(node.boolValue());
    case YamlValueType::Int:
        return fromInt(node.intValue());
    case YamlValueType::Double:
        return fromDouble(node.doubleValue());
    case YamlValueType::String:
        break;
    }
    // Reached for string scalars, which keep their scalar text.
    return YamlValue(node.scalarText());
}

bool YamlValue::matches(const YamlNode &node) const
{
    switch (m_type) {
    case Type::Null:
        return node.isNull();
    case Type::Bool:
        return node.isBool() && node.boolValue() == m_bool;
    case Type::Int:
        return node.isInt() && node.intValue() == m_int;
    case Type::Double:
        // NaN never equals itself, so two NaNs are accepted explicitly; 0.0 and -0.0 match through
        // ==.
        return node.isDouble() && (node.doubleValue() == m_double ||
                                   (std::isnan(m_double) && std::isnan(node.doubleValue())));
    case Type::String:
        return node.isString() && node.scalarText() == m_text;
    case Type::Map:
        // Sizes are compared first so that the index loop stays within node.entries(). Order
        // counts, so the value {a: 1, b: 2} does not match a node holding {b: 2, a: 1}.
        if (!node.isMap() || node.size() != int(m_entries.size())) {
            return false;
        }
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const YamlMapEntry &e = node.entries()[i];
            // A key that did not load as a string never matches, even when its text equals the
            // expected key.
            if (!e.key.isString() || e.key.scalarText() != m_entries[i].first ||
                !m_entries[i].second.matches(e.value)) {
                return false;
            }
        }
        return true;
    case Type::List:
        if (!node.isSequence() || node.size() != int(m_items.size())) {
            return false;
        }
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i].matches(node.items()[i])) {
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace pavlune::yaml
