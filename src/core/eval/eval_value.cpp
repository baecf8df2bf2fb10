/*
 * Gives evaluated values their text forms and their equality. Both visit the value's variant:
 * small alternatives are handled in place, while alternatives held through `std::shared_ptr<const
 * T>` are recognised by the `IsShared` trait and dereferenced. Palettes and function literals get
 * text forms of their own.
 */
#include "core/eval/eval_value.h"

#include "toolkit/number_text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Picks out the variant's shared-pointer alternatives so generic code dereferences them instead of
// using the pointer itself.
template <class T> struct IsShared : std::false_type
{
};
template <class T> struct IsShared<std::shared_ptr<const T>> : std::true_type
{
};

QString paletteText(const FlutterFlowPalette &palette)
{
    QStringList parts;
    for (const auto &[name, color] : palette.colors()) {
        // Each palette colour is written as its name, ": " and the colour's own text form, joined
        // with commas.
        parts << name + u": "_s + color.toString();
    }
    return u"FlutterFlowPalette("_s + parts.join(u", "_s) + u')';
}

QString functionText(const ExprFunction &function)
{
    QStringList params;
    // Only the parameter names are shown: a literal with parameters a and b reads "Closure: (a,
    // b)".
    for (const QString &param : function.params()) {
        params << param;
    }
    return u"Closure: ("_s + params.join(u", "_s) + u')';
}

} // namespace

const Unknown &Unknown::instance()
{
    // The single instance; unknown values hold its address, so two unknown values compare equal as
    // equal pointers.
    static const Unknown theUnknown;
    return theUnknown;
}

QString Unknown::toString() const
{
    return u"<?>"_s;
}

QString FaIconData::toString() const
{
    return u"FaIconData("_s + data.toString().mid(9); // "IconData(" is nine characters
}

std::optional<double> EvalValue::number() const
{
    // Integers are converted to double, so magnitudes above 2^53 may lose precision.
    if (const auto *integer = std::get_if<qint64>(&m_value)) {
        return static_cast<double>(*integer);
    }
    if (const auto *real = std::get_if<double>(&m_value)) {
        return *real;
    }
    return std::nullopt;
}

QString EvalValue::toString() const
{
    return std::visit(
        [](const auto &value) -> QString {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return u"null"_s;
            } else if constexpr (std::is_same_v<V, const Unknown *>) {
                return value->toString();
            } else if constexpr (std::is_same_v<V, qint64>) {
                return QString::number(value);
            } else if constexpr (std::is_same_v<V, double>) {
                return toolkit::doubleText(value);
            } else if constexpr (std::is_same_v<V, bool>) {
                return value ? u"true"_s : u"false"_s;
            } else if constexpr (std::is_same_v<V, QString>) {
                return value;
            } else if constexpr (std::is_same_v<V, std::shared_ptr<const EvalList>>) {
                QStringList items;
                for (const EvalValue &item : *value) {
                    items << item.toString();
                }
                return u'[' + items.join(u", "_s) + u']';
            } else if constexpr (std::is_same_v<V, std::shared_ptr<const FlutterFlowPalette>>) {
                return paletteText(*value);
            } else if constexpr (std::is_same_v<V, std::shared_ptr<const ExprFunction>>) {
                return functionText(*value);
            } else if constexpr (IsShared<V>::value) {
                return value->toString();
            } else {
                return value.toString();
            }
        },
        m_value);
}

bool operator==(const EvalValue &left, const EvalValue &right)
{
    // Different alternatives never compare equal, so the integer 1 and the real 1.0 differ.
    if (left.m_value.index() != right.m_value.index()) {
        return false;
    }
    return std::visit(
        [&right](const auto &value) -> bool {
            using V = std::decay_t<decltype(value)>;
            // The index check above guarantees that `right` holds the same alternative, so this
            // `std::get` cannot throw.
            const V &other = std::get<V>(right.m_value);
            if constexpr (std::is_same_v<V, std::shared_ptr<const ExprFunction>>) {
                return value == other; // the same literal
            } else if constexpr (IsShared<V>::value) {
                // Shared contents match by identity first, then by comparing the held objects.
                return value == other || *value == *other;
            } else {
                // The unknown value is compared by pointer here, and plain values by their own
                // equality.
                return value == other;
            }
        },
        left.m_value);
}

} // namespace pavlune::core
