#pragma once

#include "core/app_state/app_state_wiring.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pavlune::dart {
class ClassDeclaration;
class ExpressionStatement;
class MethodDeclaration;
class SyntaxTree;
} // namespace pavlune::dart

namespace pavlune::core {

class ExprFunction;

/// A page-load flow was to be written into a page that has no `State` class. A programming
/// error, deliberately not a `Refusal`: the caller checks for the State class first and does
/// nothing when it is missing.
class PageWithoutStateError : public std::logic_error
{
public:
    PageWithoutStateError();
    QString message() const { return QString::fromUtf8(what()); }
};

/// The page-load state of one page: the post-frame callback registered in the `initState` of
/// the page's `State` class, whose closure is the page-load flow. Computed afresh from the file
/// text for every request; its syntax nodes belong to the parse of that text. The edits answer
/// whole new texts, unformatted.
class PageLoad
{
public:
    /// Reads `source` for the page whose widget class is `pageClass`. Never fails; what is not
    /// found is absent.
    static PageLoad parse(const QString &source, const QString &pageClass);
    /// The page-load state of a page whose file holds no `State` class of it: `source`, unread
    /// (a file of thousands of classes is not parsed again for it).
    static PageLoad withoutState(const QString &source);

    const QString &source() const { return m_source; }
    /// The last top-level class that extends `State<pageClass>`, or null.
    const dart::ClassDeclaration *stateClass() const { return m_stateClass; }
    /// The last `initState` of that class, or null.
    const dart::MethodDeclaration *initState() const { return m_initState; }
    /// The first statement of `initState`'s block that registers a post-frame callback on
    /// `SchedulerBinding.instance` or `WidgetsBinding.instance`, or null.
    const dart::ExpressionStatement *call() const { return m_call; }

    /// The registered callback as a function model, or null when there is no registration or
    /// its callback is not a function literal.
    std::shared_ptr<const ExprFunction> callback() const;

    /// The text with `closure` as the registered callback: the callback of an existing
    /// registration is replaced; otherwise a registration (under the comment
    /// "// On page load action.") goes at the end of `initState`, which is created when
    /// missing, and the scheduler import is added. A changed text is wired to the app state of
    /// `appState` (`wireAppStateUse`), as the closure may call it. Throws
    /// `PageWithoutStateError` without a State class.
    QString set(const QString &closure,
                const std::optional<AppStateLink> &appState = std::nullopt) const;

    /// The text without the registration (and the comment line right above it); the same text
    /// when there is none.
    QString remove() const;

private:
    /// `set` before the wiring.
    QString withClosure(const QString &closure) const;

    QString m_source;
    std::shared_ptr<const dart::SyntaxTree> m_tree;
    const dart::ClassDeclaration *m_stateClass = nullptr;
    const dart::MethodDeclaration *m_initState = nullptr;
    const dart::ExpressionStatement *m_call = nullptr;
};

} // namespace pavlune::core
