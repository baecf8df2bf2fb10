/*
 * Finds the periodic blocks of a flow tree and adds an `InstantTimer?` field to a page-model
 * class. The flow walk goes down only into periodic bodies and condition branches; other node
 * kinds are skipped together with anything beneath them. To add the field, the code parses the
 * Dart text, picks the model class and collects its insertions as source edits. It applies them in
 * one batch, then ensures the instant-timer import.
 */
#include "core/actions/timer_fields.h"

#include "core/edits/source_edit.h"
#include "core/edits/widget_ops.h"
#include "dart/ast.h"
#include "dart/parser.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Recursive pre-order walk: each periodic is pushed before its body is visited, so nested
// periodics follow their parent.
void collectPeriodics(const FlowNodes &nodes, std::vector<std::shared_ptr<FlowPeriodic>> &out)
{
    for (const FlowNodePtr &node : nodes) {
        if (auto *timer = node->as<FlowPeriodic>()) {
            // Aliasing constructor: the new pointer shares ownership of the whole node while
            // pointing at its FlowPeriodic view, so the periodic lives as long as any returned
            // pointer.
            out.push_back(std::shared_ptr<FlowPeriodic>(node, timer));
            collectPeriodics(timer->body, out);
        } else if (const auto *condition = node->as<FlowCondition>()) {
            collectPeriodics(condition->thenNodes, out);
            collectPeriodics(condition->elseNodes, out);
        }
    }
}

} // namespace

std::vector<std::shared_ptr<FlowPeriodic>> TimerFields::flowPeriodics(const FlowNodes &nodes)
{
    std::vector<std::shared_ptr<FlowPeriodic>> periodics;
    collectPeriodics(nodes, periodics);
    return periodics;
}

QString TimerFields::ensureTimerField(const QString &text, const QString &name)
{
    // Checked first so that a second call with the same name returns the text untouched; the
    // spacing between type, name and semicolon may vary.
    const QRegularExpression declared(u"InstantTimer\\?\\s+"_s + QRegularExpression::escape(name) +
                                      u"\\s*;"_s);
    if (text.contains(declared)) {
        return text;
    }
    const auto tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    const dart::ClassDeclaration *model = nullptr;
    if (unit) {
        for (const dart::CompilationUnitMember *member : unit->declarations()) {
            const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
            // No break here: a later matching class replaces an earlier one, so the last one wins.
            if (declaration && declaration->lexeme(declaration->name()).endsWith(u"Model")) {
                model = declaration;
            }
        }
    }
    if (!model || !model->leftBracket()) {
        return text;
    }
    // The inserted lines follow the file's own line ending: CRLF as soon as one appears anywhere.
    const QString nl = text.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
    std::vector<SourceEdit> edits;
    // A zero-length insertion right after the class's opening brace, so the field becomes its
    // first member; both insertions are offsets into the unchanged text and go through one
    // applyEdits call.
    edits.emplace_back(model->leftBracket()->end(), 0,
                       nl + u"  InstantTimer? "_s + name + u";"_s + nl);
    for (const dart::ClassMember *member : model->members()) {
        const auto *method = dart::dyn_cast<dart::MethodDeclaration>(member);
        // Every method named dispose is handled; one without a block body is skipped, because only
        // a block has a brace to insert after.
        if (!method || method->lexeme(method->name()) != u"dispose") {
            continue;
        }
        const auto *body = dart::dyn_cast<dart::BlockFunctionBody>(method->body());
        if (body && body->block() && body->block()->leftBracket()) {
            edits.emplace_back(body->block()->leftBracket()->end(), 0,
                               nl + u"    "_s + name + u"?.cancel();"_s);
        }
    }
    return ensureImport(applyEdits(text, edits).text, u"/flutter_flow/instant_timer.dart"_s);
}

} // namespace pavlune::core
