#pragma once

// Includes the headers of the widgets it once held; include the widget's own header instead.

#include "ui/widgets/number_field.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/widget_font.h"
