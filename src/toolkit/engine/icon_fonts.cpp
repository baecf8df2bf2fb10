#include "toolkit/engine/icon_fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QStringList>

#include <array>
#include <mutex>

namespace pavlune::engine {

namespace {

constexpr std::array kFontFiles = {
    u":/pavlune/fonts/material-icons.ttf", u":/pavlune/fonts/material-icons-outlined.ttf",
    u":/pavlune/fonts/material-icons-round.ttf", u":/pavlune/fonts/material-icons-sharp.ttf"};

} // namespace

int addFontFromResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray contents = file.readAll();
    return contents.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(contents);
}

QString materialIconFamily(toolkit::MaterialIconStyle style)
{
    // The fonts belong to the application object that was running when they were registered: a
    // later one (the tests make one per suite) starts with a font database without them, so
    // they are registered again for it.
    static std::mutex mutex;
    static std::array<QString, kFontFiles.size()> families;
    static QPointer<QCoreApplication> registeredFor;
    static bool registered = false;
    const std::lock_guard lock(mutex);
    QCoreApplication *application = QCoreApplication::instance();
    if (!registered || (application != nullptr && registeredFor != application)) {
        for (std::size_t i = 0; i < kFontFiles.size(); ++i) {
            const int id = addFontFromResource(QString::fromUtf16(kFontFiles[i]));
            const QStringList names =
                id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            families[i] = names.value(0);
        }
        registeredFor = application;
        registered = true;
    }
    return families[static_cast<std::size_t>(style)];
}

} // namespace pavlune::engine
