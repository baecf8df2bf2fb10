/*
 * Defines the abstract window manager's constructor and its defaulted destructor.
 */
#include "platform/window_manager.h"

namespace pavlune::platform {

WindowManager::WindowManager(QObject *parent) : QObject(parent) {}

WindowManager::~WindowManager() = default;

} // namespace pavlune::platform
