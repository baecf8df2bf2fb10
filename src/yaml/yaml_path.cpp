/*
 * Renders a YamlPath for messages by joining each step's toString with an arrow; an empty path
 * gets a fixed root label.
 */
#include "yaml/yaml_path.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

QString yamlPathToString(const YamlPath &path)
{
    if (path.isEmpty()) {
        return u"(raiz)"_s;
    }
    QStringList parts;
    for (const YamlPathElement &e : path) {
        parts << e.toString();
    }
    return parts.join(u" → "_s);
}

} // namespace pavlune::yaml
