#pragma once

// The colours of highlighted code: for each highlight scope the syntax highlighter of Dart
// source reports, the format it draws with. A format sets only the foreground unless the scope
// is italic or bold; "emphasis" and "strong" set no colour, so the scope around them shows.

#include <QString>
#include <QTextCharFormat>

#include <utility>
#include <vector>

namespace pavlune::ui {

struct CodeTheme
{
    /// The 23 scopes in their fixed order.
    std::vector<std::pair<QString, QTextCharFormat>> scopes;

    /// The format of a scope; nullptr for a scope the theme does not style.
    const QTextCharFormat *find(const QString &scope) const;
};

CodeTheme teskCodeTheme(bool dark);

} // namespace pavlune::ui
