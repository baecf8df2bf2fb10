#!/usr/bin/env python3
"""Writes a Flutter project of one page and N small StatelessWidget classes in one design file,
the project the editor's scale benchmarks open (bench/editor_scale_bench.cpp), to try the program
at that size by hand.

    tools/scale_project/make_project.py 8000 /tmp/escala_8000
"""

import pathlib
import sys

ITEM = """
class Item{i}Widget extends StatelessWidget {{
  const Item{i}Widget({{super.key}});

  @override
  Widget build(BuildContext context) {{
    return Padding(
      padding: const EdgeInsets.all(8.0),
      child: Text('Item {i}', style: const TextStyle(fontSize: 14.0)),
    );
  }}
}}
"""

PAGE = """import 'package:flutter/material.dart';
import '/components/items.dart';

class HomePage extends StatelessWidget {
  const HomePage({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: const Text('Início')),
      body: Column(
        children: [
          const Text('Olá'),
          const Item0Widget(),
        ],
      ),
    );
  }
}
"""

MAIN = """import 'package:flutter/material.dart';
import '/pages/home_page.dart';

void main() => runApp(const MyApp());

class MyApp extends StatelessWidget {
  const MyApp({super.key});

  @override
  Widget build(BuildContext context) {
    return const MaterialApp(home: HomePage());
  }
}
"""

PUBSPEC = """name: escala
description: A project of many classes.
environment:
  sdk: '>=3.0.0 <4.0.0'
dependencies:
  flutter:
    sdk: flutter
"""


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    count = int(sys.argv[1])
    root = pathlib.Path(sys.argv[2])
    items = "import 'package:flutter/material.dart';\n" + "".join(
        ITEM.format(i=i) for i in range(count))
    files = {
        "pubspec.yaml": PUBSPEC,
        "lib/main.dart": MAIN,
        "lib/pages/home_page.dart": PAGE,
        "lib/components/items.dart": items,
    }
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
