library statements;
part 'p.dart';
export 'e.dart' hide X;
int x = 0, y;
Future<void> run() async {
  try { await for (final e in stream) { continue; } } on FormatException catch (e, st) { rethrow; } finally {}
  label: do { x ??= 1; x <<= 2; x ~/= 3; } while (x-- > 0 && !(y is! int));
  assert(x != null, 'msg');
  late var l = x?.toString()..length;
  print(#sym.bol);
  var c = a ? b : c ?? d?..e = 1;
  y = -x! + ~x;
  throw StateError('$x');
}
Iterable<int> gen() sync* { yield 1; }
