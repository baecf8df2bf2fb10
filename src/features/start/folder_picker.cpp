#include "features/start/folder_picker.h"

#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace pavlune::start {

QCoro::Task<std::optional<QString>> NativeFolderPicker::pickFolder(QWidget *parent, QString title)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog || result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) {
        co_return std::nullopt;
    }
    co_return QDir::toNativeSeparators(files.first());
}

} // namespace pavlune::start
