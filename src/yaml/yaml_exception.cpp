#include "yaml/yaml_exception.h"

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

YamlException::YamlException(QString message)
    : m_message(std::move(message)), m_detail(m_message), m_utf8(m_message.toUtf8())
{
}

YamlException::YamlException(const QString &text, int offset, const QString &detail)
    : m_detail(detail), m_offset(offset)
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
    m_line = line;
    m_column = end - lineStart + 1;
    m_message = u"YAML inválido na linha %1, coluna %2: %3"_s.arg(m_line).arg(m_column).arg(detail);
    m_utf8 = m_message.toUtf8();
}

} // namespace pavlune::yaml
