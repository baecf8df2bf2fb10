#pragma once

// Includes the headers of the widgets it once held; include the widget's own header instead.

#include "ui/widgets/field_row.h"
#include "ui/widgets/panel_header.h"
#include "ui/widgets/resize_handle.h"
#include "ui/widgets/search_field.h"
#include "ui/widgets/section.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/tool_button.h"
