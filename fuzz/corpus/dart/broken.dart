class A {
  void m() {
    foo(a: , b: 1
    var s = 'unterminated
    if (x { }
  }
  int get g => ;
  }}}
  )]
class B { final x = ${ ; }
void f() => "${a.b(}" ;
import 'late.dart';
class C extends { m() async* { yield* [1, 2; } }
var z = [1, 2,, 3}; var q = (a: 1, : 2);
void main() {
  final w = Text('oi', style: TextStyle(fontSize: 12
