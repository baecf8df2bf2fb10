class A {
  static external () z;
  static abstract int f();
  covariant static int g;
}
