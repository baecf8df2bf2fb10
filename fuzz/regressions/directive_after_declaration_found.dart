import 'package:flutter/masealed class Shape {}
final class Square exterial.dart';
import '../app_stattends Shapee