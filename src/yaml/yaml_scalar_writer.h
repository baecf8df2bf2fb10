#pragma once

#include "yaml/yaml_node.h"
#include "yaml/yaml_value.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace pavlune::yaml {

/// Writes scalars as YAML text. A string stays plain unless plain style would change what it
/// reads as (a colour "#ffffff", "yes", "1.0", "null", a ": " inside, an indicator in front,
/// blanks around it, a flow indicator inside a flow collection); then it is single-quoted, or
/// double-quoted with escapes when it holds line breaks or characters that must be escaped.
class YamlScalarWriter
{
public:
    enum class Context { Block, Flow };

    /// The text of a scalar value (null, bool, int, double or string). `keep` is the style of
    /// the scalar being replaced: a quoted style is kept for a string when it can hold it.
    static QString write(const YamlValue &value, Context context,
                         std::optional<YamlScalarStyle> keep = std::nullopt);
    /// The text of a string as a key or value.
    static QString writeString(QStringView text, Context context,
                               std::optional<YamlScalarStyle> keep = std::nullopt);
    /// True when `text` reads back as the same string when written plain in `context`.
    static bool isPlainSafe(QStringView text, Context context);
    static QString singleQuoted(QStringView text);
    static QString doubleQuoted(QStringView text);
    /// True when every character can stand in a single-quoted scalar (no line break, no control
    /// or other character that only an escape can write).
    static bool isSingleQuotable(QStringView text);
};

} // namespace pavlune::yaml
