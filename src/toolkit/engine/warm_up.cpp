#include "toolkit/engine/warm_up.h"

#include "toolkit/engine/icon_fonts.h"
#include "toolkit/engine/icon_glyphs.h"
#include "toolkit/engine/text_fonts.h"
#include "toolkit/text_style.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace pavlune::engine {

void warmUpPreviewInBackground(std::function<void()> more)
{
    static std::atomic_bool started = false;
    if (started.exchange(true)) {
        return;
    }
    // The font database and the icon fonts' registration hold their own locks.
    if (more) {
        [[maybe_unused]] const auto alongside = QtConcurrent::run(std::move(more));
    }
    [[maybe_unused]] const auto running = QtConcurrent::run([] {
        materialIconFamily(toolkit::MaterialIconStyle::filled);
        fontAwesomeFace(FontAwesomeFont::solid);
        // The text font at every weight: finding each in the font database is what the first
        // text of a weight costs.
        using toolkit::FontWeight;
        for (const FontWeight weight :
             {FontWeight::w100(), FontWeight::w200(), FontWeight::w300(), FontWeight::w400(),
              FontWeight::w500(), FontWeight::w600(), FontWeight::w700(), FontWeight::w800(),
              FontWeight::w900()}) {
            toolkit::TextStyle style;
            style.fontWeight = weight;
            fontExtent(fontForStyle(style));
        }
        if (QSslSocket::supportsSsl()) {
            [[maybe_unused]] const QSslConfiguration tls =
                QSslConfiguration::defaultConfiguration();
        }
    });
}

} // namespace pavlune::engine
