#pragma once

#include <QString>

namespace pavlune::bench {

/// The design file of the scale benchmarks' project: `classes` small StatelessWidget classes
/// (Item0Widget, Item1Widget, ...) after the Material import.
inline QString designFileText(int classes)
{
    QString text = QStringLiteral("import 'package:flutter/material.dart';\n");
    for (int i = 0; i < classes; ++i) {
        text += QStringLiteral(R"(
class Item%1Widget extends StatelessWidget {
  const Item%1Widget({super.key});

  @override
  Widget build(BuildContext context) {
    return Padding(
      padding: const EdgeInsets.all(8.0),
      child: Text('Item %1', style: const TextStyle(fontSize: 14.0)),
    );
  }
}
)")
                    .arg(i);
    }
    return text;
}

} // namespace pavlune::bench
