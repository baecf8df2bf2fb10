/*
 * Gives the loader write access to YamlNode's private fields. scalar and collection create a node
 * with its span, style and tag. The set functions then record the resolved scalar type, anchor,
 * alias flag or span. entries and items hand out the child vectors so they can be filled in place.
 */
#pragma once

#include "yaml/yaml_node.h"

namespace pavlune::yaml {

/// Fills the private fields of YamlNode for the loader (internal to the YAML layer).
class YamlNodeBuilder
{
public:
    static YamlNode scalar(YamlSpan span, YamlScalarStyle style, QString text, QString tag)
    {
        YamlNode node;
        node.m_kind = YamlNodeKind::Scalar;
        node.m_span = span;
        node.m_scalarStyle = style;
        node.m_text = std::move(text);
        node.m_tag = std::move(tag);
        // A new scalar starts as a string; setNull, setBool, setInt or setDouble change its type
        // after resolution.
        node.m_valueType = YamlValueType::String;
        return node;
    }

    static YamlNode collection(YamlNodeKind kind, YamlSpan span, YamlCollectionStyle style,
                               QString tag)
    {
        YamlNode node;
        node.m_kind = kind;
        node.m_span = span;
        node.m_collectionStyle = style;
        node.m_tag = std::move(tag);
        // Collections carry Null as their value type, but isNull still answers false for them
        // because it checks isScalar first.
        node.m_valueType = YamlValueType::Null;
        return node;
    }

    static void setNull(YamlNode &node) { node.m_valueType = YamlValueType::Null; }
    static void setString(YamlNode &node) { node.m_valueType = YamlValueType::String; }
    static void setBool(YamlNode &node, bool value)
    {
        node.m_valueType = YamlValueType::Bool;
        node.m_bool = value;
    }
    static void setInt(YamlNode &node, qint64 value)
    {
        node.m_valueType = YamlValueType::Int;
        node.m_int = value;
    }
    static void setDouble(YamlNode &node, double value)
    {
        node.m_valueType = YamlValueType::Double;
        node.m_double = value;
    }

    static void setSpan(YamlNode &node, YamlSpan span) { node.m_span = span; }
    static void markAlias(YamlNode &node)
    {
        // An alias defines no anchor of its own, so any anchor name copied from the anchored node
        // is dropped and only the flag remains.
        node.m_alias = true;
        node.m_anchor.clear();
    }
    static void setAnchor(YamlNode &node, QString anchor) { node.m_anchor = std::move(anchor); }
    static std::vector<YamlMapEntry> &entries(YamlNode &node) { return node.m_entries; }
    static std::vector<YamlNode> &items(YamlNode &node) { return node.m_items; }
};

} // namespace pavlune::yaml
