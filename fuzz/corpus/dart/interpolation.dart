var a = 'x${b}y$c z';
var nested = "outer ${'inner ${"deep ${x + 1} $y"} end'} done";
var raw = r'no $interp ${here}';
var triple = '''
line ${items.map((e) => '${e.name}: ${e.value ?? "?"}').join(', ')}
''';
var adjacent = 'a' "b" '''c''' r"d";
var escapes = '\n\t\x41\u{1F600}\u00e9\$';
var map = {'k': '${{'inner': 1}['inner']}'};
var unicode = 'olá, mundo — 😀 ${'ção'}';
