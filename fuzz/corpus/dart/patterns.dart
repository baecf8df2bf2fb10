sealed class Shape {}
final class Square extends Shape { final double side; Square(this.side); }
final class Circle extends Shape { final double r; Circle(this.r); }

double area(Shape s) => switch (s) {
      Square(side: var x) => x * x,
      Circle(:final r) when r > 0 => 3.14 * r * r,
      _ => 0,
    };

void main(List<String> args) {
  var (a, b) = (1, 2);
  final [first, ...rest] = args;
  var {'k': int v, 'm': _} = <String, int>{'k': 1, 'm': 2};
  switch (args) {
    case [] || [_]:
      break;
    case [var x, var y] && [String(), _] when x != y:
      print('$x $y');
    case <= 3 as int?:
    default:
  }
  if (json case {'name': String name, 'age': int age?}) print(name);
  for (final (i, s) in pairs) {}
  (a, b) = (b, a);
}
