#pragma once

// An edit context over a small page, for the tests of the edits that hang flows on a page.

#include "core/edits/edit_context.h"
#include "core/widget_tree/dart_file_parser.h"

#include <QString>

#include <optional>

namespace pavlune::core {

/// A formatter that never formats: the pages of these tests are not formatter-clean.
inline CodeFormatter unusedFormatter()
{
    return CodeFormatter(QVersionNumber(3, 5, 0),
                         [](const QString &, const FormatRequest &) -> std::optional<QString> {
                             return std::nullopt;
                         });
}

/// The edit context of `text` parsed as "lib/p.dart", not to be formatted.
inline EditContext contextOf(const QString &text)
{
    using namespace Qt::StringLiterals;
    return EditContext(parseDartFile(u"lib/p.dart"_s, text, {}), unusedFormatter(), text, false);
}

/// A page whose build returns `expression` on the line "    return ...;"; its root id is "P".
inline QString page(const QString &expression)
{
    using namespace Qt::StringLiterals;
    return u"class P extends StatelessWidget {\n  @override\n  Widget build(BuildContext context) "
           u"{\n    return "_s +
           expression + u";\n  }\n}\n"_s;
}

} // namespace pavlune::core
