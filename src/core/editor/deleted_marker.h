#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace pavlune::core {

/// The text that stands for an absent file wherever whole-file texts are held: a buffer of a
/// file deleted in the editor, the text before a change that created a file, the disk text of
/// a file gone from disk. One NUL character followed by "<deleted>", ten characters in all; no
/// Dart source can hold it.
const QString &deletedMarker();

/// True when `text` is the deleted-file marker.
bool isDeletedMarker(QStringView text);

/// The disk text recorded for a file whose bytes are not UTF-8: one NUL character, "<bytes "
/// and the SHA-256 of the bytes; equal for equal bytes only, and no Dart source can hold it.
QString undecodableDiskText(const QByteArray &bytes);

} // namespace pavlune::core
