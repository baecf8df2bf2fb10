class A {}
import 'a.dart';
