/*
 * Evaluates one sample of each table-backed expression kind and looks up one builder so those
 * tables get built, then hands that work to the engine's background warm-up.
 */
#include "features/interpreter/warm_up.h"

#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "features/interpreter/node_context.h"
#include "toolkit/engine/warm_up.h"

#include <array>

namespace pavlune::interpreter {

namespace {

// One expression of each kind whose names come from a table made on first use.
constexpr std::array kSamples = {
    u"Icons.home",
    u"Icons.home_outlined",
    u"FontAwesomeIcons.house",
    u"IconData(0xe88a, fontFamily: 'MaterialIcons')",
    u"IconData(0xf015, fontFamily: 'FontAwesomeSolid')",
    u"Colors.red.shade300",
    u"Colors.blueAccent",
    u"FontWeight.w600",
    u"MainAxisAlignment.center",
    u"TextAlign.center",
    u"BoxFit.cover",
};

void warmUpTables()
{
    // An empty environment is enough, since the samples name no variables; the results are
    // discarded.
    const core::EvalEnv env;
    for (const char16_t *source : kSamples) {
        core::evalExpr(core::parseExpression(QString::fromUtf16(source)), env);
    }
    findBuilder(u"Container");
}

} // namespace

void warmUpPreviewInBackground()
{
    engine::warmUpPreviewInBackground(warmUpTables);
}

} // namespace pavlune::interpreter
