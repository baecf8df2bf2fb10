#pragma once

// Includes the headers of the widgets it once held; include the widget's own header instead.

#include "ui/widgets/control_group.h"
#include "ui/widgets/list_dot.h"
#include "ui/widgets/section_label.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/status_dot.h"
#include "ui/widgets/tesk_card.h"
#include "ui/widgets/v_divider.h"
