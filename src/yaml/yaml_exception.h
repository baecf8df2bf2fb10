#pragma once

#include "base/refusal.h"

#include <QString>

namespace pavlune::yaml {

/// A YAML text that cannot be read, or an edit that the YAML editor cannot make. `message` is a
/// complete Portuguese sentence that names the place (line and column, both counted from 1) when
/// the failure has one; `line` and `column` are 0 when it has none. `offset` is the UTF-16 index
/// of that place in the text, -1 when there is none.
class YamlException : public Refusal
{
public:
    /// A failure without a place in the text; `message` is used as it is.
    explicit YamlException(QString message);
    /// A failure at `offset` of `text`: the message becomes "… na linha L, coluna C: detail".
    YamlException(const QString &text, int offset, const QString &detail);

    /// The failure's own description, without the place.
    const QString &detail() const { return m_detail; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    int offset() const { return m_offset; }

private:
    /// Where `offset` lies in `text`: its line and column, both counted from 1.
    struct Place
    {
        int line;
        int column;
    };
    YamlException(const QString &detail, int offset, Place place);
    static Place placeOf(const QString &text, int offset);

    QString m_detail;
    int m_line = 0;
    int m_column = 0;
    int m_offset = -1;
};

} // namespace pavlune::yaml
