#pragma once

#include "platform/clipboard.h"

namespace pavlune::ui {

/// The system's clipboard through Qt, plain text only. Needs a QGuiApplication.
class SystemClipboard final : public platform::Clipboard
{
public:
    QString text() const override;
    void setText(const QString &text) override;
};

} // namespace pavlune::ui
