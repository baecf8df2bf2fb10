#pragma once

// The native folder picker behind one interface, so that screens never block on it and tests
// answer it in the user's place.

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pavlune::start {

class FolderPicker
{
public:
    virtual ~FolderPicker() = default;
    /// Asks the user for a folder over `parent`'s window, with `title` (empty: the system's
    /// own). The chosen folder, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder(QWidget *parent, QString title) = 0;
};

/// The operating system's folder dialog, opened window-modal without a nested event loop.
class NativeFolderPicker final : public FolderPicker
{
public:
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *parent, QString title) override;
};

} // namespace pavlune::start
