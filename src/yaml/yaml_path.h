#pragma once

#include <QList>
#include <QString>

namespace pavlune::yaml {

/// One step of a path into a YAML document: a map key (matched against keys that are strings)
/// or a list index.
class YamlPathElement
{
public:
    YamlPathElement(QString key) : m_key(std::move(key)), m_isKey(true) {}
    YamlPathElement(const char16_t *key) : m_key(QString::fromUtf16(key)), m_isKey(true) {}
    YamlPathElement(int index) : m_index(index), m_isKey(false) {}

    bool isKey() const { return m_isKey; }
    bool isIndex() const { return !m_isKey; }
    const QString &key() const { return m_key; }
    int index() const { return m_index; }

    /// The step as written in messages: the key, or the index in brackets.
    QString toString() const { return m_isKey ? m_key : u'[' + QString::number(m_index) + u']'; }

    friend bool operator==(const YamlPathElement &a, const YamlPathElement &b)
    {
        return a.m_isKey == b.m_isKey && a.m_key == b.m_key && a.m_index == b.m_index;
    }

private:
    QString m_key;
    int m_index = -1;
    bool m_isKey = true;
};

/// A path from the document's root: {u"flutter", u"assets", 0}.
using YamlPath = QList<YamlPathElement>;

/// The path as "flutter → assets → [0]" for messages; "(raiz)" for the empty path.
QString yamlPathToString(const YamlPath &path);

} // namespace pavlune::yaml
