#pragma once

#include "dart/ast.h"

#include <QString>

namespace pavlune::dart {

/// A compact dump of a subtree for tests and debugging: a node with child nodes prints as
/// `Kind(child child ...)`, a node without child nodes as `Kind[source]`. Tokens are left out.
QString dumpTree(const Node *node);

} // namespace pavlune::dart
