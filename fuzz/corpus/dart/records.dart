typedef Pair = (int, String);
typedef Named = ({int x, int y});
(int, {String name}) f() => (1, name: 'a');
({int x, int y})? g(Pair p) => (x: p.$1, y: p.$2.length);
extension type Meters(double value) implements double {
  Meters operator +(Meters o) => Meters(value + o.value);
}
extension on int { int get twice => this * 2; }
enum Color with Comparable<Color> implements Object { red(1), green.named(2); const Color(this.v); const Color.named(this.v); final int v; }
mixin M on Object {}
base mixin class C = Object with M;
Function(int, [String?]) h = (int a, [String? b]) {};
void Function<T extends num>(T)? k;
int operator(int x) => x >>> 2 >> 1;
var l = List<List<int>>.filled(2, []), s = <int>{}, m = <String, Map<int, int>>{};
@pragma('vm:entry-point')
external void ext();
