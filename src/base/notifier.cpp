/*
 * Gives the QObject base of every notifier its out-of-line constructor and destructor.
 */
#include "base/notifier.h"

namespace pavlune {

NotifierBase::NotifierBase(QObject *parent) : QObject(parent) {}

NotifierBase::~NotifierBase() = default;

} // namespace pavlune
