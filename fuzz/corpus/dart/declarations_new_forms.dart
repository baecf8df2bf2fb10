class const Point<T>.named(var int x, {required final T? y}) extends Base {
  this : assert(x > 0), super(x) {
    init();
  }
  const new origin() : this.named(0);
  const factory make(int x) = Point.named;
  factory(int x) => Point.named(x);
}

class Empty;
enum const Level(final int v) { low(1), high(2); }
mixin M;
extension Ext on int;
extension type Id(int i);
class Callbacks(covariant var int fn(), final cb(String s));
