#include "ui/look/editor_look.h"

#include "ui/look/tesk_theme.h"

#include <QApplication>

namespace pavlune::ui {

namespace {

// Only the UI thread reads or sets it.
bool appliedDark = true;

} // namespace

void EditorLook::apply(bool dark)
{
    const TeskTheme theme = buildTeskTheme(dark);
    appliedDark = dark;
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    qApp->setStyleSheet(theme.styleSheet);
}

bool EditorLook::isDark()
{
    return appliedDark;
}

const TeskColors &EditorLook::colors()
{
    return appliedDark ? TeskColors::dark() : TeskColors::light();
}

} // namespace pavlune::ui
