void f({a}x) {}
