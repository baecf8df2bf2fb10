# The editor's shared screen pieces: its look (colours, theme, code colours), the settings and
# services it provides to the screens, the shared widgets (title bar, fields, panels) and the
# in-window dialogs. The features' screens build on them; the root and start-up (src/app) sit
# above the features.
set(app_ui ${PROJECT_SOURCE_DIR}/src/app)
pavlune_library_of(pavlune_ui
  DIRS ${app_ui}/look ${app_ui}/settings ${app_ui}/widgets ${app_ui}/dialogs
  DEPS Qt6::Widgets pavlune_base pavlune_platform pavlune_engine pavlune_core QCoro6::Core)

# The program's logo images (drawn by tools/branding/generate.py).
qt_add_resources(pavlune_ui branding
  PREFIX /pavlune/branding
  BASE ${PROJECT_SOURCE_DIR}/assets/branding
  FILES
    ${PROJECT_SOURCE_DIR}/assets/branding/pavlune_icon_256.png
    ${PROJECT_SOURCE_DIR}/assets/branding/pavlune_badge_128.png)
