import 'package:flutter/material.dart';
import '../app_state.dart' as app show FFAppState;

/// The counter page.
class CounterPage extends StatefulWidget {
  const CounterPage({super.key, required this.title});

  final String title;

  @override
  State<CounterPage> createState() => _CounterPageState();
}

class _CounterPageState extends State<CounterPage> with TickerProviderStateMixin {
  int _count = 0;
  late final AnimationController _c = AnimationController(vsync: this);

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: Text(widget.title)),
      body: Padding(
        padding: const EdgeInsets.all(8.0),
        child: Column(
          mainAxisAlignment: MainAxisAlignment.center,
          children: [
            for (var i = 0; i < _count; i++) Text('$i'),
            if (_count > 3) const Icon(Icons.star) else ...[],
            ElevatedButton(
              onPressed: () async {
                setState(() => _count++);
                await context.pushNamed('detalhes', queryParameters: {'id': '$_count'});
                if (!mounted) return;
                Navigator.pop(context);
              },
              child: Text('Contar', style: Theme.of(context).textTheme.bodyMedium?.copyWith(fontSize: 14)),
            ),
          ],
        ),
      ),
    );
  }
}
