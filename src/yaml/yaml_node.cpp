/*
 * Reads values out of a loaded YamlNode tree. toText prints a node recursively in Dart's form.
 * size, indexOfKey, value and at look up children by key or index. sameValue compares two trees by
 * resolved value alone, ignoring how they are written.
 */
#include "yaml/yaml_node.h"

#include "yaml/yaml_scalar_resolution.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

YamlNode::YamlNode() = default;

QString YamlNode::toText() const
{
    switch (m_kind) {
    case YamlNodeKind::Scalar:
        switch (m_valueType) {
        case YamlValueType::Null:
            return u"null"_s;
        case YamlValueType::Bool:
            return m_bool ? u"true"_s : u"false"_s;
        case YamlValueType::Int:
            return QString::number(m_int);
        case YamlValueType::Double:
            // Doubles go through dartDoubleToString, so 1.0 prints "1.0" and 1.10 prints "1.1",
            // rather than Qt's number form.
            return dartDoubleToString(m_double);
        case YamlValueType::String:
            return m_text;
        }
        return m_text;
    case YamlNodeKind::Map: {
        QStringList parts;
        for (const YamlMapEntry &e : m_entries) {
            // Keys are printed with toText too, and strings are never quoted, so a map holding a:
            // [1, 2] prints as {a: [1, 2]}.
            parts << e.key.toText() + u": "_s + e.value.toText();
        }
        return u'{' + parts.join(u", "_s) + u'}';
    }
    case YamlNodeKind::Sequence: {
        QStringList parts;
        for (const YamlNode &item : m_items) {
            parts << item.toText();
        }
        return u'[' + parts.join(u", "_s) + u']';
    }
    }
    return {};
}

int YamlNode::size() const
{
    if (m_kind == YamlNodeKind::Map) {
        return int(m_entries.size());
    }
    if (m_kind == YamlNodeKind::Sequence) {
        return int(m_items.size());
    }
    return 0;
}

int YamlNode::indexOfKey(QStringView key) const
{
    if (m_kind != YamlNodeKind::Map) {
        return -1;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const YamlNode &k = m_entries[i].key;
        // Only keys resolved as strings match, so the plain key true: is skipped while 'true':
        // matches. With duplicate keys the first one wins.
        if (k.isString() && k.m_text == key) {
            return int(i);
        }
    }
    return -1;
}

const YamlNode *YamlNode::value(QStringView key) const
{
    const int i = indexOfKey(key);
    return i < 0 ? nullptr : &m_entries[size_t(i)].value;
}

const YamlNode *YamlNode::at(const YamlPath &path) const
{
    const YamlNode *node = this;
    for (const YamlPathElement &step : path) {
        if (step.isKey()) {
            // A key step on a scalar or sequence gives null through value(). An index step needs a
            // sequence and 0 ≤ index < size, so [-1] or [3] on a three-item list gives null. The
            // empty path returns this node itself.
            node = node->value(step.key());
        } else if (node->isSequence() && step.index() >= 0 && step.index() < node->size()) {
            node = &node->m_items[size_t(step.index())];
        } else {
            node = nullptr;
        }
        if (!node) {
            return nullptr;
        }
    }
    return node;
}

bool YamlNode::sameValue(const YamlNode &other) const
{
    if (m_kind != other.m_kind) {
        return false;
    }
    switch (m_kind) {
    case YamlNodeKind::Scalar:
        if (m_valueType != other.m_valueType) {
            return false;
        }
        switch (m_valueType) {
        case YamlValueType::Null:
            return true;
        case YamlValueType::Bool:
            return m_bool == other.m_bool;
        case YamlValueType::Int:
            return m_int == other.m_int;
        case YamlValueType::Double:
            // NaN counts as equal to NaN, so a document holding .nan compares equal to itself. 0.0
            // and -0.0 also compare equal here.
            return m_double == other.m_double ||
                   (std::isnan(m_double) && std::isnan(other.m_double));
        case YamlValueType::String:
            return m_text == other.m_text;
        }
        return false;
    case YamlNodeKind::Map:
        // Maps compare entry by entry in document order, so {a: 1, b: 2} and {b: 2, a: 1} are
        // different values.
        if (m_entries.size() != other.m_entries.size()) {
            return false;
        }
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (!m_entries[i].key.sameValue(other.m_entries[i].key) ||
                !m_entries[i].value.sameValue(other.m_entries[i].value)) {
                return false;
            }
        }
        return true;
    case YamlNodeKind::Sequence:
        if (m_items.size() != other.m_items.size()) {
            return false;
        }
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i].sameValue(other.m_items[i])) {
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace pavlune::yaml
