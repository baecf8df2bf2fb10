#pragma once

#include "yaml/yaml_node.h"

#include <QString>
#include <QStringView>

namespace pavlune::yaml {

/// The value a scalar's content resolves to.
struct YamlResolvedScalar
{
    YamlValueType type = YamlValueType::String;
    bool boolValue = false;
    qint64 intValue = 0;
    double doubleValue = 0;
};

/// Resolves the content of an untagged plain scalar the way Dart's YAML loader does (core
/// schema): "", "~", "null"/"Null"/"NULL" are null; "true"/"True"/"TRUE" and the three spellings
/// of false are booleans; decimal integers with an optional sign, "0x" hexadecimal and "0o"
/// octal are integers (a decimal beyond 64 bits becomes a double); decimal floats with an
/// optional exponent and ".inf"/".nan" in their spellings are doubles; anything else is a string.
YamlResolvedScalar resolvePlainScalar(QStringView text);

/// True when `text` resolves to something other than a string under YAML 1.1 as well: the
/// booleans yes/no/on/off/y/n in any letter case. Writers quote these so that no reader of
/// either YAML version takes them for a boolean.
bool isYaml11Boolean(QStringView text);

/// A double as Dart prints it: the shortest text that reads back to the same value, "1.0" for
/// integral values, exponent form from 1e21 on and below 1e-6 ("1e+21", "1e-7"), "NaN",
/// "Infinity", "-Infinity".
QString dartDoubleToString(double value);

} // namespace pavlune::yaml
