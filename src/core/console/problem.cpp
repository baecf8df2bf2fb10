/*
 * Turns one line of the analyzer's "|"-separated output into a Problem, rejoining bars inside the
 * message.
 */
#include "core/console/problem.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

std::optional<Problem> Problem::fromAnalyzerLine(const QString &line)
{
    const QStringList fields = line.split(u'|');
    if (fields.size() < 8) {
        return std::nullopt;
    }
    bool ok = false;
    // A line field that is not a number leaves the line at 0.
    const int number = fields[4].toInt(&ok);
    return Problem{
        .file = fields[3],
        .line = ok ? number : 0,
        .message = fields.mid(7).join(u'|'),
        .severity = fields[0].toLower(),
    };
}

} // namespace pavlune::core
