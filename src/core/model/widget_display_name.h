#pragma once

#include <QString>
#include <QStringView>

namespace pavlune::core {

/// The name under which a widget class (a page or a component) is shown in the editor.
/// A trailing "Widget" is dropped from a class name longer than "Widget"; then, for a file whose
/// path ends with "_widget.dart", the first character is lower-cased. So HomePageWidget in
/// lib/pages/home_page/home_page_widget.dart is homePage and in lib/home.dart HomePage. Pass
/// "_widget.dart" as `path` for the lower-cased form of a name without a file.
QString widgetDisplayName(QStringView className, QStringView path);

/// `text` when it has at most `limit` code points, else its first `keep` code points and "…";
/// never splits a surrogate pair.
QString truncateText(QStringView text, int keep, int limit);

} // namespace pavlune::core
