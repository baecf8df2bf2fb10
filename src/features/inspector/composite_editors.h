#pragma once

// The editors of values with several parts: insets, alignment, text style, border, shadow and
// linear gradient. Each reports a whole new value through its row, which writes it as Dart
// source; the text style reports one sub-argument at a time.

namespace pavlune::inspector {

class PropEditor;
class ValueEditor;

ValueEditor *makeInsetsEditor(PropEditor &owner);
ValueEditor *makeAlignmentEditor(PropEditor &owner);
ValueEditor *makeTextStyleEditor(PropEditor &owner);
ValueEditor *makeBorderEditor(PropEditor &owner);
ValueEditor *makeShadowEditor(PropEditor &owner);
ValueEditor *makeGradientEditor(PropEditor &owner);

} // namespace pavlune::inspector
