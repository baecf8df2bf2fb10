#pragma once

#include "core/editor/ordered_map.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <optional>

namespace pavlune::core {
class EditorController;
}

namespace pavlune::dev {

/// The options of the commands that work on a copy of a project: the project folder, a count
/// (`--edits N`, `--pages N`: the option's name is the command's), `--seed S`, `--show N` (how
/// many lines of each list to print) and `--keep` (leave the temporary folder in place).
struct SessionOptions
{
    QString project;
    int count = 0;
    unsigned seed = 1;
    qsizetype show = 10;
    bool keep = false;
};

/// Reads `args` over `defaults`; none, after printing `usage` and what a project folder is on
/// `err`, when there is not exactly one folder or it holds no pubspec.yaml.
std::optional<SessionOptions> readSessionOptions(const QStringList &args,
                                                 const QString &countOption,
                                                 SessionOptions defaults, const char *usage,
                                                 QTextStream &err);

/// Copies `project` (`copyProject`) into `temporary`, which stays after use with `keep`; the
/// copy's path, or none after saying why on `err`.
std::optional<QString> temporaryCopy(const QString &project, QTemporaryDir &temporary, bool keep,
                                     QTextStream &err);

/// Opens the project folder `folder` in `controller`; false after saying why on `err`.
bool openProjectIn(core::EditorController &controller, const QString &folder, QTextStream &err);

/// Copies the project's files to `target`, leaving out tool output (build, hidden folders).
/// Links are copied as the files they point to. False, with the reason, when a file cannot be
/// copied.
bool copyProject(const QString &source, const QString &target, QString &error);

/// The paths whose texts differ between `a` and `b` (present in one only counts too): those of
/// `a` in its order, then those only `b` has.
QStringList differences(const core::OrderedMap<QString> &a, const core::OrderedMap<QString> &b);

} // namespace pavlune::dev
