/*
 * Builds YamlException messages and works out where a failing offset lies. The text-and-offset
 * constructor computes a line and column with placeOf and passes them to the private constructor,
 * which formats the message and stores the detail, the place and the offset.
 */
#include "yaml/yaml_exception.h"

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

YamlException::YamlException(QString message) : Refusal(message), m_detail(std::move(message)) {}

YamlException::YamlException(const QString &text, int offset, const QString &detail)
    : YamlException(detail, offset, placeOf(text, offset))
{
}

YamlException::YamlException(const QString &detail, int offset, Place place)
    : Refusal(u"YAML inválido na linha %1, coluna %2: %3"_s.arg(place.line)
                  .arg(place.column)
                  .arg(detail)),
      m_detail(detail), m_line(place.line), m_column(place.column), m_offset(offset)
{
}

YamlException::Place YamlException::placeOf(const QString &text, int offset)
{
    const int end = qBound(0, offset, int(text.size()));
    int line = 1;
    int lineStart = 0;
    for (int i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        // "\r\n", "\n" and a lone "\r" each end a line.
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, end - lineStart + 1};
}

} // namespace pavlune::yaml
