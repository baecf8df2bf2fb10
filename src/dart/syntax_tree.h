#pragma once

#include "dart/arena.h"
#include "dart/ast.h"
#include "dart/diagnostic.h"
#include "dart/scanner.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <mutex>
#include <vector>

namespace pavlune::dart {

/// The result of one parse: the scanned text, the nodes (in an arena) and the diagnostics of
/// scanner and parser. Immutable once built; shared as `std::shared_ptr<const SyntaxTree>`
/// and safe to read from several threads.
class SyntaxTree
{
public:
    SyntaxTree(const SyntaxTree &) = delete;
    SyntaxTree &operator=(const SyntaxTree &) = delete;

    const QString &text() const { return m_scan.text; }
    const Scan &scan() const { return m_scan; }
    /// The root: a `CompilationUnit` from `parseCompilationUnit`, an `Expression` from
    /// `parseExpression`, a `Block` from `parseStatements`.
    const Node *root() const { return m_root; }
    const CompilationUnit *unit() const { return dyn_cast<CompilationUnit>(m_root); }

    /// Diagnostics of the scanner and the parser, ordered by offset.
    const std::vector<Diagnostic> &diagnostics() const { return m_diagnostics; }
    bool hasErrors() const;
    /// The line and column of `offset`. The lines are counted on the first call, up to the end
    /// of the part scanned (a part of a long file is parsed at each edit, and most parses are
    /// never asked): a position past it, met only by a token that runs on, is placed on the last
    /// line.
    LineColumn location(std::int32_t offset) const;

    QStringView lexeme(const Token *token) const
    {
        return token ? QStringView(m_scan.text).mid(token->offset, token->length) : QStringView();
    }
    QStringView slice(std::int32_t offset, std::int32_t end) const
    {
        return QStringView(m_scan.text).mid(offset, end - offset);
    }
    /// A token the parser made up where one was missing (zero length, not in the scan).
    bool isSynthetic(const Token *token) const
    {
        return token && token->length == 0 && tokenIndex(token) < 0;
    }
    /// The token's index in `scan().tokens`, or -1 for a token the parser made (the halves of
    /// a split `>>` and synthetic tokens).
    int tokenIndex(const Token *token) const
    {
        const Token *first = m_scan.tokens.data();
        if (token < first || token >= first + m_scan.tokens.size()) {
            return -1;
        }
        return static_cast<int>(token - first);
    }

    /// Bytes the tree's arena holds (nodes, lists, parser-made tokens).
    std::size_t arenaBytes() const { return m_arena.reserved(); }

    /// The innermost node whose range [offset, end) contains `[offset, end)`.
    const Node *coveringNode(std::int32_t offset, std::int32_t end) const;

private:
    friend class Parser;
    SyntaxTree() = default;

    Scan m_scan;
    mutable std::once_flag m_linesCounted;
    mutable LineTable m_lines;
    Arena m_arena;
    const Node *m_root = nullptr;
    std::vector<Diagnostic> m_diagnostics;
};

} // namespace pavlune::dart
