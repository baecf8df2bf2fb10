/*
 * Forwards plain-text reads and writes to the application's clipboard, fetching it from
 * QGuiApplication on each call.
 */
#include "ui/widgets/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace pavlune::ui {

QString SystemClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void SystemClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace pavlune::ui
