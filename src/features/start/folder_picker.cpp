#include "features/start/folder_picker.h"

#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace pavlune::start {

QCoro::Task<std::optional<QString>> NativeFolderPicker::pickFolder(QWidget *parent, QString title)
{
    // Not deleted on close: the choice is read after `finished`, which may reach this coroutine
    // only after the events that would already have deleted a dialog closing itself.
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog) {
        co_return std::nullopt;
    }
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty()) {
        co_return std::nullopt;
    }
    co_return QDir::toNativeSeparators(files.first());
}

} // namespace pavlune::start
