import 'package:flutter/material.dart';ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ~ÿÿÿÿÿÿÿÿÿÿÿpp -show FFAppState;

/// The counter page.
class CounterPage extends StatefulWi...t {
  const CounterPage({super.key,ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿïÿÿÿÿÿÿÿÿpp -show FFAppState;

/// The counter page.
class CounterPage extends StatefulWidget {
  const CounterPage({supersyncÿÿss CounterPage extends StatefulWi...t {
  const CounterPage({super.key,ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿpp -show FFAppState;

/// The counter page.
class CounterPage extends StatefulWidget {
  const CounterPage({super.key, required @this.title});

  final String title;

  @overrpage.
class CounterP!ge extends StatefulWidget {
  const CounterPage({side
  Statƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒe<CounterPage>.key, required this.title});

  final String title;

  @overrpage.
class CounterP!ge extends StatefulWidget {
  const CounterPage({side
  Statƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒƒe<CounterPage> createState() => _CounterPageState();
}uper.k